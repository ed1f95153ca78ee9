# The deck grid of the active panel with its tiles, and the panel tab bar.
list(APPEND NUVERO_UI_SOURCES
  deck/deck_constants.h
  deck/drag_runner.h
  deck/drag_id_payload.h deck/drag_id_payload.cpp
  deck/error_description.h deck/error_description.cpp
  deck/deck_title_label.h deck/deck_title_label.cpp
  deck/grid_navigation.h deck/grid_navigation.cpp
  deck/keyboard_focus.h deck/keyboard_focus.cpp
  deck/studio_accessibility.h deck/studio_accessibility.cpp
  deck/text_icon_fit.h deck/text_icon_fit.cpp
  deck/deck_button.h deck/deck_button.cpp deck/deck_button_keyboard.cpp
  deck/button_order.h deck/button_order.cpp
  deck/deck_grid.h deck/deck_grid.cpp deck/deck_grid_reorder.cpp deck/deck_grid_focus.cpp
  deck/deck_drop.h deck/deck_drop.cpp
  deck/deck_questions.h deck/deck_questions.cpp
  deck/deck_gestures.h deck/deck_gestures.cpp
  tabs/panel_tab_constants.h
  tabs/panel_tab_paging.h tabs/panel_tab_paging.cpp
  tabs/panel_names.h tabs/panel_names.cpp
  tabs/panel_tab_order.h tabs/panel_tab_order.cpp
  tabs/panel_questions.h tabs/panel_questions.cpp
  tabs/panel_tab_button.h tabs/panel_tab_button.cpp tabs/panel_tab_button_keyboard.cpp
  tabs/panel_tab_bar.h tabs/panel_tab_bar.cpp tabs/panel_tab_bar_edits.cpp tabs/panel_tab_bar_drag.cpp
  tabs/panel_tab_bar_focus.cpp
  tabs/panel_templates_dialog.h tabs/panel_templates_dialog.cpp tabs/panel_tab_bar_templates.cpp)
list(APPEND NUVERO_UI_DEPS nuvero_link nuvero_programs nuvero_icons)
