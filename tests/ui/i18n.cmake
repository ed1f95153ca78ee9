if(TARGET nuvero_ui)
  nuvero_test(test_i18n SOURCES test_i18n.cpp DEPS nuvero_ui)
endif()
