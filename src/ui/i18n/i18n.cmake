# The translation table: texts live in translations.json, compiled in through the resource file.
set(CMAKE_AUTORCC ON)
list(APPEND NUVERO_UI_SOURCES
  i18n/nuvero_ui_i18n.qrc
  i18n/language.h i18n/language.cpp
  i18n/system_locale.h i18n/system_locale.cpp
  i18n/translation_table.h i18n/translation_table.cpp
  i18n/placeholders.h i18n/placeholders.cpp
  i18n/translate.h i18n/translate.cpp
  i18n/qt_translations.h i18n/qt_translations.cpp)
