#pragma once
// Finding a named icon in the freedesktop icon themes: ~/.icons, then the "icons" folder of each XDG
// data folder, hicolor before the other themes, then the "pixmaps" folders. Thread-safe; each theme's
// folder layout is read once per set of data folders.

#include <QString>

namespace nuvero::programs {

// The file of the icon `name` best suited to a 128-pixel picture: a scalable SVG, else the PNG nearest
// to 128 pixels (the larger on a tie), else an XPM; an absolute path names itself. Empty when none.
QString find_theme_icon(const QString& name);

// Reads the themes' folders again on the next lookup (icons installed since); the catalogue calls it
// whenever it is built.
void forget_icon_theme_layout();

}  // namespace nuvero::programs
