/*
 * Merges the palette's colours into the caller's fields before filling the template.
 */
#include "ui/theme/style_sheet.h"

#include "ui/theme/palette.h"

namespace nuvero::ui {

QString style_sheet(const QString& style_template, const TextFields& extra) {
    const Palette& colours = palette::current();
    TextFields fields = extra;
    for (const auto& [name, role] : PALETTE_ROLES) {
        // Inserted after the extras, so a palette role replaces an extra of the same name.
        fields.insert(QLatin1String(name), (colours.*role).name());
    }
    return fill_placeholders(style_template, fields);
}

}  // namespace nuvero::ui
