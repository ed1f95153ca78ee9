# The settings side panel, its paired phones and the about dialog with the usage statistics switch.
list(APPEND NUVERO_UI_SOURCES
  settings/about_dialog.h settings/about_dialog.cpp
  settings/paired_phones_section.h settings/paired_phones_section.cpp
  settings/side_panel.h settings/side_panel.cpp)
list(APPEND NUVERO_UI_DEPS nuvero_updates nuvero_link)
