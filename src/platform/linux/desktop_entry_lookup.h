#pragma once
// Finding installed applications by desktop file id in the XDG application folders
// ($XDG_DATA_HOME/applications first, then each folder of $XDG_DATA_DIRS in order). A file in a sub-folder
// has the folders in its id joined by "-" ("kde/foo.desktop" is "kde-foo.desktop"); the first folder that
// has an id wins, even when its entry is marked hidden (that is how an entry is deleted for one user).

#include "platform/linux/desktop_entry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace nuvero::platform {

// The data folders in precedence order: $XDG_DATA_HOME (else ~/.local/share), then $XDG_DATA_DIRS (else
// /usr/local/share and /usr/share). Read from the environment on every call.
QStringList xdg_data_dirs();
// The data folders that hold installed applications: xdg_data_dirs(), then the Flatpak and Snap export
// folders that it does not already name.
QStringList application_data_dirs();
// The "applications" folder of each of those, in the same order.
QStringList xdg_application_dirs();

// "org.gnome.Calculator" and "org.gnome.Calculator.desktop" both give "org.gnome.Calculator.desktop";
// empty for text that cannot be an id (blank, a "/" in it).
QString desktop_file_id(const QString& name);

// The entry of the highest-precedence file with that id (hidden ones included), or nothing.
std::optional<DesktopEntry> find_desktop_entry(const QString& desktop_id);

// Every installed entry that is not hidden, one per id, in precedence order.
QList<DesktopEntry> installed_desktop_entries();

}  // namespace nuvero::platform
