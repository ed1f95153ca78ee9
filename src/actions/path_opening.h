#pragma once
// What open_file and open_folder share: check the stored path, then hand it to the desktop.

#include "platform/opener.h"
#include "shell/ordered_json.h"

#include <QString>

#include <functional>

namespace nuvero::actions {

struct PathOpening {
    bool folder = false;        // the path must be an existing folder, else an existing file
    QString empty_message;      // invalid: blank value
    QString not_found_message;  // invalid: nothing of that kind at the path
    QString opened_message;     // success
    QString error_message;      // failed, with the error; also the log line's prefix
    // Hands the absolute path to the desktop.
    std::function<platform::OpenOutcome(platform::Opener&, const QString& absolute_path)> open;
};

// Never throws.
shell::OrderedJson open_path(const QString& value, platform::Opener* opener, const PathOpening& how);

}  // namespace nuvero::actions
