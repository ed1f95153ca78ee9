/*
 * Keeps per-thread answers about files while a FileStatusScope is open. The free functions reach
 * them through one thread-local pointer; with no scope open, is_regular_file() asks the file
 * system and the others do nothing or answer false.
 */
#include "shell/file_status_scope.h"

#include <QFileInfo>
#include <QHash>

namespace nuvero::shell {

namespace {

struct Answers {
    QHash<QString, bool> regular_files;
    QHash<QString, QByteArray> contents;
};

thread_local Answers* current_answers = nullptr;

}  // namespace

FileStatusScope::FileStatusScope() {
    // A nested scope leaves owns_ false, so its destructor keeps the outer scope's answers alive.
    if (current_answers != nullptr) return;
    current_answers = new Answers();
    owns_ = true;
}

FileStatusScope::~FileStatusScope() {
    if (!owns_) return;
    delete current_answers;
    current_answers = nullptr;
}

bool is_regular_file(const QString& path) {
    if (current_answers == nullptr) return QFileInfo(path).isFile();
    const auto known = current_answers->regular_files.constFind(path);
    if (known != current_answers->regular_files.constEnd()) return *known;
    // A negative answer is kept too: a file created later in the scope stays absent here until
    // note_file_content() or forget_file() updates its path.
    const bool found = QFileInfo(path).isFile();
    current_answers->regular_files.insert(path, found);
    return found;
}

void note_file_content(const QString& path, const QByteArray& content) {
    if (current_answers == nullptr) return;
    current_answers->contents.insert(path, content);
    current_answers->regular_files.insert(path, true);
}

bool is_file_content_known(const QString& path, const QByteArray& content) {
    if (current_answers == nullptr) return false;
    const auto known = current_answers->contents.constFind(path);
    return known != current_answers->contents.constEnd() && *known == content;
}

void forget_file(const QString& path) {
    if (current_answers == nullptr) return;
    current_answers->contents.remove(path);
    current_answers->regular_files.remove(path);
}

}  // namespace nuvero::shell
