# The shortcut and macro editor and the media and audio output dialogs.
if(TARGET nuvero_ui AND TARGET nuvero_platform_fake)
  nuvero_test(test_shortcut_capture_dialog SOURCES test_shortcut_capture_dialog.cpp shortcut_editor_support.h
    config_test_support.h DEPS nuvero_ui nuvero_platform_fake)
endif()
if(TARGET nuvero_ui AND TARGET nuvero_platform_fake)
  nuvero_test(test_media_config_dialogs SOURCES test_media_config_dialogs.cpp config_test_support.h
    DEPS nuvero_ui nuvero_platform_fake)
endif()
if(TARGET nuvero_ui AND TARGET nuvero_platform_fake)
  nuvero_test(test_button_config_macro_media SOURCES test_button_config_macro_media.cpp shortcut_editor_support.h
    config_test_support.h DEPS nuvero_ui nuvero_platform_fake)
endif()
