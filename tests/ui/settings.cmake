# The settings side panel, the about dialog and the paired phones, on the offscreen platform.
if(TARGET nuvero_ui AND TARGET nuvero_platform_fake)
  nuvero_test(test_settings_panel SOURCES test_settings_panel.cpp windows_test_support.h
              DEPS nuvero_ui nuvero_link nuvero_platform_fake)
endif()
