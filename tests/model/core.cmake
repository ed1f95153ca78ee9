# Tests of action records and validity, builders, button state, icon values and templates, panel templates.
nuvero_test(test_action_validity SOURCES test_action_validity.cpp core_test_support.h DEPS nuvero_model)
nuvero_test(test_action_builders SOURCES test_action_builders.cpp core_test_support.h DEPS nuvero_model)
nuvero_test(test_button_state SOURCES test_button_state.cpp core_test_support.h DEPS nuvero_model)
nuvero_test(test_icon_values SOURCES test_icon_values.cpp core_test_support.h DEPS nuvero_model)
nuvero_test(test_icon_templates SOURCES test_icon_templates.cpp core_test_support.h DEPS nuvero_model)
nuvero_test(test_panel_templates SOURCES test_panel_templates.cpp core_test_support.h DEPS nuvero_model)
nuvero_test(test_obs_action_value SOURCES test_obs_action_value.cpp core_test_support.h DEPS nuvero_model)
