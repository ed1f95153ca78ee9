#pragma once
// Names of panels: the default name of a new panel, free names for panels made from a template, and
// names cut to the width of a tab.

#include <QFont>
#include <QString>
#include <QStringList>

namespace nuvero::ui {

// "Painel {n}" with the smallest n from 2 that no name in `taken` equals exactly.
QString next_panel_name(const QStringList& taken);

// `base` when no name in `taken` equals it regardless of case, else "{base} ({n})" with the smallest
// free n from 2 (compared the same way).
QString next_available_panel_name(const QString& base, const QStringList& taken);

// The font names are measured with: `screen_font` at 14 pixels.
QFont panel_tab_font(const QFont& screen_font);
// The font a tab draws its name in: the tab font, bold for the active panel's tab.
QFont panel_tab_text_font(const QFont& screen_font, bool active);

// Drops characters from the end (then trailing white space) until the name fits 100 pixels in `font`.
// No ellipsis; a character outside the basic plane is dropped whole.
QString clamp_panel_name_to_tab_width(const QString& name, const QFont& font);

// Characters the rename field takes: 100 divided by the font's average character width, at least 1.
int panel_name_character_limit(const QFont& font);

}  // namespace nuvero::ui
