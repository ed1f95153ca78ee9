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
# The try-out typed into a real window, on a private Xvfb.
# The window typed into is the keyboard tests' probe, another program on the same display.
if(TARGET nuvero_ui AND TARGET nuvero_platform AND TARGET nuvero_keyboard_probe)
  nuvero_test(test_macro_try_out_x11 SOURCES test_macro_try_out_x11.cpp shortcut_editor_support.h
    config_test_support.h DEPS nuvero_ui nuvero_platform)
  target_compile_definitions(test_macro_try_out_x11 PRIVATE KEYBOARD_PROBE="$<TARGET_FILE:nuvero_keyboard_probe>")
  add_dependencies(test_macro_try_out_x11 nuvero_keyboard_probe)
endif()
# The output picker fed by a private PulseAudio server.
if(TARGET nuvero_ui AND TARGET nuvero_platform AND UNIX AND NOT APPLE)
  nuvero_test(test_audio_output_pulse SOURCES test_audio_output_pulse.cpp config_test_support.h
    ../platform/pulse_test_server.h DEPS nuvero_ui nuvero_platform)
endif()
