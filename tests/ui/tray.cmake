nuvero_test(test_system_tray SOURCES test_system_tray.cpp DEPS nuvero_ui)
nuvero_test(test_window_activation SOURCES test_window_activation.cpp DEPS nuvero_ui)
nuvero_test(test_system_exit SOURCES test_system_exit.cpp DEPS nuvero_ui)
