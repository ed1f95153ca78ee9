/*
 * Maps one typed or stored key to its canonical name, or rejects it. The text is trimmed and
 * squeezed into a compact form, which is tried first as an alias and then as a function key; what
 * remains must be a single printable character, taken from the trimmed text. The JSON overload
 * turns strings and numbers into text and joins the same path. The only shared state is the alias
 * table, built on first use and constant afterwards. Canonical names map to themselves, so callers
 * may normalise a name again without changing it.
 */
#include "model/key_names.h"

#include "model/json_text.h"
#include "model/macro_validation_error.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace nuvero::model {

namespace {

// Compact spelling -> canonical name.
const QHash<QString, QString>& key_aliases() {
    // Built once, on the first call; initialisation of a function-local static is thread-safe.
    // Later calls return the same object, which lets normalize_key_name compare an iterator from
    // one call with the end from another.
    static const QHash<QString, QString> aliases = [] {
        // Spellings must be in compact form, lower case without blanks, "_" or "-", or the lookup
        // can never match them. Each canonical name needs its own compact form in its row, as
        // "pageup" for "Page Up", so that stored names read back.
        const std::initializer_list<std::pair<QString, QStringList>> table{
            {u"Ctrl"_s, {u"ctrl"_s, u"control"_s, u"controle"_s}},
            {u"Shift"_s, {u"shift"_s}},
            {u"Alt"_s, {u"alt"_s}},
            {u"Win"_s, {u"win"_s, u"windows"_s, u"cmd"_s, u"meta"_s}},
            {u"Enter"_s, {u"enter"_s, u"return"_s}},
            {u"Esc"_s, {u"esc"_s, u"escape"_s}},
            {u"Tab"_s, {u"tab"_s}},
            {u"Backspace"_s, {u"backspace"_s}},
            {u"Caps Lock"_s, {u"capslock"_s, u"caps"_s}},
            {u"Insert"_s, {u"insert"_s, u"ins"_s}},
            {u"Delete"_s, {u"delete"_s, u"del"_s}},
            {u"Space"_s, {u"space"_s, u"spacebar"_s}},
            {u"Home"_s, {u"home"_s}},
            {u"End"_s, {u"end"_s}},
            {u"Page Up"_s, {u"pageup"_s, u"pgup"_s}},
            {u"Page Down"_s, {u"pagedown"_s, u"pgdn"_s}},
            {u"Up"_s, {u"up"_s, u"arrowup"_s}},
            {u"Down"_s, {u"down"_s, u"arrowdown"_s}},
            {u"Left"_s, {u"left"_s, u"arrowleft"_s}},
            {u"Right"_s, {u"right"_s, u"arrowright"_s}},
            {u"Print Screen"_s, {u"printscreen"_s, u"prtsc"_s}},
            {u"Scroll Lock"_s, {u"scrolllock"_s, u"scrlk"_s}},
            {u"Pause"_s, {u"pause"_s}},
            {u"Num Lock"_s, {u"numlock"_s, u"num"_s}},
        };
        QHash<QString, QString> map;
        for (const auto& [canonical, spellings] : table) {
            // A spelling listed under two names would silently belong to the later row, since
            // insert replaces an existing entry.
            for (const QString& spelling : spellings) map.insert(spelling, canonical);
        }
        return map;
    }();
    return aliases;
}

// Trimmed, without spaces, "_" and "-", lower case: "Page_Up" -> "pageup".
QString compact_form(const QString& trimmed) {
    // Can come out empty: "-" and "_" lose their only character here. They still work as keys
    // because normalize_key_name falls back to the trimmed text.
    QString compact;
    compact.reserve(trimmed.size());
    for (const QChar c : trimmed) {
        if (c != u' ' && c != u'_' && c != u'-') compact += c;
    }
    return compact.toLower();
}

// "f1".."f12" (leading zeros allowed) -> "F1".."F12".
std::optional<QString> function_key_name(const QString& compact) {
    // A lone "f" is the letter key, so at least one digit must follow.
    if (compact.size() < 2 || compact[0] != u'f') return std::nullopt;
    int number = 0;
    for (qsizetype i = 1; i < compact.size(); ++i) {
        const char16_t c = compact[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        // "f05" runs through 0 and 5 and gives F5. At the cap the next step is at most 1000 * 10 +
        // 9, well within int, and the result stays above 12.
        number = std::min(number * 10 + (c - u'0'), 1000);  // capped: long digit strings cannot overflow
    }
    if (number < 1 || number > 12) return std::nullopt;
    return u"F"_s + QString::number(number);
}

// The single code point of `text`, or nullopt when it holds none or several.
std::optional<char32_t> single_code_point(const QString& text) {
    // QString holds UTF-16, so a character outside the basic plane takes two units, a high and a
    // low surrogate. A letter followed by a combining accent is also two units but two code
    // points, and yields nullopt.
    if (text.size() == 1 && !text[0].isSurrogate()) return text[0].unicode();
    if (text.size() == 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return std::nullopt;
}

// Printable as a key label: not a control, format, private-use, unassigned or separator character.
bool is_printable(char32_t code_point) {
    // Trimming has already removed outer blanks, but not format characters such as the zero-width
    // space, which would give a key with an invisible label.
    switch (QChar::category(code_point)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        default:
            return true;
    }
}

[[noreturn]] void reject(const QString& message) {
    throw MacroValidationError(message);
}

}  // namespace

QString normalize_key_name(const QString& key) {
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty()) reject(u"empty key"_s);

    const QString compact = compact_form(trimmed);
    const auto alias = key_aliases().constFind(compact);
    // Aliases go before the single-character rule. Names of several characters that match neither
    // here nor as a function key, such as "F13", end in the rejection below.
    if (alias != key_aliases().constEnd()) return alias.value();

    if (auto function_key = function_key_name(compact)) return *function_key;

    // Uses the trimmed text, not the compact one, so that "-" and "_" survive as keys.
    if (const auto code_point = single_code_point(trimmed); code_point && is_printable(*code_point)) {
        // Simple (one-to-one) upper-casing: a full mapping may turn one character into two ("ß" -> "SS"),
        // which would no longer read back as a key.
        return QString::fromUcs4(std::array<char32_t, 1>{QChar::toUpper(*code_point)}.data(), 1);
    }

    reject(u"unsupported key: "_s + trimmed);
}

QString normalize_key_name(const QJsonValue& key) {
    // The number 7 becomes the key "7", while 12 has two characters and is rejected as
    // unsupported.
    if (key.isString() || key.isDouble())
        return normalize_key_name(json_text::scalar_text(key).value_or(QString()));
    if (key.isNull() || key.isUndefined()) reject(u"empty key"_s);
    // The rest only builds the error message. Strings, numbers, null and undefined are dealt with
    // above, so the final else can only be an object.
    QString shown;
    if (key.isBool())
        shown = json_text::scalar_text(key).value_or(QString());
    else if (key.isArray())
        shown = QString::fromUtf8(QJsonDocument(key.toArray()).toJson(QJsonDocument::Compact));
    else
        shown = QString::fromUtf8(QJsonDocument(key.toObject()).toJson(QJsonDocument::Compact));
    reject(u"unsupported key: "_s + shown);
}

bool is_modifier_key(const QString& key) noexcept {
    // Text that is no key at all makes normalize_key_name throw, which here just means "not a
    // modifier".
    try {
        const QString name = normalize_key_name(key);
        return std::find(MODIFIER_KEYS.begin(), MODIFIER_KEYS.end(), name) != MODIFIER_KEYS.end();
    } catch (...) {
        return false;
    }
}

}  // namespace nuvero::model
