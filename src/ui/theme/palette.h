#pragma once
// The two themes' colours and the process-wide current theme. Any name other than "dark" shows the light
// palette; the name itself is kept as given, so an unknown stored value is reported back unchanged.

#include <QColor>
#include <QString>

#include <array>
#include <utility>

namespace nuvero::ui {

inline const QString THEME_SETTING_KEY = QStringLiteral("theme");
inline const QString THEME_LIGHT = QStringLiteral("light");
inline const QString THEME_DARK = QStringLiteral("dark");

struct Palette {
    QColor background;
    QColor surface;
    QColor surface_alt;
    QColor text;
    QColor muted;
    QColor border;
    QColor accent;
    QColor danger;
    QColor deck;
    QColor deck_hover;
    QColor deck_pressed;
    QColor deck_text;
    QColor deck_plus;
    QColor deck_border;
};

// Every role by its name, for style sheet templates and completeness checks.
inline constexpr std::array<std::pair<const char*, QColor Palette::*>, 14> PALETTE_ROLES = {{
    {"background", &Palette::background},
    {"surface", &Palette::surface},
    {"surface_alt", &Palette::surface_alt},
    {"text", &Palette::text},
    {"muted", &Palette::muted},
    {"border", &Palette::border},
    {"accent", &Palette::accent},
    {"danger", &Palette::danger},
    {"deck", &Palette::deck},
    {"deck_hover", &Palette::deck_hover},
    {"deck_pressed", &Palette::deck_pressed},
    {"deck_text", &Palette::deck_text},
    {"deck_plus", &Palette::deck_plus},
    {"deck_border", &Palette::deck_border},
}};

const Palette& light_palette();
const Palette& dark_palette();
// The dark palette for "dark", the light one for any other name.
const Palette& palette_for(const QString& theme_name);
bool is_dark_theme(const QString& theme_name);

namespace palette {

// The palette of the current theme ("light" until set_theme is called).
const Palette& current();
// Makes `name` the current theme name; it only switches palettes, nothing is stored or restyled.
void set_theme(const QString& name);
// The current theme name, as it was set.
QString current_theme();

}  // namespace palette

}  // namespace nuvero::ui
