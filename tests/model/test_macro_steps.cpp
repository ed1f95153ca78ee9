// Macro steps: delays, step records, conversions to and from actions, display texts and list editing.

#include "keys_test_support.h"
#include "model/macro_editing.h"
#include "model/macro_steps.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace nuvero::model;
using nuvero::model::testing::macro_rejection;

namespace nuvero::model {
// Readable failure output for QCOMPARE.
char* toString(const MacroStep& step) {
    // The number is printed for delay steps and the comma-joined key names for other types, so
    // `delay(300)` reads "delay 300" and `keys({"Ctrl","C"})` reads "keys Ctrl,C". A step of an
    // unknown type takes the key branch.
    const QString text =
        step.type + u' ' + (step.is_delay_step() ? QString::number(step.milliseconds) : step.keys.join(u','));
    // Qt Test frees the returned text with `delete[]`, so it has to be a `qstrdup` copy. A pointer
    // into the temporary byte array would dangle as soon as the function returns.
    return qstrdup(text.toUtf8().constData());
}
// QCOMPARE finds this overload by argument-dependent lookup, which is why it sits in the namespace
// of `Action` and not in the anonymous one below.
char* toString(const Action& action) {
    // A missing value prints as "<null>", so a failure message tells it apart from an empty text.
    const QString text = action.type + u'=' + action.value.value_or(u"<null>"_s);
    return qstrdup(text.toUtf8().constData());
}
}  // namespace nuvero::model

// Makes the type known to Qt's meta-type system, through which the data tables store and fetch
// their columns. The macro specialises a template of the global namespace, so it stands outside
// `nuvero::model` and takes the fully qualified name.
Q_DECLARE_METATYPE(nuvero::model::MacroStep)
Q_DECLARE_METATYPE(nuvero::model::Action)

namespace {

// Compared as plain text, so member order and the absence of spaces count, not just the JSON
// content. It serves both as expected output when steps are written and as input when stored
// actions are read.
const QString canonical_ctrl_c =
    uR"({"schema":"nuvero.keyboard_shortcut.v1","type":"keys","keys":["Ctrl","C"]})"_s;

// Stores the names exactly as given, without sorting or respelling them. The same helper can
// therefore build raw input such as {"c", "ctrl"} and the expected result {"Ctrl", "C"}.
MacroStep keys(const QStringList& names) {
    return MacroStep{u"keys"_s, names, 0};
}

// Applies no range check, so tests can build a bad step such as `delay(0)` and watch the model
// reject it.
MacroStep delay(int milliseconds) {
    return MacroStep{u"delay"_s, {}, milliseconds};
}

// Passing `std::nullopt` gives an action without a value, which the reading tests need as a case
// separate from blank text.
Action action(const QString& type, const std::optional<QString>& value) {
    Action result;
    result.type = type;
    result.value = value;
    return result;
}

}  // namespace

// Qt Test runs the private slots in turn, and a slot with a `_data` partner runs once per row of
// that table. Several slots share their name with the model function they test. The member name
// hides the free function inside the class, so those calls are written with the full
// `nuvero::model::` prefix.
class TestMacroSteps : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that `init()` and `cleanup()` can replace it between tests, keeping one
    // run's data home from reaching the next.
    std::unique_ptr<testing::FreshDataHome> data_home_;

