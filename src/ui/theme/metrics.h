#pragma once
// Layout sizes shared by the main window and the deck, in pixels.

namespace nuvero::ui {

inline constexpr int WINDOW_WIDTH = 1100;
inline constexpr int WINDOW_HEIGHT = 760;
inline constexpr int PAGE_MARGIN = 28;
inline constexpr int SECTION_SPACING = 14;
inline constexpr int DECK_BUTTON_WIDTH = 146;
inline constexpr int DECK_BUTTON_HEIGHT = 112;
inline constexpr int DECK_BUTTON_RADIUS = 18;
inline constexpr int DECK_COLUMNS = 6;  // column count of the deck grid
inline constexpr int GRID_SPACING = 14;

}  // namespace nuvero::ui
