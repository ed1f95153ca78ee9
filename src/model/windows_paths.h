#pragma once
// Rules for program paths: the identity that tells whether two paths are the same program, and paths inside a
// WindowsApps folder (packaged programs that cannot be started by path).

#include <QString>
#include <QStringView>

namespace nuvero::model {

inline constexpr QStringView WINDOWS_APPS_DIR_NAME = u"windowsapps";

// Replaces %NAME% with the value of the environment variable NAME; unknown names are left as they are.
QString expand_percent_variables(const QString& path);

// Trimmed, variables expanded, made absolute and folded: a Windows path (drive or network) becomes lower case
// with backslashes; a local path of this system is cleaned and keeps its case. "" for blank input.
QString normalized_win32_identity(const QString& path);

// Some folder name of the (expanded) path is "WindowsApps" in any letter case.
bool is_windows_apps_path(const QString& path);
// The folder name right after the WindowsApps folder, or "".
QString windows_apps_package_dir(const QString& path);
// "Vendor.Tool_pubid" for a package folder "Vendor.Tool_1.2.3.0_x64__pubid"; "" when the folder does not
// have that shape.
QString package_family_from_windows_apps_path(const QString& path);

}  // namespace nuvero::model
