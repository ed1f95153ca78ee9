if(TARGET nuvero_ui)
  nuvero_test(test_i18n SOURCES test_i18n.cpp DEPS nuvero_ui)
endif()
if(TARGET nuvero_ui)
  # Qt's own translations, switched with the Studio's language.
  nuvero_test(test_qt_translations SOURCES test_qt_translations.cpp windows_test_support.h DEPS nuvero_ui)
endif()
