#pragma once
// How deck tiles and panel tabs look to screen readers: a tile is a push button whose first action
// presses it and whose second opens its menu; a panel tab is a page tab, selected while its panel is
// shown, with the same two actions. Installed once, by the first tile or tab built.

namespace nuvero::ui {

void install_studio_accessibility();

}  // namespace nuvero::ui
