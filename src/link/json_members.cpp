#include "link/json_members.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace nuvero::link {

namespace {

// Walks one JSON text by bytes; every structural character is ASCII, so UTF-8 content needs no care.
class Scanner {
public:
    explicit Scanner(const QByteArray& text) : text_(text) {}

    bool at_end() const { return position_ >= text_.size(); }
    char peek() const { return at_end() ? '\0' : text_.at(position_); }
    qsizetype position() const { return position_; }
    bool take(char expected) {
        skip_blanks();
        if (peek() != expected) return false;
        ++position_;
        return true;
    }
    void skip_blanks() {
        while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++position_;
    }
    bool skip_string() {
        if (peek() != '"') return false;
        ++position_;
        while (!at_end()) {
            const char character = text_.at(position_++);
            if (character == '\\') {
                ++position_;
            } else if (character == '"') {
                return true;
            }
        }
        return false;
    }
    // One value of any kind, nested containers included.
    bool skip_value() {
        skip_blanks();
        const char first = peek();
        if (first == '"') return skip_string();
        if (first == '{' || first == '[') return skip_container();
        const qsizetype start = position_;
        while (!at_end() && is_scalar_character(peek())) ++position_;
        return position_ > start;
    }
    QByteArray slice(qsizetype from, qsizetype to) const { return text_.mid(from, to - from); }

private:
    static bool is_scalar_character(char character) {
        return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'z') ||
               character == '-' || character == '+' || character == '.' || character == 'E';
    }
    bool skip_container() {
        int depth = 0;
        while (!at_end()) {
            const char character = peek();
            if (character == '"') {
                if (!skip_string()) return false;
                continue;
            }
            ++position_;
            if (character == '{' || character == '[') ++depth;
            if (character == '}' || character == ']') {
                if (--depth == 0) return true;
            }
        }
        return false;
    }

    // Only a reference is held, so the scanned bytes must outlive the scanner.
    const QByteArray& text_;
    qsizetype position_ = 0;
};

std::optional<QString> decoded_key(const QByteArray& string_literal) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson("[" + string_literal + "]", &error);
    if (error.error != QJsonParseError::NoError || !document.array().at(0).isString()) return std::nullopt;
    return document.array().at(0).toString();
}

}  // namespace

std::optional<QByteArray> raw_member_value(const QByteArray& json_object_text, const QString& key) {
    Scanner scanner(json_object_text);
    if (!scanner.take('{')) return std::nullopt;
    if (scanner.take('}')) return std::nullopt;
    // A match is held back until the closing brace, so an object that breaks off later gives
    // nothing even though the key was seen.
    std::optional<QByteArray> found;
    while (true) {
        scanner.skip_blanks();
        const qsizetype key_start = scanner.position();
        if (!scanner.skip_string()) return std::nullopt;
        const QByteArray key_text = scanner.slice(key_start, scanner.position());
        if (!scanner.take(':')) return std::nullopt;
        scanner.skip_blanks();
        const qsizetype value_start = scanner.position();
        if (!scanner.skip_value()) return std::nullopt;
        const QByteArray value_text = scanner.slice(value_start, scanner.position());
        // Decoding the key only when its bytes could spell it keeps long messages cheap.
        if (key_text.size() >= key.size() + 2 && decoded_key(key_text) == key) found = value_text;
        // After a comma the loop demands another key, so {"a":1,} gives nothing.
        if (scanner.take(',')) continue;
        if (scanner.take('}')) return found;
        return std::nullopt;
    }
}

std::optional<qint64> integer_literal(const QByteArray& literal) {
    const bool negative = literal.startsWith('-');
    const QByteArray digits = negative ? literal.mid(1) : literal;
    // This refuses a lone "-" and "007", while "-0" passes and reads as 0.
    if (digits.isEmpty() || (digits.size() > 1 && digits.startsWith('0'))) return std::nullopt;
    for (const char character : digits) {
        if (character < '0' || character > '9') return std::nullopt;
    }
    bool ok = false;
    // The conversion decides only the range: 9223372036854775807 passes and one more fails. The
    // sign is included so that the lowest negative value fits too.
    const qint64 value = literal.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace nuvero::link
