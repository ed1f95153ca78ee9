#pragma once
// Pictures of programs, files and folders for buttons: from an application's desktop entry (its Icon in
// the icon theme, PNG or SVG), an image file, a packaged app's identifier, a link's icon file, or the
// icon theme's picture of an executable or of a file's type. Written as 128 x 128 PNG files in the
// generated-images folder through the normalisation every extracted picture gets.

#include "model/program_target.h"

#include <QImage>
#include <QString>
#include <QVariant>

#include <optional>

namespace nuvero::programs {

// "button_{button_id}_{role}.png" in the generated-images folder; any role but "program_icon" is "icon".
QString generated_button_icon_output_path(const QString& button_id, const QString& icon_role);

// The picture of an icon source (a path, "path,index", a packaged app's identifier, a list tried in
// order, a program target record or its JSON text), or nothing. Never raises.
std::optional<QString> extract_program_icon(const QVariant& icon_source, const QString& button_id,
                                            const QString& icon_role = QStringLiteral("icon")) noexcept;
std::optional<QString> extract_program_icon(const QVariant& icon_source, qint64 button_id,
                                            const QString& icon_role = QStringLiteral("icon")) noexcept;
// The lighter form for the installed-apps window: no generic pictures by file type.
std::optional<QString> extract_program_icon_for_catalog(const QVariant& icon_source,
                                                        const QString& button_id) noexcept;

// Extracts the picture of the program a target starts into "button_{id}_program_icon.png".
std::optional<QString> extract_program_icon_for_target(const model::ProgramTarget& target,
                                                       qint64 button_id) noexcept;

// An opaque picture on a uniform light square loses that square (made transparent); anything else comes
// back unchanged.
QImage remove_light_edge_background(const QImage& image);

}  // namespace nuvero::programs
