#pragma once
// Paging of the panel tabs: how many fit, and which page start keeps a tab in view. Pure arithmetic.

namespace nuvero::ui {

// Tabs per page for a content width (0 or less: not laid out yet, 1100 is assumed). A 1100-pixel
// window shows 5; every further 141 pixels add one; never fewer than 1.
int panel_tab_capacity(int content_width);

// The page start clamped into 0 … count − capacity (at least 0).
int clamp_panel_page_start(int start, int count, int capacity);

// The page start that shows the tab at `index`: unchanged when it is on the page, else the tab becomes
// the first (before the page) or the last (after it) one shown. Clamped.
int panel_page_start_showing(int index, int start, int count, int capacity);

// "<" shows while the start is above 0; ">" while tabs follow the page.
bool has_previous_panel_page(int start);
bool has_next_panel_page(int start, int count, int capacity);

// A page back or forward: whole pages, the last page always full.
int previous_panel_page_start(int start, int capacity);
int next_panel_page_start(int start, int count, int capacity);

}  // namespace nuvero::ui
