# The main window, the studio screen and the pairing QR dialog, on the offscreen platform.
if(TARGET nuvero_ui)
  nuvero_test(test_pairing_qr_dialog SOURCES test_pairing_qr_dialog.cpp windows_test_support.h DEPS nuvero_ui)
  nuvero_test(test_studio_screen SOURCES test_studio_screen.cpp windows_test_support.h DEPS nuvero_ui)
  if(TARGET nuvero_platform_fake)
    nuvero_test(test_main_window SOURCES test_main_window.cpp windows_test_support.h DEPS nuvero_ui nuvero_platform_fake)
  endif()
endif()
