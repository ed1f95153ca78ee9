#pragma once
// The readable name of an error's type for log lines ("BackupArchiveError", "StoreError").

#include <QString>

#include <exception>

namespace nuvero::backup {

QString error_type_name(const std::exception& error);

}  // namespace nuvero::backup
