# Key groups, macro steps and program targets.
set(NUVERO_MODEL_KEYS_SOURCES
  json_text.h json_text.cpp
  macro_validation_error.h
  key_names.h key_names.cpp
  key_group.h key_group.cpp
  macro_steps.h macro_steps.cpp
  macro_editing.h macro_editing.cpp
  program_args.h program_args.cpp
  launcher_uri.h launcher_uri.cpp
  windows_paths.h windows_paths.cpp
  program_target.h program_target.cpp)
