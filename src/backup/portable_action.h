#pragma once
// Whether an action may travel in an archive: programs need a launch target, files and folders a path
// (they need not exist on this PC), every other type its ordinary validity.

#include <QString>

namespace nuvero::backup {

bool is_valid_portable_action(const QString& type, const QString& value) noexcept;

}  // namespace nuvero::backup
