# Tests of key groups, macro steps and program targets.
nuvero_test(test_key_group SOURCES test_key_group.cpp DEPS nuvero_model)
nuvero_test(test_macro_steps SOURCES test_macro_steps.cpp DEPS nuvero_model)
nuvero_test(test_program_target SOURCES test_program_target.cpp DEPS nuvero_model)
