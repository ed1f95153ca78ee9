#pragma once
// Sizes and names of the panel tab bar.

#include <QString>

namespace nuvero::ui {

inline constexpr int PANEL_TAB_WIDTH = 136;
// Part of a tab's width not available to its name: names get 136 − 36 = 100 pixels.
inline constexpr int PANEL_TAB_HORIZONTAL_PADDING = 36;
inline constexpr int PANEL_TAB_NAME_WIDTH = PANEL_TAB_WIDTH - PANEL_TAB_HORIZONTAL_PADDING;
inline constexpr int PANEL_TAB_ARROW_WIDTH = 36;
inline constexpr int ADD_PANEL_BUTTON_WIDTH = 98;
inline constexpr int MIN_VISIBLE_PANEL_TABS = 1;
inline constexpr int PANEL_TAB_HEIGHT = 36;
inline constexpr int PANEL_TAB_SPACING = 5;
inline constexpr int PANEL_BAR_SPACING = 8;
inline constexpr int PANEL_TAB_FONT_PIXEL_SIZE = 14;

// Panels the bar shows and edits: the first 20 by position. The store itself does not count panels,
// so the bar refuses to create more.
inline constexpr int MAX_PANELS = 20;
// Slots of a new panel.
inline constexpr int NEW_PANEL_SLOT_COUNT = 24;

// Width assumed for the screen's content before it has been laid out.
inline constexpr int DEFAULT_CONTENT_WIDTH = 1100;
// Content width not available to tabs: page margins, the add button, both arrows and some slack
// (2 × 28 + 98 + 2 × 36 + 40).
inline constexpr int PANEL_BAR_RESERVED_WIDTH = 266;

// Opacity of a tab while it is being dragged.
inline constexpr double DRAGGED_TAB_OPACITY = 0.48;

// Payload of a dragged tab: the panel id as decimal digits.
inline const QString PANEL_TAB_ID_MIME_TYPE = QStringLiteral("application/x-nuvero-panel-tab-id");

// The add button's text, the same in both languages.
inline const QString ADD_PANEL_BUTTON_TEXT = QStringLiteral("+ Painel");

}  // namespace nuvero::ui
