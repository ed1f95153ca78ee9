#pragma once
// The Exec line of a desktop entry turned into a program and its arguments, by the Desktop Entry rules:
// arguments separated by blanks, double quotes group (inside them \" \` \$ \\ stand for the character),
// and field codes expanded or removed. Nothing is handed to a shell.

#include "platform/linux/desktop_entry.h"

#include <QStringList>

#include <optional>

namespace nuvero::platform {

// The command of `entry` without files or links to open: %f %F %u %U (and the deprecated %d %D %n %N %v
// %m) removed, %i becoming "--icon" and the icon name (nothing without an icon), %c the name, %k the
// desktop file, %% a percent sign. Nothing when the line is blank or has an unclosed quote.
std::optional<QStringList> desktop_exec_arguments(const DesktopEntry& entry);

// The Exec quoting alone (no field codes): the pieces of `exec`, or nothing for an unclosed quote.
std::optional<QStringList> split_desktop_exec(const QString& exec);

}  // namespace nuvero::platform
