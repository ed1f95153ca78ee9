# The main window and studio screen, the first-run welcome and the pairing QR dialog.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET GLOBAL libqrencode)
list(APPEND NUVERO_UI_SOURCES
  pairing/pairing_payload.h pairing/pairing_payload.cpp
  pairing/qr_image.h pairing/qr_image.cpp
  pairing/qr_dialog.h pairing/qr_dialog.cpp
  studio/connection_status.h studio/connection_status.cpp
  studio/link_problem.h studio/link_problem.cpp
  studio/system_action_confirmation.h studio/system_action_confirmation.cpp
  studio/welcome_dialog.h studio/welcome_dialog.cpp
  studio/keyboard_permission_notice.h studio/keyboard_permission_notice.cpp
  studio/studio_screen.h studio/studio_screen.cpp
  studio/main_window.h studio/main_window.cpp)
list(APPEND NUVERO_UI_DEPS nuvero_link nuvero_actions nuvero_programs nuvero_icons PkgConfig::QRENCODE)
# Backup to a file and restore from one.
list(APPEND NUVERO_UI_SOURCES
  backup/backup_job.h backup/backup_job.cpp
  backup/backup_file_actions.h backup/backup_file_actions.cpp)
list(APPEND NUVERO_UI_DEPS nuvero_backup)
# The update banner and the mandatory update dialog.
list(APPEND NUVERO_UI_SOURCES
  updates/update_banner.h updates/update_banner.cpp)
list(APPEND NUVERO_UI_DEPS nuvero_updates)
# The account dialog: Google sign-in, Drive backup and restore.
list(APPEND NUVERO_UI_SOURCES
  account/account_services.h account/account_services.cpp
  account/account_workers.h account/account_workers.cpp
  account/elided_value_label.h account/elided_value_label.cpp
  account/login_result_dialog.h account/login_result_dialog.cpp
  account/account_dialog.h account/account_dialog.cpp)
