# The main window, the studio screen and the pairing QR dialog, on the offscreen platform.
if(TARGET nuvero_ui)
  nuvero_test(test_pairing_qr_dialog SOURCES test_pairing_qr_dialog.cpp windows_test_support.h DEPS nuvero_ui)
  nuvero_test(test_pairing_browser_code SOURCES test_pairing_browser_code.cpp windows_test_support.h DEPS nuvero_ui)
  nuvero_test(test_studio_screen SOURCES test_studio_screen.cpp windows_test_support.h deck_test_support.h DEPS nuvero_ui)
  if(TARGET nuvero_platform_fake)
    nuvero_test(test_main_window SOURCES test_main_window.cpp windows_test_support.h DEPS nuvero_ui nuvero_platform_fake)
  endif()
endif()
if(TARGET nuvero_ui)
  # Panels and buttons edited from the screen; one test pairs a phone over 127.0.0.1.
  nuvero_test(test_studio_editing SOURCES test_studio_editing.cpp windows_test_support.h deck_test_support.h
              DEPS nuvero_ui nuvero_link)
endif()
if(TARGET nuvero_ui)
  # Backup to a file and restore from one, from the screen's backup menu.
  nuvero_test(test_backup_file_actions SOURCES test_backup_file_actions.cpp windows_test_support.h DEPS nuvero_ui)
endif()
if(TARGET nuvero_ui)
  # The update banner and the mandatory update dialog.
  nuvero_test(test_update_banner SOURCES test_update_banner.cpp ../updates/update_test_server.h DEPS nuvero_ui Qt6::Network)
  # A port another program holds at start, shown by the status area and the pairing dialog.
  nuvero_test(test_link_problem SOURCES test_link_problem.cpp windows_test_support.h DEPS nuvero_ui nuvero_link)
endif()
if(TARGET nuvero_ui)
  # The account dialog against a local fake of Google's sign-in and Drive.
  nuvero_test(test_account_dialog SOURCES test_account_dialog.cpp windows_test_support.h DEPS nuvero_ui Qt6::Network)
endif()
