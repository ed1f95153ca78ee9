#pragma once
// What the configure operations need from the picture-making units beyond the button model's own image
// questions: extracting a picture from an icon source (a chosen file or folder, an installed app's icon).
// The units that make pictures sit below the store in some builds and above it in none, but extraction
// from an arbitrary icon source is not part of the model's interface, so the store declares it here and
// the Studio passes its implementation in (tests pass a fake).

#include "model/button_images.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace nuvero::store {

inline const QString ICON_ROLE_AUTOMATIC = QStringLiteral("icon");
inline const QString ICON_ROLE_PROGRAM = QStringLiteral("program_icon");

class ButtonPictures : public model::ButtonImages {
public:
    // Extracts the picture of `icon_source` into the button's image of `icon_role` (ICON_ROLE_AUTOMATIC or
    // ICON_ROLE_PROGRAM) and returns the file's path, or nothing. The source is a path (possibly with
    // ",index"), a list of candidates tried in order, or a record (a packaged-app icon record or a
    // program target as a map or JSON object).
    virtual std::optional<QString> extract_icon_from_source(const QVariant& icon_source, qint64 button_id,
                                                            const QString& icon_role) const = 0;
};

}  // namespace nuvero::store
