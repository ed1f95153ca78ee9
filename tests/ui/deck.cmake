# The deck grid, its gestures and the panel tab bar, driven through the real widgets.
nuvero_test(test_deck_grid SOURCES test_deck_grid.cpp deck_test_support.h DEPS nuvero_ui)
nuvero_test(test_deck_gestures SOURCES test_deck_gestures.cpp deck_test_support.h DEPS nuvero_ui)
nuvero_test(test_panel_tab_bar SOURCES test_panel_tab_bar.cpp deck_test_support.h DEPS nuvero_ui)
nuvero_test(test_keyboard_access SOURCES test_keyboard_access.cpp deck_test_support.h windows_test_support.h
            DEPS nuvero_ui)
nuvero_test(test_deck_text_icons SOURCES test_deck_text_icons.cpp DEPS nuvero_ui)
nuvero_test(test_panel_template_dialogs SOURCES test_panel_template_dialogs.cpp deck_test_support.h obs_test_support.h DEPS nuvero_ui)
