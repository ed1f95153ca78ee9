# The button configuration dialog, its input dialogs and the background favicon fetch.
if(TARGET nuvero_ui)
  nuvero_test(test_button_summary SOURCES test_button_summary.cpp config_test_support.h DEPS nuvero_ui)
  nuvero_test(test_config_input_dialogs SOURCES test_config_input_dialogs.cpp config_test_support.h DEPS nuvero_ui)
  nuvero_test(test_favicon_fetch SOURCES test_favicon_fetch.cpp config_test_support.h DEPS nuvero_ui)
  nuvero_test(test_button_config_dialog SOURCES test_button_config_dialog.cpp config_test_support.h DEPS nuvero_ui)
  # The installed apps window: worker loading, search, background icons, keyboard, caches.
  nuvero_test(test_installed_apps_dialog SOURCES test_installed_apps_dialog.cpp config_test_support.h DEPS nuvero_ui)
endif()
if(TARGET nuvero_ui)
  # Texts on widgets of fixed size, measured in the fonts they are drawn in.
  nuvero_test(test_text_fit SOURCES test_text_fit.cpp config_test_support.h DEPS nuvero_ui)
  nuvero_test(test_obs_dialogs SOURCES test_obs_dialogs.cpp obs_test_support.h config_test_support.h DEPS nuvero_ui)
endif()
# The text insertion try-out typing into its own window through the X11 keyboard on a private Xvfb.
if(TARGET nuvero_ui AND UNIX AND NOT APPLE)
  nuvero_test(test_insert_text_tryout SOURCES test_insert_text_tryout.cpp DEPS nuvero_ui nuvero_platform)
endif()
