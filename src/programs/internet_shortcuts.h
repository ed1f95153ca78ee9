#pragma once
// Internet shortcut files (.url) and desktop entries of type Link: what address they hold and what kind
// of address it is.

#include <QString>
#include <QVariant>

#include <stdexcept>

namespace nuvero::programs {

inline constexpr qint64 MAX_INTERNET_SHORTCUT_BYTES = 65536;
inline const QString INTERNET_SHORTCUT_SECTION = QStringLiteral("InternetShortcut");

struct InternetShortcut {
    QString path;          // the link file
    QString display_name;  // its file name without extension, or a Link entry's Name
    QString url;           // normalised
    QString icon_file;     // may be empty; for a Link entry the Icon key (a path or a theme name)
    int icon_index = 0;
};

// The error of a link file that cannot be read; the message is a fixed Portuguese text.
class InternetShortcutError : public std::runtime_error {
public:
    explicit InternetShortcutError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

// Reads a .url file. Throws InternetShortcutError: "Atalho inexistente", "Atalho muito grande",
// "Atalho malformado", "Atalho sem destino", "URL invalida".
InternetShortcut read_internet_shortcut(const QString& path);
// Reads a desktop entry of type Link (its URL key). Throws InternetShortcutError as above, and
// "Atalho sem destino" for an entry of another type.
InternetShortcut read_desktop_link(const QString& path);
// Whether a desktop entry file has Type=Link.
bool is_desktop_link(const QString& path);

// "web", "file", "local_path", "launcher_uri" or "invalid". A "shell:" address is invalid here: this
// desktop has no applications folder reached through links.
QString classify_shortcut_url(const QString& url);
// A file: address as a local path (percent-decoded); a host other than localhost is refused. Throws
// InternetShortcutError("URI nao e arquivo").
QString file_uri_to_local_path(const QString& uri);
// The icon source of a link: its icon file ("{file},{index}" for a non-zero index), else the link itself.
QVariant launcher_icon_source(const InternetShortcut& shortcut);

}  // namespace nuvero::programs
