# The notification-area icon and bringing the main window back to the front.
list(APPEND NUVERO_UI_SOURCES
  tray/tray_texts.h tray/tray_texts.cpp
  tray/transient_panels.h
  tray/window_activation.h tray/window_activation.cpp
  tray/system_tray_controller.h tray/system_tray_controller.cpp
  tray/system_exit.h tray/system_exit.cpp)
