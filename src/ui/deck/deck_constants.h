#pragma once
// Sizes and names of the deck grid and its tiles. The outer size, radius, spacing and column count are
// the shared theme metrics; the inner regions below add up exactly to the tile height
// (10 + 54 + 4 + 38 + 6 = 112).

#include "ui/theme/metrics.h"

#include <QString>

namespace nuvero::ui {

inline constexpr int BUTTON_HORIZONTAL_PADDING = 10;
inline constexpr int BUTTON_TOP_PADDING = 10;
inline constexpr int BUTTON_BOTTOM_PADDING = 6;
inline constexpr int ICON_REGION_HEIGHT = 54;
inline constexpr int ICON_REGION_WIDTH = DECK_BUTTON_WIDTH - 2 * BUTTON_HORIZONTAL_PADDING;  // 126
inline constexpr int ICON_TITLE_SPACING = 4;
inline constexpr int TITLE_REGION_HEIGHT = 38;
inline constexpr int IMAGE_ICON_SIZE = 52;
// A title is never wrapped into less than this width.
inline constexpr int MIN_TITLE_WIDTH = 10;

// Slots the Studio keeps, shows and sends for every panel (4 rows of 6).
inline constexpr int DECK_SLOT_COUNT = 24;

// Opacity of a tile while it is being dragged.
inline constexpr double DRAGGED_TILE_OPACITY = 0.42;

// Payload of a tile dragged onto another slot: the button id as decimal digits.
inline const QString BUTTON_ID_MIME_TYPE = QStringLiteral("application/x-remotecontrol-button-id");

// What an empty slot shows instead of an icon and title.
inline const QString EMPTY_SLOT_TEXT = QStringLiteral("+");

}  // namespace nuvero::ui
