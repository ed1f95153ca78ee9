// Key names, key groups and their stored text.

#include "keys_test_support.h"
#include "model/key_group.h"
#include "model/key_names.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using namespace nuvero::model;
using nuvero::model::testing::macro_rejection;

// Checks the path from a single key name to the stored text of a whole group. Names are first
// brought to one canonical spelling, then groups are ordered, checked for duplicates and size, and
// written as compact JSON that must read back to the same keys. Older plus-separated text, JSON
// text and JSON values have to end in the same canonical form. Accepted and rejected inputs sit in
// separate data tables, and rejections are compared by their exact message, so rewording an error
// breaks these tests. Each row runs between init() and cleanup() with its own data home.
class TestKeyGroup : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testing::FreshDataHome> data_home_;

private Q_SLOTS:
    void init() {
        data_home_ = std::make_unique<testing::FreshDataHome>();
        // A failure here makes Qt skip the test function, so no test runs without a working data
        // home.
        QVERIFY(data_home_->is_valid());
    }
    void cleanup() { data_home_.reset(); }

    void normalize_key_name_accepts_aliases_and_characters_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ctrl") << u"ctrl"_s << u"Ctrl"_s;
        QTest::newRow("control padded") << u"  Control "_s << u"Ctrl"_s;
        QTest::newRow("controle") << u"CONTROLE"_s << u"Ctrl"_s;
        QTest::newRow("cmd") << u"cmd"_s << u"Win"_s;
        QTest::newRow("meta") << u"Meta"_s << u"Win"_s;
        QTest::newRow("windows") << u"windows"_s << u"Win"_s;
        QTest::newRow("return") << u"Return"_s << u"Enter"_s;
        QTest::newRow("escape") << u"escape"_s << u"Esc"_s;
        QTest::newRow("caps") << u"caps"_s << u"Caps Lock"_s;
        QTest::newRow("caps_lock") << u"caps_lock"_s << u"Caps Lock"_s;
        QTest::newRow("ins") << u"INS"_s << u"Insert"_s;
        QTest::newRow("del") << u"del"_s << u"Delete"_s;
        QTest::newRow("spacebar") << u"Space Bar"_s << u"Space"_s;
        // Underscore, hyphen and space are interchangeable inside a name, and the short form
        // "PGUP" leads to the same key.
        QTest::newRow("Page_Up") << u"Page_Up"_s << u"Page Up"_s;
        QTest::newRow("page-up") << u"page-up"_s << u"Page Up"_s;
        QTest::newRow("PGUP") << u"PGUP"_s << u"Page Up"_s;
        QTest::newRow("pgdn") << u"pgdn"_s << u"Page Down"_s;
        QTest::newRow("arrowleft") << u"ArrowLeft"_s << u"Left"_s;
        QTest::newRow("arrow-up") << u"arrow-up"_s << u"Up"_s;
        QTest::newRow("prtsc") << u"PrtSc"_s << u"Print Screen"_s;
        QTest::newRow("scrlk") << u"scrlk"_s << u"Scroll Lock"_s;
        QTest::newRow("num") << u"num"_s << u"Num Lock"_s;
        QTest::newRow("pause") << u"pause"_s << u"Pause"_s;
        QTest::newRow("f12") << u"f12"_s << u"F12"_s;
        // The digits are read as a number, so the leading zero disappears and "f01" becomes F1.
        QTest::newRow("f01") << u"f01"_s << u"F1"_s;
        QTest::newRow("F 5") << u"F 5"_s << u"F5"_s;
        QTest::newRow("letter") << u"s"_s << u"S"_s;
        // A lone "f" has no number after it and must stay a letter, not become a broken function
        // key.
        QTest::newRow("letter f") << u"f"_s << u"F"_s;
        QTest::newRow("digit") << u"7"_s << u"7"_s;
        QTest::newRow("accented") << u"é"_s << u"É"_s;
        QTest::newRow("punctuation") << u";"_s << u";"_s;
        QTest::newRow("plus") << u"+"_s << u"+"_s;
        // Hyphen and underscore act as separators within longer names, but alone they are keys.
        // Stripping separators before checking for a single character would leave nothing.
        QTest::newRow("minus") << u"-"_s << u"-"_s;
        QTest::newRow("underscore") << u"_"_s << u"_"_s;
        QTest::newRow("quote") << u"\""_s << u"\""_s;
        QTest::newRow("backslash") << u"\\"_s << u"\\"_s;
        // One character whose full upper case is two characters keeps a single character, so it reads back.
        QTest::newRow("sharp s") << u"ß"_s << u"ß"_s;
        // This character takes two UTF-16 units, so QString::size() is 2. Single characters have
        // to be counted by code point.
        QTest::newRow("astral") << u"😀"_s << u"😀"_s;
    }
    void normalize_key_name_accepts_aliases_and_characters() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(normalize_key_name(input), expected);
        // A canonical name is its own canonical name.
        QCOMPARE(normalize_key_name(expected), expected);
    }

    void normalize_key_name_rejects_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << u"empty key"_s;
        QTest::newRow("blank") << u" \t "_s << u"empty key"_s;
        // Function keys run from F1 to F12, so F13 and f0 mark the first values outside each end.
        QTest::newRow("F13") << u"F13"_s << u"unsupported key: F13"_s;
        QTest::newRow("f0") << u"f0"_s << u"unsupported key: f0"_s;
        // The number is far too large for an int. A failed or overflowing conversion must end in
        // rejection, not wrap round to a valid function key.
        QTest::newRow("huge function number")
            << u"f99999999999999999999"_s << u"unsupported key: f99999999999999999999"_s;
        QTest::newRow("word, trimmed in message") << u"  banana "_s << u"unsupported key: banana"_s;
        QTest::newRow("two letters") << u"ab"_s << u"unsupported key: ab"_s;
        // Being one character long is not enough: control, invisible format and private use
        // characters are refused as well.
        QTest::newRow("control character") << u"\u0007"_s << u"unsupported key: \u0007"_s;
        QTest::newRow("zero-width space") << u"\u200b"_s << u"unsupported key: \u200b"_s;
        QTest::newRow("private use") << u"\ue000"_s << u"unsupported key: \ue000"_s;
    }
    void normalize_key_name_rejects() {
        QFETCH(QString, input);
        QFETCH(QString, message);
        // The lambda drops the return value; only the text of the raised error matters, and "<no
        // error>" would come back if the name were accepted.
        QCOMPARE(macro_rejection([&] { normalize_key_name(input); }), message);
    }

    void normalize_key_name_reads_json_values_data() {
        QTest::addColumn<QJsonValue>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("string") << QJsonValue(u"home"_s) << u"Home"_s;
        // A whole number is turned into text without a decimal point, so 5 becomes the digit key
        // "5", while 1.5 below gives a three-character name and fails.
        QTest::newRow("number") << QJsonValue(5) << u"5"_s;
        // Null counts as empty text, unlike true, which becomes the word "true" and is refused as
        // an unknown name.
        QTest::newRow("null") << QJsonValue() << u"empty key"_s;
        QTest::newRow("bool") << QJsonValue(true) << u"unsupported key: true"_s;
        QTest::newRow("list") << QJsonValue(QJsonArray{u"a"_s}) << u"unsupported key: [\"a\"]"_s;
        QTest::newRow("fraction") << QJsonValue(1.5) << u"unsupported key: 1.5"_s;
    }
    void normalize_key_name_reads_json_values() {
        QFETCH(QJsonValue, input);
        QFETCH(QString, expected);
        QString result;
        const QString error = macro_rejection([&] { result = normalize_key_name(input); });
        // The expected column holds either a key or an error message. When the call raises, result
        // stays empty and the error is compared instead.
        QCOMPARE(error == u"<no error>" ? result : error, expected);
    }

    void is_modifier_key_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("expected");
        QTest::newRow("Ctrl") << u"Ctrl"_s << true;
        QTest::newRow("control") << u"control"_s << true;
        QTest::newRow("shift") << u"SHIFT"_s << true;
        QTest::newRow("alt") << u"alt"_s << true;
        QTest::newRow("meta") << u"meta"_s << true;
        QTest::newRow("letter") << u"a"_s << false;
        QTest::newRow("tab") << u"tab"_s << false;
        // Names that normalize_key_name would reject simply give false here, so callers need no
        // error handling for this question.
        QTest::newRow("unsupported") << u"banana"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void is_modifier_key() {
        QFETCH(QString, input);
        QFETCH(bool, expected);
        // The full qualification is required: inside the class, the test slot of the same name
        // hides the namespace function.
        QCOMPARE(nuvero::model::is_modifier_key(input), expected);
    }

    void normalize_key_group_orders_modifiers_data() {
        QTest::addColumn<QJsonValue>("input");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("text, modifiers reordered")
            << QJsonValue(u"shift + ctrl + s"_s) << QStringList{u"Ctrl"_s, u"Shift"_s, u"S"_s};
        QTest::newRow("list") << QJsonValue(QJsonArray{u"s"_s, u"alt"_s, u"control"_s})
                              << QStringList{u"Ctrl"_s, u"Alt"_s, u"S"_s};
        // Modifiers follow the fixed order Ctrl, Shift, Alt, Win, whatever order they were given
        // in.
        QTest::newRow("all modifiers") << QJsonValue(u"win+alt+shift+ctrl+del"_s)
                                       << QStringList{u"Ctrl"_s, u"Shift"_s, u"Alt"_s, u"Win"_s, u"Delete"_s};
        // Only modifiers move. B stays ahead of A because the remaining keys are not sorted.
        QTest::newRow("other keys keep their order")
            << QJsonValue(u"b+Ctrl+a"_s) << QStringList{u"Ctrl"_s, u"B"_s, u"A"_s};
        // Five keys is the largest group accepted; the rejection table starts at six.
        QTest::newRow("five keys") << QJsonValue(u"a+b+c+d+e"_s)
                                   << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s};
        QTest::newRow("single modifier") << QJsonValue(QJsonArray{u"Ctrl"_s}) << QStringList{u"Ctrl"_s};
        QTest::newRow("numbers in a list")
            << QJsonValue(QJsonArray{u"ctrl"_s, 1}) << QStringList{u"Ctrl"_s, u"1"_s};
    }
    void normalize_key_group_orders_modifiers() {
        QFETCH(QJsonValue, input);
        QFETCH(QStringList, expected);
        QCOMPARE(normalize_key_group(input), expected);
        // Normalizing the result again must change nothing, so code may normalize a group that has
        // already been through it.
        QCOMPARE(normalize_key_group(expected), expected);
    }

    void normalize_key_group_rejects_data() {
        QTest::addColumn<QJsonValue>("input");
        QTest::addColumn<QString>("message");
        QTest::newRow("same key twice") << QJsonValue(u"Ctrl+ctrl"_s) << u"duplicate key"_s;
        // Duplicates are judged after names are normalized: "ctrl" and "control" both become Ctrl,
        // so the second one is a repeat.
        QTest::newRow("alias of a key given") << QJsonValue(u"ctrl+control"_s) << u"duplicate key"_s;
        QTest::newRow("letter in two cases") << QJsonValue(QJsonArray{u"a"_s, u"A"_s}) << u"duplicate key"_s;
        // Modifiers count towards the limit: Ctrl plus five letters makes six.
        QTest::newRow("six keys") << QJsonValue(u"ctrl+a+b+c+d+e"_s) << u"too many keys"_s;
        // This input breaks two rules, with six entries and "a" given twice. The expected message
        // fixes the order: the duplicate check comes before the size check.
        QTest::newRow("duplicate found before the count")
            << QJsonValue(u"a+b+c+d+e+a"_s) << u"duplicate key"_s;
        QTest::newRow("empty list") << QJsonValue(QJsonArray{}) << u"empty key group"_s;
        // Splitting at the plus leaves an empty last name, which is an error and is not silently
        // dropped.
        QTest::newRow("trailing plus") << QJsonValue(u"Ctrl+"_s) << u"empty key"_s;
        QTest::newRow("bad name") << QJsonValue(u"Ctrl+F13"_s) << u"unsupported key: F13"_s;
        // A bare number is refused here, although normalize_key_name and parse_key_group_value
        // both accept 5 as the text "5".
        QTest::newRow("number") << QJsonValue(5) << u"key group must be a list"_s;
        QTest::newRow("object") << QJsonValue(QJsonObject{}) << u"key group must be a list"_s;
        QTest::newRow("null") << QJsonValue() << u"key group must be a list"_s;
    }
    void normalize_key_group_rejects() {
        QFETCH(QJsonValue, input);
        QFETCH(QString, message);
        QCOMPARE(macro_rejection([&] { normalize_key_group(input); }), message);
    }

    void serialize_key_group_writes_canonical_text_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("expected");
        // The text is compared exactly, so field order, the lack of spaces and the modifier-first
        // key order are all part of the stored format.
        QTest::newRow("ctrl s")
            << QStringList{u"s"_s, u"ctrl"_s}
            << uR"({"schema":"nuvero.keyboard_shortcut.v1","type":"keys","keys":["Ctrl","S"]})"_s;
        QTest::newRow("named keys")
            << QStringList{u"page up"_s, u"alt"_s}
            << uR"({"schema":"nuvero.keyboard_shortcut.v1","type":"keys","keys":["Alt","Page Up"]})"_s;
        // The key is upper-cased before it is written, so "ç" (00e7) is stored as the escape for
        // "Ç" (00c7), with lower-case hex digits.
        QTest::newRow("non-ASCII escaped")
            << QStringList{u"ç"_s}
            << u"{\"schema\":\"nuvero.keyboard_shortcut.v1\",\"type\":\"keys\",\"keys\":[\"\\u00c7\"]}"_s;
        // Escapes work per UTF-16 unit, so one character outside the basic plane becomes two
        // escapes.
        QTest::newRow("astral as surrogate pair")
            << QStringList{u"😀"_s}
            << u"{\"schema\":\"nuvero.keyboard_shortcut.v1\",\"type\":\"keys\",\"keys\":[\"\\ud83d\\ude00\"]}"_s;
        QTest::newRow("quote and backslash")
            << QStringList{u"\""_s, u"\\"_s}
            << u"{\"schema\":\"nuvero.keyboard_shortcut.v1\",\"type\":\"keys\",\"keys\":[\"\\\"\",\"\\\\\"]}"_s;
    }
    void serialize_key_group_writes_canonical_text() {
        QFETCH(QStringList, keys);
        QFETCH(QString, expected);
        const QString text = serialize_key_group(keys);
        QCOMPARE(text, expected);
        // The text is plain ASCII JSON that reads back to the same keys.
        for (const QChar c : text) QVERIFY(c.unicode() < 0x80);
        QJsonParseError error{};
        // Qt's own parser reads the text first, so a mistake shared by the writer and
        // parse_key_group_value cannot hide invalid JSON.
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(document.object().value(u"keys"_s).toArray().toVariantList().size(), keys.size());
        // The rows list keys in arbitrary order and spelling, so the value read back is compared
        // with the normalized group, not with keys itself.
        QCOMPARE(parse_key_group_value(text), normalize_key_group(keys));
    }

    void parse_key_group_value_reads_stored_text_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("canonical")
            << uR"({"schema":"nuvero.keyboard_shortcut.v1","type":"keys","keys":["Ctrl","S"]})"_s
            << QStringList{u"Ctrl"_s, u"S"_s};
        QTest::newRow("legacy plus text")
            << u"Ctrl+Shift+Esc"_s << QStringList{u"Ctrl"_s, u"Shift"_s, u"Esc"_s};
        QTest::newRow("legacy, padded") << u"  alt + f4  "_s << QStringList{u"Alt"_s, u"F4"_s};
        // The schema name does not decide acceptance; "type" does. An unknown or absent schema is
        // still read when the type is "keys".
        QTest::newRow("other schema, type keys")
            << uR"({"schema":"something.else.v9","type":"keys","keys":["c","ctrl"]})"_s
            << QStringList{u"Ctrl"_s, u"C"_s};
        QTest::newRow("no schema") << uR"({"type":"keys","keys":["tab"]})"_s << QStringList{u"Tab"_s};
        QTest::newRow("keys as plus text")
            << uR"({"type":"keys","keys":"win+d"})"_s << QStringList{u"Win"_s, u"D"_s};
        QTest::newRow("escaped non-ASCII")
            << u"{\"type\":\"keys\",\"keys\":[\"\\u00e9\"]}"_s << QStringList{u"É"_s};
        QTest::newRow("single key") << u"space"_s << QStringList{u"Space"_s};
    }
    void parse_key_group_value_reads_stored_text() {
        QFETCH(QString, stored);
        QFETCH(QStringList, expected);
        QCOMPARE(parse_key_group_value(stored), expected);
        QVERIFY(is_valid_key_group_value(stored));
        // Whatever form the value was stored in, its canonical text must equal the text written
        // directly from the expected keys.
        QCOMPARE(try_canonical_key_group(stored), std::optional<QString>(serialize_key_group(expected)));
    }

    void parse_key_group_value_rejects_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << u"empty key group"_s;
        QTest::newRow("blank") << u"  \n "_s << u"empty key group"_s;
        // Text opening with a brace is reported as bad JSON. It is not retried as plus-separated
        // names, which would produce an "unsupported key" message.
        QTest::newRow("broken JSON") << u"{\"type\":\"keys\","_s << u"invalid key group json"_s;
        QTest::newRow("trailing text after JSON")
            << uR"({"type":"keys","keys":["a"]} x)"_s << u"invalid key group json"_s;
        QTest::newRow("other type") << uR"({"type":"delay","keys":["a"]})"_s << u"invalid key group json"_s;
        QTest::newRow("no type") << uR"({"keys":["a"]})"_s << u"invalid key group json"_s;
        QTest::newRow("empty object") << u"{}"_s << u"invalid key group json"_s;
        // Absent and null "keys" both mean an empty group, while a number or object is a wrong
        // type and gets a different message.
        QTest::newRow("keys absent") << uR"({"type":"keys"})"_s << u"empty key group"_s;
        QTest::newRow("keys null") << uR"({"type":"keys","keys":null})"_s << u"empty key group"_s;
        QTest::newRow("keys a number") << uR"({"type":"keys","keys":3})"_s << u"key group must be a list"_s;
        QTest::newRow("keys an object") << uR"({"type":"keys","keys":{}})"_s << u"key group must be a list"_s;
        QTest::newRow("seven keys") << uR"({"type":"keys","keys":["a","b","c","d","e","f","g"]})"_s
                                    << u"too many keys"_s;
        QTest::newRow("legacy duplicate") << u"Ctrl+Control+S"_s << u"duplicate key"_s;
        // An element that cannot be a key name is quoted as compact JSON in the message.
        QTest::newRow("key of a wrong type")
            << uR"({"type":"keys","keys":[{"a":1}]})"_s << uR"(unsupported key: {"a":1})"_s;
    }
    void parse_key_group_value_rejects() {
        QFETCH(QString, stored);
        QFETCH(QString, message);
        QCOMPARE(macro_rejection([&] { parse_key_group_value(stored); }), message);
        QVERIFY(!is_valid_key_group_value(stored));
        // The same bad value is reported in three ways: parse_key_group_value raises,
        // is_valid_key_group_value returns false and try_canonical_key_group returns nullopt. All
        // three must agree on each row.
        QCOMPARE(try_canonical_key_group(stored), std::nullopt);
    }

    void parse_key_group_value_reads_json_values_data() {
        QTest::addColumn<QJsonValue>("input");
        QTest::addColumn<QString>("expected");  // display text, or the rejection
        QTest::newRow("object") << QJsonValue(QJsonObject{{u"type"_s, u"keys"_s},
                                                          {u"keys"_s, QJsonArray{u"s"_s, u"shift"_s}}})
                                << u"Shift + S"_s;
        QTest::newRow("object of another type")
            << QJsonValue(QJsonObject{{u"type"_s, u"delay"_s}}) << u"invalid key group json"_s;
        QTest::newRow("list") << QJsonValue(QJsonArray{u"alt"_s, u"tab"_s}) << u"Alt + Tab"_s;
        QTest::newRow("text") << QJsonValue(u"ctrl+shift+esc"_s) << u"Ctrl + Shift + Esc"_s;
        // The number is read as legacy text, giving a group with the single key "5".
        QTest::newRow("number as text") << QJsonValue(5) << u"5"_s;
        QTest::newRow("null") << QJsonValue() << u"empty key group"_s;
        QTest::newRow("boolean") << QJsonValue(false) << u"unsupported key: false"_s;
    }
    void parse_key_group_value_reads_json_values() {
        QFETCH(QJsonValue, input);
        QFETCH(QString, expected);
        QString shown;
        const QString error = macro_rejection([&] { shown = display_key_group_value(input); });
        QCOMPARE(error == u"<no error>" ? shown : error, expected);
        // Validity must match whether display succeeded, so a value reported valid can also be
        // shown.
        QCOMPARE(is_valid_key_group_value(input), error == u"<no error>");
    }

    void normalize_key_group_value_turns_legacy_text_into_json() {
        const QString canonical = normalize_key_group_value(u"shift+ctrl+s"_s);
        QCOMPARE(canonical,
                 uR"({"schema":"nuvero.keyboard_shortcut.v1","type":"keys","keys":["Ctrl","Shift","S"]})"_s);
        // Canonical text passes through unchanged, so saving a value again does not alter it.
        QCOMPARE(normalize_key_group_value(canonical), canonical);
        QCOMPARE(display_key_group_value(u"shift + ctrl + s"_s), u"Ctrl + Shift + S"_s);
        QCOMPARE(display_key_group_value(canonical), u"Ctrl + Shift + S"_s);
    }

    void canonical_key_group_text_accepts_every_form_data() {
        QTest::addColumn<QJsonValue>("input");
        // Order and alias differ from the other rows on purpose: all four forms must produce
        // identical text.
        QTest::newRow("list of names") << QJsonValue(QJsonArray{u"S"_s, u"Control"_s});
        QTest::newRow("legacy text") << QJsonValue(u"ctrl + s"_s);
        QTest::newRow("JSON text") << QJsonValue(uR"({"type":"keys","keys":["ctrl","s"]})"_s);
        QTest::newRow("object") << QJsonValue(QJsonObject{{u"schema"_s, KEY_GROUP_SCHEMA.toString()},
                                                          {u"type"_s, u"keys"_s},
                                                          {u"keys"_s, QJsonArray{u"Ctrl"_s, u"S"_s}}});
    }
    void canonical_key_group_text_accepts_every_form() {
        QFETCH(QJsonValue, input);
        QCOMPARE(canonical_key_group_text(input),
                 uR"({"schema":"nuvero.keyboard_shortcut.v1","type":"keys","keys":["Ctrl","S"]})"_s);
    }

    void canonical_key_group_text_raises_a_validation_error() {
        // Callers catch the general kind; the macro editor matches on the text.
        try {
            // Six different keys are used, so the duplicate check passes and the size limit is
            // what raises.
            canonical_key_group_text(QJsonValue(u"a+b+c+d+e+f"_s));
            QFAIL("six keys were accepted");
        } catch (const ValidationError& error) {
            QCOMPARE(error.message(), u"too many keys"_s);
            QVERIFY(dynamic_cast<const MacroValidationError*>(&error) != nullptr);
        }
    }

    void hostile_values_are_refused_without_crashing_data() {
        QTest::addColumn<QString>("stored");
        // The brackets are never closed, so this is invalid JSON. A reader that recursed once per
        // bracket without a limit could run out of stack.
        QTest::newRow("deeply nested JSON")
            << (u"{\"type\":\"keys\",\"keys\":"_s + QString(100000, u'[') + u"}"_s);
        // 200000 copies of one key break both the duplicate and the size rule; the row also shows
        // that a very long list ends in a normal refusal.
        QTest::newRow("many keys") << QStringList(QList<QString>(200000, u"a"_s)).join(u'+');
        // 1 << 20 gives 1048576 characters with no plus among them, so the whole text is one
        // unknown name.
        QTest::newRow("one huge name") << QString(1 << 20, u'x');
        // The _s literal keeps its full length, so the NUL survives as the second key name and is
        // refused like other control characters.
        QTest::newRow("NUL inside") << u"Ctrl+\u0000"_s;
        // Half of a surrogate pair is not a character and has no valid UTF-8 form, so it cannot be
        // stored as a key.
        QTest::newRow("lone surrogate") << QString(QChar(0xd800));
    }
    void hostile_values_are_refused_without_crashing() {
        QFETCH(QString, stored);
        // Only the refusal is checked, not the message, since the rows fail for different reasons.
        QCOMPARE(try_canonical_key_group(stored), std::nullopt);
        QVERIFY(!is_valid_key_group_value(stored));
    }
};

// This main creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestKeyGroup)
#include "test_key_group.moc"
