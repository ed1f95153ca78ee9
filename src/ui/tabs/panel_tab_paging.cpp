/*
 * Works out which slice of the tabs is on show, from the content width, the tab count and the
 * current start; it keeps no state, so the caller stores the returned start.
 */
#include "ui/tabs/panel_tab_paging.h"

#include "ui/tabs/panel_tab_constants.h"

#include <algorithm>

namespace nuvero::ui {

// At 1100 pixels 834 remain, and 834 / 141 gives 5; a sixth tab needs 846, thus a width of 1112.
// At 300 the division yields 0 and is raised to 1.
int panel_tab_capacity(int content_width) {
    const int width = content_width > 0 ? content_width : DEFAULT_CONTENT_WIDTH;
    const int available = std::max(PANEL_TAB_WIDTH, width - PANEL_BAR_RESERVED_WIDTH);
    return std::max(MIN_VISIBLE_PANEL_TABS, available / (PANEL_TAB_WIDTH + PANEL_TAB_SPACING));
}

int clamp_panel_page_start(int start, int count, int capacity) {
    const int largest = std::max(0, count - std::max(capacity, 1));
    return std::clamp(start, 0, largest);
}

int panel_page_start_showing(int index, int start, int count, int capacity) {
    start = clamp_panel_page_start(start, count, capacity);
    if (index < start) {
        start = index;
    } else if (index >= start + capacity) {
        // With start 0 and capacity 5, index 7 gives start 3, showing tabs 3 to 7.
        start = std::max(0, index - capacity + 1);
    }
    return clamp_panel_page_start(start, count, capacity);
}

bool has_previous_panel_page(int start) {
    return start > 0;
}

bool has_next_panel_page(int start, int count, int capacity) {
    return start + capacity < count;
}

int previous_panel_page_start(int start, int capacity) {
    return std::max(0, start - capacity);
}

int next_panel_page_start(int start, int count, int capacity) {
    // Twelve tabs at capacity 5 page forward as 0, 5, 7.
    return std::min(std::max(0, count - capacity), start + capacity);
}

}  // namespace nuvero::ui
