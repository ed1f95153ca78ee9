#pragma once
// Where the Studio keeps its files.
//
// Installed layout: NUVERO_STUDIO_DATA_HOME (a leading "~" is the home folder, a relative path is taken
// from the working folder and made absolute) wins; otherwise
// $XDG_DATA_HOME/Nuvero/Studio (default ~/.local/share/Nuvero/Studio). A run from the build tree
// (the build drops a marker next to the executable) uses the source layout: the program folder is the
// data home, with logs, backups and cache inside "data".

#include <QString>

namespace nuvero::shell {

inline constexpr char DATA_HOME_ENV_VAR[] = "NUVERO_STUDIO_DATA_HOME";
// Name of the marker file the build writes next to the executable; its text is the source folder.
inline constexpr char SOURCE_LAYOUT_MARKER[] = "nuvero-source-layout";

bool is_frozen_app();
// Folder of the running program (the executable's folder).
QString program_folder();
// Root of read-only shipped resources.
QString resource_root();
// "assets" or "data" under the resource root, trying resource root/pc/<name> first.
QString resource_folder(const QString& name);

QString data_home();
QString data_folder();
QString log_folder();
QString backups_folder();
QString cache_folder();
QString generated_assets_folder();

// Creates the five folders (0700 on Linux: they hold secrets). Throws std::runtime_error on failure.
void prepare_directories();

// Restricts a file to its owner (0600); used for files that hold secrets.
void restrict_to_owner(const QString& file_path);

}  // namespace nuvero::shell
