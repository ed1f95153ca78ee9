#include "platform/linux/desktop_exec.h"

namespace nuvero::platform {

using namespace Qt::StringLiterals;

namespace {

bool is_separator(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool is_escapable_in_quotes(QChar c) {
    return c == u'"' || c == u'`' || c == u'$' || c == u'\\';
}

// Field codes inside a longer argument: replaced in place (a code that stands for files becomes nothing).
QString expand_codes_in_text(const QString& text, const DesktopEntry& entry) {
    QString expanded;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'%' || i + 1 == text.size()) {
            expanded += c;
            continue;
        }
        const QChar code = text.at(++i);
        if (code == u'%')
            expanded += u'%';
        else if (code == u'c')
            expanded += entry.name;
        else if (code == u'k')
            expanded += entry.file_path;
        else if (code == u'i')
            expanded += entry.icon;
        // every other code (files, links, deprecated ones, unknown ones) stands for nothing here
    }
    return expanded;
}

}  // namespace

std::optional<QStringList> split_desktop_exec(const QString& exec) {
    enum class Mode { Outside, Double, Single };
    Mode mode = Mode::Outside;
    QStringList pieces;
    QString current;
    bool in_piece = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        const bool has_next = i + 1 < exec.size();
        switch (mode) {
            case Mode::Outside:
                if (is_separator(c)) {
                    if (in_piece) pieces.append(current);
                    current.clear();
                    in_piece = false;
                } else if (c == u'"') {
                    mode = Mode::Double;
                    in_piece = true;
                } else if (c == u'\'') {
                    mode = Mode::Single;
                    in_piece = true;
                } else if (c == u'\\' && has_next) {
                    current += exec.at(++i);
                    in_piece = true;
                } else {
                    current += c;
                    in_piece = true;
                }
                break;
            case Mode::Double:
                if (c == u'"')
                    mode = Mode::Outside;
                else if (c == u'\\' && has_next && is_escapable_in_quotes(exec.at(i + 1)))
                    current += exec.at(++i);
                else
                    current += c;
                break;
            case Mode::Single:
                if (c == u'\'')
                    mode = Mode::Outside;
                else
                    current += c;
                break;
        }
    }
    if (mode != Mode::Outside) return std::nullopt;
    if (in_piece) pieces.append(current);
    return pieces;
}

std::optional<QStringList> desktop_exec_arguments(const DesktopEntry& entry) {
    const std::optional<QStringList> pieces = split_desktop_exec(entry.exec);
    if (!pieces) return std::nullopt;
    QStringList arguments;
    for (const QString& piece : *pieces) {
        // A code standing alone can change the number of arguments: "%i" may add two and "%U" adds
        // none. Inside longer text the argument remains, so "--file=%f" becomes "--file=".
        if (piece.size() == 2 && piece.front() == u'%') {
            const QChar code = piece.at(1);
            if (code == u'i') {
                if (!entry.icon.isEmpty()) arguments << u"--icon"_s << entry.icon;
                continue;
            }
            if (code != u'%' && code != u'c' && code != u'k') continue;  // a list of files or links: none
        }
        arguments.append(expand_codes_in_text(piece, entry));
    }
    // A line holding just "%U" leaves no arguments, and one starting with "" leaves an empty
    // program name; neither can be started.
    if (arguments.isEmpty() || arguments.front().isEmpty()) return std::nullopt;
    return arguments;
}

}  // namespace nuvero::platform
