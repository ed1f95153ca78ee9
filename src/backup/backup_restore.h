#pragma once
// Restoring a validated archive: every panel, button and action of the store is replaced by the
// archive's, the portable settings are written and the buttons' pictures installed or drawn again. All
// or nothing: on any failure the store and the pictures are put back as they were.

#include "model/button_images.h"

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace nuvero::backup {

struct RestorePictures {
    // Site icons and favicons for web buttons (may be null: they get the drawing of their template).
    const model::ButtonImages* images = nullptr;
    // Draws a built-in template by identifier; an empty function or a null image means none can be drawn.
    std::function<QImage(const QString& icon_id)> render_official_icon;
};

struct RestoreCounters {
    int mapped = 0;
    int copied = 0;
    int regenerated = 0;
    int empty = 0;
    int missing = 0;
};

struct StagedAsset {
    QString staged_file;
    QString final_file;
};

struct PreparedIcon {
    std::optional<QString> icon_value;
    std::optional<StagedAsset> staged;
};

// Validates and applies the archive; returns its manifest. An empty user_email accepts an archive of
// any account (a file the user picked); otherwise it must be that account's.
QJsonObject apply_backup_archive(const QString& archive_path, const QString& user_email,
                                 const RestorePictures& pictures);

PreparedIcon prepare_restored_icon(qint64 button_id, const QJsonObject& button,
                                   const QMap<QString, QByteArray>& icons, const QString& staging_dir,
                                   RestoreCounters& counters, const RestorePictures& pictures);

// Names of files directly inside the generated-assets folder that some button's icon value points to.
QSet<QString> get_referenced_generated_assets();

}  // namespace nuvero::backup
