# The button configuration dialog, its input dialogs and the background favicon fetch.
list(APPEND NUVERO_UI_SOURCES
  config/config_styles.h config/config_styles.cpp
  config/themed_file_dialog.h config/themed_file_dialog.cpp
  config/program_file_filter.h config/program_file_filter.cpp
  config/url_input_dialog.h config/url_input_dialog.cpp
  config/system_action_dialog.h config/system_action_dialog.cpp
  config/installed_apps_dialog.h config/installed_apps_dialog.cpp
  config/insert_text_dialog.h config/insert_text_dialog.cpp
  config/insert_text_test_dialog.h config/insert_text_test_dialog.cpp
  config/config_prompts.h config/config_prompts.cpp
  config/favicon_fetch.h config/favicon_fetch.cpp
  config/studio_button_pictures.h config/studio_button_pictures.cpp
  config/drop_target.h config/drop_target.cpp
  config/button_summary.h config/button_summary.cpp
  config/button_icon_defaults.h config/button_icon_defaults.cpp
  config/button_preview.h config/button_preview.cpp
  config/button_config_services.h config/button_config_services.cpp
  config/shortcut_keyboard_layout.h config/shortcut_keyboard_layout.cpp
  config/editor_styles.h config/editor_styles.cpp
  config/delay_dialog.h config/delay_dialog.cpp
  config/macro_test_run.h config/macro_test_run.cpp
  config/shortcut_capture_dialog.h config/shortcut_capture_dialog.cpp
  config/audio_output_dialog.h config/audio_output_dialog.cpp
  config/media_config_dialog.h config/media_config_dialog.cpp
  config/button_config_dialog.h config/button_config_dialog.cpp config/button_config_cards.cpp
  config/button_config_macro_media.cpp
  config/button_config_obs.cpp)
list(APPEND NUVERO_UI_DEPS nuvero_actions nuvero_link nuvero_programs nuvero_icons)
# The OBS connection, action and panel dialogs.
list(APPEND NUVERO_UI_SOURCES
  obs/obs_ui_hooks.h obs/obs_ui_hooks.cpp
  obs/obs_connection_dialog.h obs/obs_connection_dialog.cpp
  obs/obs_config_dialog.h obs/obs_config_dialog.cpp
  obs/obs_panel_template_dialog.h obs/obs_panel_template_dialog.cpp)
list(APPEND NUVERO_UI_DEPS nuvero_obs)