private Q_SLOTS:
    // Runs before each test function and again before each row of a data table. When the QVERIFY
    // fails, Qt Test does not go on to run the test body.
    void init() {
        data_home_ = std::make_unique<testing::FreshDataHome>();
        QVERIFY(data_home_->is_valid());
    }
    // Destroys the old data home before the next `init()` builds one. Leaving this to the
    // assignment in `init()` would let both exist for a moment, since the new object is built
    // before the old one is released.
    void cleanup() { data_home_.reset(); }

    // Delays may be JSON numbers or text and must be whole numbers from 1 to 60000, both ends
    // included. Two rejections are kept apart: "invalid delay" for input that is not a whole
    // number, "delay out of range" for a whole number outside the bounds.
    void validate_delay_ms_data() {
        QTest::addColumn<QJsonValue>("input");
        QTest::addColumn<QString>("expected");  // the milliseconds, or the rejection
        QTest::newRow("number") << QJsonValue(500) << u"500"_s;
        QTest::newRow("text") << QJsonValue(u"500"_s) << u"500"_s;
        QTest::newRow("text with spaces") << QJsonValue(u"  500 \n"_s) << u"500"_s;
        QTest::newRow("leading plus") << QJsonValue(u"+25"_s) << u"25"_s;
        QTest::newRow("leading zeros") << QJsonValue(u"0007"_s) << u"7"_s;
        QTest::newRow("lower bound") << QJsonValue(1) << u"1"_s;
        QTest::newRow("upper bound") << QJsonValue(u"60000"_s) << u"60000"_s;
        // JSON has a single number type, so what counts is whether a fraction is present: 250.0
        // passes as 250, while 2.5 further down is invalid.
        QTest::newRow("whole number written as decimal") << QJsonValue(250.0) << u"250"_s;
        QTest::newRow("zero") << QJsonValue(0) << u"delay out of range"_s;
        QTest::newRow("above the limit") << QJsonValue(u"60001"_s) << u"delay out of range"_s;
        QTest::newRow("negative") << QJsonValue(u"-1"_s) << u"delay out of range"_s;
        // These digits overflow even a 64-bit integer, yet they still form a whole number. The
        // answer must be the range message, so a failed integer conversion alone cannot be taken
        // to mean "invalid delay".
        QTest::newRow("huge text") << QJsonValue(u"99999999999999999999999"_s) << u"delay out of range"_s;
        // A double holds this value but no built-in integer type does, so the range has to be
        // tested before converting; an out-of-range conversion is undefined behaviour in C++.
        QTest::newRow("huge number") << QJsonValue(1e300) << u"delay out of range"_s;
        QTest::newRow("long run of ones")
            << QJsonValue(u"1111111111111111111111111"_s) << u"delay out of range"_s;
        QTest::newRow("long negative")
            << QJsonValue(u"-99999999999999999999999"_s) << u"delay out of range"_s;
        // 2.5 lies between 1 and 60000, so this row shows that a fraction is refused for its form
        // and is neither rounded nor cut to 2.
        QTest::newRow("fraction") << QJsonValue(2.5) << u"invalid delay"_s;
        QTest::newRow("fraction text") << QJsonValue(u"2.5"_s) << u"invalid delay"_s;
        QTest::newRow("letters") << QJsonValue(u"10ms"_s) << u"invalid delay"_s;
        QTest::newRow("blank") << QJsonValue(u"  "_s) << u"invalid delay"_s;
        QTest::newRow("sign only") << QJsonValue(u"+"_s) << u"invalid delay"_s;
        // A boolean is not read as 1, although that would be inside the range.
        QTest::newRow("boolean") << QJsonValue(true) << u"invalid delay"_s;
        QTest::newRow("null") << QJsonValue() << u"invalid delay"_s;
        QTest::newRow("list") << QJsonValue(QJsonArray{5}) << u"invalid delay"_s;
    }
    void validate_delay_ms() {
        QFETCH(QJsonValue, input);
        QFETCH(QString, expected);
        int milliseconds = 0;
        const QString error =
            macro_rejection([&] { milliseconds = nuvero::model::validate_delay_ms(input); });
        // Folds both outcomes into one text so that a single column can hold either. On a
        // rejection `milliseconds` is still 0, and the message is compared instead.
        QCOMPARE(error == u"<no error>" ? QString::number(milliseconds) : error, expected);
    }

    // The rows cover both spellings of a key group, a list and a text joined by plus signs, and
    // both spellings of a delay.
    void normalize_step_reads_records_data() {
        QTest::addColumn<QJsonValue>("input");
        QTest::addColumn<MacroStep>("expected");
        // The keys arrive as "c", "ctrl" and come out as "Ctrl", "C": names get their standard
        // spelling and the modifier moves to the front.
        QTest::newRow("key step") << QJsonValue(QJsonObject{{u"type"_s, u"keys"_s},
                                                            {u"keys"_s, QJsonArray{u"c"_s, u"ctrl"_s}}})
                                  << keys({u"Ctrl"_s, u"C"_s});
        QTest::newRow("key step from text")
            << QJsonValue(QJsonObject{{u"type"_s, u"keys"_s}, {u"keys"_s, u"alt+f4"_s}})
            << keys({u"Alt"_s, u"F4"_s});
        QTest::newRow("delay step") << QJsonValue(
                                           QJsonObject{{u"type"_s, u"delay"_s}, {u"milliseconds"_s, 250}})
                                    << delay(250);
        QTest::newRow("delay as text")
            << QJsonValue(QJsonObject{{u"type"_s, u"delay"_s}, {u"milliseconds"_s, u" 80 "_s}}) << delay(80);
    }
    void normalize_step_reads_records() {
        QFETCH(QJsonValue, input);
        QFETCH(MacroStep, expected);
        const MacroStep step = normalize_step(input);
        QCOMPARE(step, expected);
        // Writes the normalised step to JSON and reads it again. The result must not change, so
        // saving and loading a step repeatedly is stable.
        QCOMPARE(normalize_step(QJsonValue(step_to_json(step))), expected);
    }

    // The checks run from the outside in: the record must be an object, then its type must be
    // known, and then the keys or the delay are judged. The message therefore names the outermost
    // problem.
    void normalize_step_rejects_data() {
        QTest::addColumn<QJsonValue>("input");
        QTest::addColumn<QString>("message");
        QTest::newRow("text") << QJsonValue(u"ctrl+c"_s) << u"invalid step"_s;
        QTest::newRow("list") << QJsonValue(QJsonArray{}) << u"invalid step"_s;
        QTest::newRow("null") << QJsonValue() << u"invalid step"_s;
        QTest::newRow("no type") << QJsonValue(QJsonObject{{u"keys"_s, u"a"_s}}) << u"unknown step type"_s;
        QTest::newRow("other type") << QJsonValue(QJsonObject{{u"type"_s, u"click"_s}})
                                    << u"unknown step type"_s;
        // Step types are matched by exact case, unlike key names, where "ctrl" is accepted for
        // "Ctrl".
        QTest::newRow("type of wrong case")
            << QJsonValue(QJsonObject{{u"type"_s, u"Keys"_s}}) << u"unknown step type"_s;
        // An absent `keys` member is treated as an empty group, so it gets the same message as a
        // group without keys.
        QTest::newRow("keys missing")
            << QJsonValue(QJsonObject{{u"type"_s, u"keys"_s}}) << u"empty key group"_s;
        // Six keys exceed the limit of five; the "sixth key" row of the combining test meets the
        // same limit from a valid five-key step.
        QTest::newRow("too many keys")
            << QJsonValue(QJsonObject{{u"type"_s, u"keys"_s}, {u"keys"_s, u"a+b+c+d+e+f"_s}})
            << u"too many keys"_s;
        QTest::newRow("delay missing")
            << QJsonValue(QJsonObject{{u"type"_s, u"delay"_s}}) << u"invalid delay"_s;
        QTest::newRow("delay too long")
            << QJsonValue(QJsonObject{{u"type"_s, u"delay"_s}, {u"milliseconds"_s, 60001}})
            << u"delay out of range"_s;
    }
    void normalize_step_rejects() {
        QFETCH(QJsonValue, input);
        QFETCH(QString, message);
        QCOMPARE(macro_rejection([&] { normalize_step(input); }), message);
    }

    // A macro needs at least one step, and at least one of its steps must press keys. The two
    // conditions have separate messages, so an empty list is not reported as lacking a key step.
    void validate_steps_data() {
        QTest::addColumn<QList<MacroStep>>("steps");
        QTest::addColumn<QString>("expected");  // display texts joined by " | ", or the rejection
        QTest::newRow("empty") << QList<MacroStep>{} << u"empty macro"_s;
        QTest::newRow("one delay only") << QList<MacroStep>{delay(100)} << u"macro needs a key step"_s;
        QTest::newRow("delays only") << QList<MacroStep>{delay(100), delay(200)}
                                     << u"macro needs a key step"_s;
        // "s", "control" becomes "Ctrl + S": the alias is resolved and the modifier moved first.
        // The display call names no language here and the delay appears in Portuguese.
        QTest::newRow("normalised") << QList<MacroStep>{keys({u"s"_s, u"control"_s}), delay(100)}
                                    << u"Ctrl + S | Esperar 100 ms"_s;
        // One bad step rejects the whole list, even though the first step is valid.
        QTest::newRow("bad step inside")
            << QList<MacroStep>{keys({u"a"_s}), delay(0)} << u"delay out of range"_s;
        QTest::newRow("unknown type")
            << QList<MacroStep>{keys({u"a"_s}), MacroStep{u"mouse"_s, {}, 0}} << u"unknown step type"_s;
    }
    void validate_steps() {
        QFETCH(QList<MacroStep>, steps);
        QFETCH(QString, expected);
        QStringList shown;
        const QString error = macro_rejection([&] {
            // Validation finishes before the loop body first runs, so a rejection leaves `shown`
            // empty and no partial list can be mistaken for a result.
            for (const MacroStep& step : nuvero::model::validate_steps(steps))
                shown.append(nuvero::model::display_step(step));
        });
        QCOMPARE(error == u"<no error>" ? shown.join(u" | "_s) : error, expected);
    }

    // Actions come out in step order, with the delay stored as decimal text. The first group is
    // given as "c", "ctrl" but is written in canonical order, so normalising happens on the way to
    // the stored form.
    void actions_from_steps_writes_one_action_per_step() {
        const QList<Action> actions =
            actions_from_steps({keys({u"c"_s, u"ctrl"_s}), delay(300), keys({u"v"_s})});
        const QList<Action> expected{
            action(u"keyboard_shortcut"_s, canonical_ctrl_c),
            action(u"wait"_s, u"300"_s),
            action(u"keyboard_shortcut"_s,
                   uR"({"schema":"nuvero.keyboard_shortcut.v1","type":"keys","keys":["V"]})"_s),
        };
        QCOMPARE(actions, expected);
        // The conversion applies the rule for whole macros as well: a valid delay on its own is
        // still refused.
        QCOMPARE(macro_rejection([] { actions_from_steps({delay(5)}); }), u"macro needs a key step"_s);
    }

    // Reading accepts the JSON form and the older plain text form of a shortcut. Unrelated action
    // types are passed over, whereas a malformed shortcut or wait rejects the whole list.
    void steps_from_actions_reads_stored_actions_data() {
        QTest::addColumn<QList<Action>>("actions");
        QTest::addColumn<QString>("expected");  // display texts joined by " | ", or the rejection
        QTest::newRow("canonical and wait")
            << QList<Action>{action(u"keyboard_shortcut"_s, canonical_ctrl_c), action(u"wait"_s, u" 50 "_s)}
            << u"Ctrl + C | Esperar 50 ms"_s;
        QTest::newRow("legacy text") << QList<Action>{action(u"keyboard_shortcut"_s, u"shift+ctrl+s"_s)}
                                     << u"Ctrl + Shift + S"_s;
        QTest::newRow("other types skipped")
            << QList<Action>{action(u"open_url"_s, u"https://example.com"_s),
                             action(u"keyboard_shortcut"_s, u"alt+tab"_s), action(u"insert_text"_s, u"hi"_s)}
            << u"Alt + Tab"_s;
        // Unlike `validate_steps`, reading does not refuse an empty list. The joined text is
        // empty, which equals the null QString expected here because QString compares the two as
        // equal.
        QTest::newRow("no actions") << QList<Action>{} << QString();
        QTest::newRow("bad shortcut")
            << QList<Action>{action(u"keyboard_shortcut"_s, u"ctrl+ctrl"_s)} << u"duplicate key"_s;
        // A shortcut without a value fails as an empty key group and a wait without one as an
        // invalid delay. Neither is skipped like a foreign action type.
        QTest::newRow("shortcut without value")
            << QList<Action>{action(u"keyboard_shortcut"_s, std::nullopt)} << u"empty key group"_s;
        QTest::newRow("bad wait") << QList<Action>{action(u"wait"_s, u"soon"_s)} << u"invalid delay"_s;
        QTest::newRow("wait out of range")
            << QList<Action>{action(u"wait"_s, u"60001"_s)} << u"delay out of range"_s;
        QTest::newRow("wait without value")
            << QList<Action>{action(u"wait"_s, std::nullopt)} << u"invalid delay"_s;
    }
    void steps_from_actions_reads_stored_actions() {
        QFETCH(QList<Action>, actions);
        QFETCH(QString, expected);
        QStringList shown;
        const QString error = macro_rejection([&] {
            for (const MacroStep& step : steps_from_actions(actions))
                shown.append(nuvero::model::display_step(step));
        });
        QCOMPARE(error == u"<no error>" ? shown.join(u" | "_s) : error, expected);
    }

    void steps_survive_a_round_trip_through_actions() {
        // The steps are already in normal form, so the result can be compared directly with the
        // input. They include both delay bounds, 1 and 60000, and a non-ASCII key that must
        // survive the JSON text.
        const QList<MacroStep> steps{keys({u"Ctrl"_s, u"Shift"_s, u"Esc"_s}), delay(1), keys({u"É"_s}),
                                     delay(60000)};
        QCOMPARE(steps_from_actions(actions_from_steps(steps)), steps);
    }

    void display_step_data() {
        QTest::addColumn<MacroStep>("step");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        // The raw order is shift, ctrl, s, so displaying a step also puts the modifiers in order
        // and needs no earlier call to normalise it.
        QTest::newRow("keys") << keys({u"shift"_s, u"ctrl"_s, u"s"_s}) << u"pt-BR"_s << u"Ctrl + Shift + S"_s;
        QTest::newRow("keys in English") << keys({u"alt"_s, u"f4"_s}) << u"en"_s << u"Alt + F4"_s;
        QTest::newRow("delay") << delay(500) << u"pt-BR"_s << u"Esperar 500 ms"_s;
        QTest::newRow("delay in English") << delay(500) << u"en"_s << u"Wait 500 ms"_s;
    }
    void display_step() {
        QFETCH(MacroStep, step);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QCOMPARE(nuvero::model::display_step(step, language), expected);
    }

    // A macro of one key step is named after that step's display text. With two or more steps a
    // generic name in the chosen language is used, even when just one of them presses keys.
    void default_macro_name_data() {
        QTest::addColumn<QList<MacroStep>>("steps");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("single key step")
            << QList<MacroStep>{keys({u"c"_s, u"ctrl"_s})} << u"pt-BR"_s << u"Ctrl + C"_s;
        QTest::newRow("two steps") << QList<MacroStep>{keys({u"ctrl"_s, u"c"_s}), keys({u"ctrl"_s, u"v"_s})}
                                   << u"pt-BR"_s << u"Atalho / Macro"_s;
        QTest::newRow("two steps in English")
            << QList<MacroStep>{keys({u"a"_s}), delay(10)} << u"en"_s << u"Shortcut / Macro"_s;
        // The steps are validated before a name is chosen, so a lone delay raises an error and
        // does not become "Wait 10 ms".
        QTest::newRow("delay only") << QList<MacroStep>{delay(10)} << u"en"_s << u"macro needs a key step"_s;
    }
    void default_macro_name() {
        QFETCH(QList<MacroStep>, steps);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QString name;
        const QString error =
            macro_rejection([&] { name = nuvero::model::default_macro_name(steps, language); });
        QCOMPARE(error == u"<no error>" ? name : error, expected);
    }

    void replace_and_delete_step() {
        const QList<MacroStep> steps{keys({u"A"_s}), delay(10), keys({u"B"_s})};
        // The replacement is normalised on its way in, from "s", "ctrl" to "Ctrl", "S". The
        // expected list is wrapped in parentheses because the preprocessor would otherwise split
        // the macro arguments at the commas inside the braces.
        QCOMPARE(replace_step(steps, 1, keys({u"s"_s, u"ctrl"_s})),
                 (QList<MacroStep>{keys({u"A"_s}), keys({u"Ctrl"_s, u"S"_s}), keys({u"B"_s})}));
        // Index 3 is one past the end of three steps. It leaves the list unchanged and does not
        // append, and a negative index is treated the same way.
        QCOMPARE(replace_step(steps, 3, delay(5)), steps);
        QCOMPARE(replace_step(steps, -1, delay(5)), steps);
        // With an index that exists, the new step is validated, and a bad one raises an error
        // where a bad index would have been ignored.
        QCOMPARE(macro_rejection([&] { replace_step(steps, 0, delay(0)); }), u"delay out of range"_s);
        QCOMPARE(delete_step(steps, 0), (QList<MacroStep>{delay(10), keys({u"B"_s})}));
        QCOMPARE(delete_step(steps, 2), (QList<MacroStep>{keys({u"A"_s}), delay(10)}));
        QCOMPARE(delete_step(steps, 7), steps);
        QCOMPARE(steps.size(), 3);
    }

    void move_step_data() {
        // Row values must have exactly the column's type, since Qt Test checks this at run time.
        // That is why the indexes below are written as `qsizetype(0)` and not as a plain 0.
        QTest::addColumn<qsizetype>("index");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("expected");
        // Moving past either end leaves the order alone; the list does not wrap around.
        QTest::newRow("first up") << qsizetype(0) << -1 << u"A B C"_s;
        QTest::newRow("last down") << qsizetype(2) << 1 << u"A B C"_s;
        QTest::newRow("first down") << qsizetype(0) << 1 << u"B A C"_s;
        QTest::newRow("last up") << qsizetype(2) << -1 << u"A C B"_s;
        QTest::newRow("middle up") << qsizetype(1) << -1 << u"B A C"_s;
        QTest::newRow("index outside") << qsizetype(5) << -1 << u"A B C"_s;
        // From -1, one step down would land on the valid index 0. The starting index therefore has
        // to be checked as well as the target.
        QTest::newRow("negative index") << qsizetype(-1) << 1 << u"A B C"_s;
        // Index 0 plus 2 would reach the existing step C, so this row proves that the direction
        // itself is limited to -1 and 1.
        QTest::newRow("direction of two") << qsizetype(0) << 2 << u"A B C"_s;
        QTest::newRow("direction of zero") << qsizetype(1) << 0 << u"A B C"_s;
    }
    void move_step() {
        QFETCH(qsizetype, index);
        QFETCH(int, direction);
        QFETCH(QString, expected);
        const QList<MacroStep> steps{keys({u"A"_s}), keys({u"B"_s}), keys({u"C"_s})};
        QStringList order;
        for (const MacroStep& step : nuvero::model::move_step(steps, index, direction))
            order.append(step.keys.join(u'+'));
        QCOMPARE(order.join(u' '), expected);
    }

    // Pressing a selected modifier removes it, and pressing another adds it. Matching works on the
    // standard name, so "control" removes "Ctrl" and "SHIFT" removes "Shift".
    void toggle_modifier_selection_data() {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");  // the selection joined by ",", or the rejection
        QTest::newRow("add to empty") << QStringList{} << u"ctrl"_s << u"Ctrl"_s;
        QTest::newRow("remove by alias") << QStringList{u"Ctrl"_s} << u"control"_s << QString();
        // The result follows a fixed order and not the order of pressing: Win, Ctrl plus shift
        // gives Ctrl, Shift, Win.
        QTest::newRow("kept in fixed order")
            << QStringList{u"Win"_s, u"Ctrl"_s} << u"shift"_s << u"Ctrl,Shift,Win"_s;
        QTest::newRow("remove the middle")
            << QStringList{u"Ctrl"_s, u"Alt"_s, u"Shift"_s} << u"SHIFT"_s << u"Ctrl,Alt"_s;
        // A known key that is no modifier and a name that is not a key at all give different
        // messages; the second one repeats the text that was passed in.
        QTest::newRow("not a modifier") << QStringList{u"Ctrl"_s} << u"a"_s << u"key is not a modifier"_s;
        QTest::newRow("unsupported") << QStringList{} << u"banana"_s << u"unsupported key: banana"_s;
    }
    void toggle_modifier_selection() {
        QFETCH(QStringList, selected);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QStringList result;
        const QString error =
            macro_rejection([&] { result = nuvero::model::toggle_modifier_selection(selected, key); });
        QCOMPARE(error == u"<no error>" ? result.join(u',') : error, expected);
    }

    void build_virtual_key_step_puts_modifiers_first() {
        QCOMPARE(build_virtual_key_step({u"Shift"_s, u"Ctrl"_s}, u"t"_s),
                 keys({u"Ctrl"_s, u"Shift"_s, u"T"_s}));
        QCOMPARE(build_virtual_key_step({}, u"enter"_s), keys({u"Enter"_s}));
        // "control" resolves to the already selected "Ctrl", so duplicates are found after aliases
        // are resolved, not by comparing the raw texts.
        QCOMPARE(macro_rejection([] { build_virtual_key_step({u"Ctrl"_s}, u"control"_s); }),
                 u"duplicate key"_s);
    }

    void virtual_press_of_a_modifier_then_a_combining_key() {
        // With nothing selected, a modifier press becomes a step of its own and does not enter the
        // selection.
        const VirtualKeyPressResult first = apply_virtual_key_press({}, {}, u"ctrl"_s);
        QCOMPARE(first.steps, (QList<MacroStep>{keys({u"Ctrl"_s})}));
        QVERIFY(first.step_changed);
        QVERIFY(first.selected_modifiers.isEmpty());

        // The last two arguments are the step to replace, here none, and the combining flag. With
        // the flag set, the C joins the step from the first press, so there is still one step
        // afterwards.
        const VirtualKeyPressResult second =
            apply_virtual_key_press(first.steps, {}, u"c"_s, std::nullopt, true);
        QCOMPARE(second.steps, (QList<MacroStep>{keys({u"Ctrl"_s, u"C"_s})}));
        QVERIFY(second.step_changed);
    }

    void virtual_press_of_a_modifier_with_a_selection_only_toggles() {
        const QList<MacroStep> steps{keys({u"A"_s})};
        // Once a selection exists, a modifier press changes that selection and leaves the steps
        // alone. Ctrl plus "alt" gives Ctrl, Alt, and the later press of "Control" takes Ctrl out
        // again through its alias.
        const VirtualKeyPressResult added = apply_virtual_key_press(steps, {u"Ctrl"_s}, u"alt"_s);
        QCOMPARE(added.steps, steps);
        QCOMPARE(added.selected_modifiers, (QStringList{u"Ctrl"_s, u"Alt"_s}));
        QVERIFY(!added.step_changed);

        const VirtualKeyPressResult removed =
            apply_virtual_key_press(steps, {u"Ctrl"_s, u"Alt"_s}, u"Control"_s);
        QCOMPARE(removed.selected_modifiers, QStringList{u"Alt"_s});
        QCOMPARE(removed.steps, steps);
        QVERIFY(!removed.step_changed);
    }

    void virtual_press_creates_or_replaces_a_step_data() {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("replace_index");  // -1: none
        QTest::addColumn<QString>("expected");
        QTest::newRow("append with selection") << QStringList{u"Ctrl"_s, u"Shift"_s} << u"s"_s << -1
                                               << u"A | Esperar 10 ms | Ctrl + Shift + S"_s;
        // Index 1 holds the delay. The new key step takes its place, so the result has two steps,
        // not three.
        QTest::newRow("replace a delay") << QStringList{u"Alt"_s} << u"f4"_s << 1 << u"A | Alt + F4"_s;
        // An index outside the list falls back to appending. `replace_step` ignores such an index,
        // and a combining press rejects it.
        QTest::newRow("replace index outside appends")
            << QStringList{} << u"tab"_s << 9 << u"A | Esperar 10 ms | Tab"_s;
    }
    void virtual_press_creates_or_replaces_a_step() {
        QFETCH(QStringList, selected);
        QFETCH(QString, key);
        QFETCH(int, replace_index);
        QFETCH(QString, expected);
        const QList<MacroStep> steps{keys({u"A"_s}), delay(10)};
        // The table keeps a plain `int`, so a negative number stands for "no index" and is turned
        // into `std::nullopt` before the call.
        const auto result = apply_virtual_key_press(
            steps, selected, key, replace_index < 0 ? std::nullopt : std::optional<qsizetype>(replace_index));
        QStringList shown;
        for (const MacroStep& step : result.steps) shown.append(nuvero::model::display_step(step));
        QCOMPARE(shown.join(u" | "_s), expected);
        QVERIFY(result.step_changed);
        // The selected modifiers are used up by the step they went into, so the next press starts
        // without them.
        QVERIFY(result.selected_modifiers.isEmpty());
    }

    void virtual_combining_press_data() {
        QTest::addColumn<QList<MacroStep>>("steps");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("replace_index");  // -1: none
        QTest::addColumn<QString>("expected");   // display of the steps, or the rejection
        // Alt is selected but does not appear in "Ctrl + V": a combining press adds just the
        // pressed key to the step. The selection is still cleared afterwards.
        QTest::newRow("extends the last step") << QList<MacroStep>{keys({u"A"_s}), keys({u"Ctrl"_s})}
                                               << QStringList{u"Alt"_s} << u"v"_s << -1 << u"A | Ctrl + V"_s;
        // An explicit index overrides the default of extending the last step. The added Shift goes
        // in front of the A, so the group is put in order again after the key is added.
        QTest::newRow("extends the chosen step") << QList<MacroStep>{keys({u"A"_s}), keys({u"B"_s})}
                                                 << QStringList{} << u"shift"_s << 0 << u"Shift + A | B"_s;
        QTest::newRow("no steps") << QList<MacroStep>{} << QStringList{} << u"a"_s << -1
                                  << u"no key step to combine"_s;
        // The search does not go back past the delay to the earlier key step; the last step itself
        // must hold keys.
        QTest::newRow("last step is a delay") << QList<MacroStep>{keys({u"A"_s}), delay(10)} << QStringList{}
                                              << u"b"_s << -1 << u"no key step to combine"_s;
        QTest::newRow("chosen step outside") << QList<MacroStep>{keys({u"A"_s})} << QStringList{} << u"b"_s
                                             << 4 << u"no key step to combine"_s;
        QTest::newRow("key already there") << QList<MacroStep>{keys({u"Ctrl"_s, u"A"_s})} << QStringList{}
                                           << u"control"_s << -1 << u"duplicate key"_s;
        QTest::newRow("sixth key") << QList<MacroStep>{keys({u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s})}
                                   << QStringList{} << u"f"_s << -1 << u"too many keys"_s;
    }
    void virtual_combining_press() {
        QFETCH(QList<MacroStep>, steps);
        QFETCH(QStringList, selected);
        QFETCH(QString, key);
        QFETCH(int, replace_index);
        QFETCH(QString, expected);
        VirtualKeyPressResult result;
        const QString error = macro_rejection([&] {
            result = apply_virtual_key_press(
                steps, selected, key,
                replace_index < 0 ? std::nullopt : std::optional<qsizetype>(replace_index), true);
        });
        // After a rejection `result` was never assigned, so the checks below would judge a default
        // object. If a row expects a rejection and none comes, the step text compared further down
        // will not match it.
        if (error != u"<no error>") {
            QCOMPARE(error, expected);
            return;
        }
        QStringList shown;
        for (const MacroStep& step : result.steps) shown.append(nuvero::model::display_step(step));
        QCOMPARE(shown.join(u" | "_s), expected);
        QVERIFY(result.step_changed);
        QVERIFY(result.selected_modifiers.isEmpty());
    }
};

// Starts the tests with a `QCoreApplication`, so they run without a display. The `.moc` include
// after it is needed because the `Q_OBJECT` class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestMacroSteps)
#include "test_macro_steps.moc"
