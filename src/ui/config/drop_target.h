#pragma once
// What a path chosen in the button dialog turned out to be, and storing it on a button.
//
// This is the dialog's own reading of a chosen path: folders, program files, other files and Internet
// shortcuts (.url) to web pages. The full interpretation of dropped items (shell shortcuts, packaged apps,
// launcher links) belongs to program discovery and replaces interpret_chosen_path once it exists.

#include "model/program_target.h"
#include "model/records.h"
#include "store/button_pictures.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

namespace nuvero::ui {

inline const QString DROP_KIND_PROGRAM = QStringLiteral("program");
inline const QString DROP_KIND_FILE = QStringLiteral("file");
inline const QString DROP_KIND_FOLDER = QStringLiteral("folder");
inline const QString DROP_KIND_URL = QStringLiteral("url");
inline const QString DROP_KIND_UNSUPPORTED = QStringLiteral("unsupported");

struct DropTarget {
    QString kind;
    std::optional<QString> path;  // file or folder; the web address for "url"
    std::optional<model::ProgramTarget> program_target;
    std::optional<QString> display_name;
    QVariant icon_source;
    QString reason;  // for "unsupported"
};

// Largest Internet shortcut file read.
inline constexpr qint64 MAX_INTERNET_SHORTCUT_BYTES = 65536;
// Largest desktop entry read; entries with many translations are far larger than shortcuts, and the
// launcher starts entries up to this size.
inline constexpr qint64 MAX_DESKTOP_ENTRY_BYTES = 1024 * 1024;

// Reads a chosen path: an existing folder; a program file (".exe", or an executable file without a
// document extension) or an application's desktop entry (.desktop) as a program; an Internet shortcut
// (.url) or a desktop entry of type Link to a web page as a link; any other existing file.
// Never throws: problems give an unsupported record with a reason.
DropTarget interpret_chosen_path(const QString& path, const model::ButtonImages& images) noexcept;

// The key/value lines of one [group] of a small key file (.url, .desktop), in file order; empty when the
// file is missing, larger than `max_bytes` or has no such group.
QList<std::pair<QString, QString>> read_key_file_group(const QString& path, const QString& group,
                                                       qint64 max_bytes = MAX_INTERNET_SHORTCUT_BYTES) noexcept;

// The web address of an Internet shortcut (.url) file, or nothing when it has none or cannot be read.
std::optional<QString> internet_shortcut_address(const QString& path) noexcept;

// Stores a drop target on a button with the matching configure operation. A link returns the stored
// open_url action so that the caller can start a favicon fetch; the other kinds return nothing.
// An unsupported target throws ValidationError("Item nao suportado"); store errors pass through.
std::optional<model::Action> configure_button_from_drop_target(const store::ButtonPictures& pictures,
                                                               qint64 button_id, const DropTarget& target);

}  // namespace nuvero::ui
