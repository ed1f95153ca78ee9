# Action records and validity, button state, icon values and templates, panel templates.
set(NUVERO_MODEL_CORE_SOURCES
  action_types.h
  value_encoding.h value_encoding.cpp
  obs_action_value.h obs_action_value.cpp
  action_validity.h action_validity.cpp
  button_images.h
  button_state.h button_state.cpp
  action_builders.h action_builders.cpp
  icon_values.h icon_values.cpp
  icon_templates.h icon_templates.cpp
  permission_error.h
  panel_templates.h panel_templates.cpp)
