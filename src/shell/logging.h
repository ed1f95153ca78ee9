#pragma once
// Diagnostic output. The Studio prints one line per event to standard output (errors to standard error);
// once logging is configured both streams are captured line by line into the rotating log, masked, and
// still passed through to the real streams.

#include <QString>

#include <optional>

namespace nuvero::shell {

inline constexpr char LOG_FILE_NAME[] = "nuvero-studio.log";
inline constexpr qint64 MAX_LOG_BYTES = 1000000;
inline constexpr int BACKUP_LOG_COUNT = 3;

// Sets logging up once per process; returns the log file path, or nothing when it was already configured
// or could not be set up (then "[APP] LOGGING_ERROR=..." goes to standard error and the Studio runs on).
std::optional<QString> configure_logging();

// Drains what was captured into the log and gives the process its own streams back. Safe to call when
// logging was never configured, and more than once.
void shutdown_logging();

// Prints one line to standard output (INFO in the log) or standard error (ERROR in the log).
void print_line(const QString& line);
void print_error_line(const QString& line);

}  // namespace nuvero::shell
