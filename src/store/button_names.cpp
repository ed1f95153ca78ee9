#include "store/button_names.h"

#include "model/action_validity.h"

#include <QStringView>

namespace nuvero::store {

using namespace Qt::StringLiterals;

namespace {

// Either slash separates components: stored paths may come from another system.
QString last_component(const QString& path) {
    QString trimmed = path;
    while (trimmed.size() > 1 && (trimmed.endsWith(u'/') || trimmed.endsWith(u'\\'))) trimmed.chop(1);
    // Without a separator both searches give -1 and the whole text is kept. "C:\Users\ana/" first
    // loses its final slash, then gives "ana".
    const qsizetype separator = std::max(trimmed.lastIndexOf(u'/'), trimmed.lastIndexOf(u'\\'));
    return trimmed.mid(separator + 1);
}

// Unicode white space: blanks, tabs, every kind of line break (U+0085, U+2028, U+2029), no-break and
// typographic spaces, and the information separators U+001C..U+001F.
bool is_white_space(char32_t code_point) {
    return QChar::isSpace(code_point) || (code_point >= 0x1c && code_point <= 0x1f);
}

}  // namespace

QString summarize_insert_text_name(const QString& text) {
    QString summary;
    summary.reserve(text.size());
    bool in_white_space = false;
    for (const char32_t code_point : QStringView(text).toUcs4()) {
        if (is_white_space(code_point)) {
            in_white_space = true;
            continue;
        }
        if (in_white_space && !summary.isEmpty()) summary.append(u' ');
        in_white_space = false;
        summary.append(QStringView(QChar::fromUcs4(code_point)));
    }
    if (summary.isEmpty() || model::code_point_count(summary) > INSERT_TEXT_NAME_SUMMARY_LENGTH) {
        return INSERT_TEXT_DEFAULT_NAME;
    }
    return summary;
}

QString folder_button_name(const QString& folder_path) {
    const QString name = last_component(folder_path);
    // For the root "/" nothing follows the separator at 0, so the path itself becomes the name.
    return name.trimmed().isEmpty() ? folder_path : name;
}

QString file_button_name(const QString& file_path) {
    const QString file_name = last_component(file_path);
    // The last extension goes ("notes.tar.gz" -> "notes.tar"); a leading dot is part of the name.
    const qsizetype dot = file_name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? file_name.left(dot) : file_name;
    // A file called " .txt" has a blank stem, so its full name is used.
    if (!stem.trimmed().isEmpty()) return stem;
    if (!file_name.trimmed().isEmpty()) return file_name;
    return file_path;
}

QString audio_output_button_name(const QString& display_name) {
    const QString trimmed = display_name.trimmed();
    return trimmed.isEmpty() ? u"Saída de áudio"_s : u"Saída: "_s + trimmed;
}

}  // namespace nuvero::store
