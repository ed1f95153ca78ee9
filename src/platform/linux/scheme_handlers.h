#pragma once
// Whether this desktop has a program for links of a given scheme ("steam", "zoommtg"...): the
// freedesktop association of the MIME type x-scheme-handler/<scheme>, read from the mimeapps.list files and
// the MimeType key of the installed desktop entries, the way xdg-open and gio pick a handler.

#include <QString>
#include <QStringList>

namespace nuvero::platform {

// The mimeapps.list files in precedence order: per desktop ($XDG_CURRENT_DESKTOP, lower case) then plain,
// in $XDG_CONFIG_HOME, each $XDG_CONFIG_DIRS folder, then the applications folders of the data folders.
QStringList mimeapps_list_files();

// True when a default or added association of x-scheme-handler/<scheme> names an installed application,
// or an installed application lists that type in MimeType and no file removes the association.
bool has_scheme_handler(const QString& scheme);

}  // namespace nuvero::platform
