if(TARGET nuvero_ui AND TARGET nuvero_platform_fake)
  nuvero_test(test_theme SOURCES test_theme.cpp DEPS nuvero_ui nuvero_platform_fake)
endif()
# Runs the X11 title-bar backend against its own Xvfb.
if(TARGET nuvero_ui AND TARGET nuvero_platform AND UNIX AND NOT APPLE)
  nuvero_test(test_x11_title_bar SOURCES test_x11_title_bar.cpp DEPS nuvero_ui nuvero_platform)
endif()
