#pragma once
// What an item dropped on a button or chosen in the button dialog is: a program to start, a file or
// folder to open, a web address, or nothing usable (with the reason, for the log).

#include "model/program_target.h"

#include <QString>
#include <QVariant>

#include <optional>

class QMimeData;

namespace nuvero::programs {

inline const QString DROP_KIND_PROGRAM = QStringLiteral("program");
inline const QString DROP_KIND_FILE = QStringLiteral("file");
inline const QString DROP_KIND_FOLDER = QStringLiteral("folder");
inline const QString DROP_KIND_URL = QStringLiteral("url");
inline const QString DROP_KIND_UNSUPPORTED = QStringLiteral("unsupported");

inline const QString LINK_NOT_IDENTIFIED =
    QStringLiteral("Não foi possível identificar este atalho da Internet.");

struct DropTarget {
    QString kind;
    std::optional<QString> path;  // file or folder; the web address for "url"; a program's own file
    std::optional<model::ProgramTarget> program_target;
    std::optional<QString> display_name;
    QVariant icon_source;
    QString reason;  // for "unsupported"
};

// Reads a path: a folder; a desktop entry (an application becomes a program, a link is read like an
// Internet shortcut); an Internet shortcut (.url) to a web page, a local file or folder or another
// application's scheme; a program file; any other file. A link is followed one level only: a link
// whose address is itself a link file is not identified. Never throws.
DropTarget interpret_path(const QString& path) noexcept;

// A drag carries something a button can take: its first URL is a local item or a web address.
bool can_accept_external_mime(const QMimeData* mime_data) noexcept;
// The drop target of a drag: only its first URL counts. Never throws.
DropTarget interpret_external_drop(const QMimeData* mime_data) noexcept;

}  // namespace nuvero::programs
