#pragma once
// What an item dragged onto a deck tile from outside the Studio is: a folder, a file, a program (an
// executable with a program header) or a web address. Only the first URL of the drag counts. Shortcut
// files and packaged apps are not read here; such an item is taken as a plain file.

#include "model/program_target.h"

#include <QString>

#include <optional>

class QMimeData;

namespace nuvero::ui {

inline const QString DROP_KIND_PROGRAM = QStringLiteral("program");
inline const QString DROP_KIND_FILE = QStringLiteral("file");
inline const QString DROP_KIND_FOLDER = QStringLiteral("folder");
inline const QString DROP_KIND_URL = QStringLiteral("url");
inline const QString DROP_KIND_UNSUPPORTED = QStringLiteral("unsupported");

struct DeckDrop {
    QString kind = DROP_KIND_UNSUPPORTED;
    // The file or folder to open, the web address for "url", the executable for "program".
    QString path;
    std::optional<model::ProgramTarget> program_target;
    QString display_name;
    // Why the item cannot be used (not shown to the user).
    QString reason;
};

// True when the first URL of the drag is a local file or folder, or a web (http, https) address.
// Never raises.
bool deck_accepts_external_mime(const QMimeData* mime_data) noexcept;

// The item the drag carries. Never raises: anything unusable is "unsupported" with a reason.
DeckDrop read_deck_drop(const QMimeData* mime_data) noexcept;

// A local path: a folder (named after itself, a root after its whole path), an executable regular file
// that starts with a program header ("#!" or ELF) as a program, any other file as a file (named after
// its name without extension). A missing path is unsupported.
DeckDrop read_deck_drop_path(const QString& path) noexcept;

}  // namespace nuvero::ui
