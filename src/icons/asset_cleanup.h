#pragma once
// Start-up (and after-restore) cleanup of the generated-assets folder: pictures of buttons that no longer
// exist, and anything else that is not a button's picture or the pairing QR image, are deleted.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace nuvero::icons {

// File names of button pictures: "button_{digits}_{icon|program_icon|custom_icon}.png", letter case as
// written. It must match the whole name.
inline const QString GENERATED_BUTTON_ICON_PATTERN =
    QStringLiteral("button_([0-9]+)_(icon|program_icon|custom_icon)\\.png");

// The file stays: a protected name, the pairing QR image, or a picture of an existing button.
bool should_preserve_generated_asset(const QString& filename, const QSet<qint64>& valid_button_ids,
                                     const QSet<QString>& protected_filenames = {});

// Deletes every regular file directly inside the folder that should not be preserved and returns the
// deleted names. Sub-folders and links that lead out of the folder are left alone. Never raises.
QStringList cleanup_generated_assets(const QList<qint64>& existing_button_ids,
                                     const QSet<QString>& protected_filenames = {});

}  // namespace nuvero::icons
