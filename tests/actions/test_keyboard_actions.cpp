// Typed text, key groups, macros and media keys against the recording keyboard: what reaches the desktop,
// in which order and with which holds and delays, and the results and log lines of every failure.

#include "actions/executor.h"
#include "actions/insert_text_action.h"
#include "actions/keyboard_shortcut_action.h"
#include "actions/media_keys.h"
#include "actions/result.h"
#include "actions_fixture.h"
#include "model/action_types.h"
#include "model/key_group.h"
#include "model/macro_steps.h"
#include "platform/fake/fake_keyboard.h"
#include "support/captured_log.h"

#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using nuvero::platform::FakeKeyboard;
using nuvero::shell::OrderedJson;
namespace actions = nuvero::actions;
namespace model = nuvero::model;
using actions::testing::action;
using actions::testing::ButtonBench;
using actions::testing::member_text;
using nuvero::testing::CapturedLog;

using std::chrono::milliseconds;

namespace {

using Behaviour = FakeKeyboard::Behaviour;

// An action environment whose keyboard and clock are the same recorder. Key events, typed text and
// waits therefore land in one list, and a test can check a pause relative to the keys around it.
struct Bench {
    std::shared_ptr<FakeKeyboard> keyboard = std::make_shared<FakeKeyboard>();
    actions::ActionEnvironment environment;

    Bench() {
        environment.keyboard = keyboard;
        // Waits go through the fake too, so each one is recorded as "wait:<ms>" and uses up one
        // scripted answer, just as a key event does.
        environment.sleep = keyboard->sleeper();
    }
    // Gives each event as short text such as "down:ctrl", "wait:40" or "type:abc". Attempts that
    // were refused or that threw are listed as well.
    QStringList events() const {
        QStringList described;
        for (const FakeKeyboard::Event& event : keyboard->events()) described.append(describe(event));
        return described;
    }
};

// Events beyond the end of the plan are accepted, so a plan needs to reach only as far as its last
// failure. An empty plan scripts nothing.
void script(FakeKeyboard& keyboard, const QString& plan) {
    // "accept,accept,fail" ...: one answer per event, in order.
    for (const QString& step : plan.split(u',', Qt::SkipEmptyParts)) {
        if (step == u"accept"_s) keyboard.script(Behaviour::Accept);
        if (step == u"fail"_s) keyboard.script(Behaviour::Fail, u"tecla recusada"_s);
        if (step == u"unavailable"_s)
            keyboard.script(Behaviour::Unavailable, u"Nenhuma tela X11 disponivel: DISPLAY nao definido"_s);
        if (step == u"throw"_s) keyboard.script(Behaviour::Throw, u"boom"_s);
    }
}

// Produces the stored JSON form of a key group, as opposed to the plain "Ctrl+S" text that other
// rows use.
QString key_group(const QStringList& keys) {
    return model::serialize_key_group(keys);
}

}  // namespace

// Most tests call one action directly with a local Bench and compare its result, the recorded
// events and the log. The two macro tests go further: they store a button, install the environment
// and run the whole button. Every test builds its own recorder, so scripted answers do not leak
// between rows.
class TestKeyboardActions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each line break, however written, must become exactly one carriage return, which is what the
    // keyboard types as Enter.
    void text_to_type_normalises_line_breaks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        // The pair counts as one break. Replacing each character on its own would press Enter
        // twice.
        QTest::newRow("crlf") << u"a\r\nb"_s << u"a\rb"_s;
        QTest::newRow("lone lf and cr") << u"a\nb\rc"_s << u"a\rb\rc"_s;
        QTest::newRow("two lone crs") << u"x\r\r"_s << u"x\r\r"_s;
        // Only CR followed by LF is a pair; in the reverse order each character is a break of its
        // own.
        QTest::newRow("lf cr is two breaks") << u"x\n\r"_s << u"x\r\r"_s;
        QTest::newRow("trailing lf") << u"fim\n"_s << u"fim\r"_s;
        // The length is given because fromUtf16 would otherwise stop at the NUL and the row would
        // test a plain "a".
        QTest::newRow("nul dropped") << QString::fromUtf16(u"a\0b", 3) << u"ab"_s;
        // This character is a surrogate pair in UTF-16, and a filter working on single units must
        // not split or drop it.
        QTest::newRow("outside the bmp kept whole") << u"\U0001F600!"_s << u"\U0001F600!"_s;
    }
    void text_to_type_normalises_line_breaks() {
        QFETCH(QString, text);
        QFETCH(QString, typed);
        QCOMPARE(actions::text_to_type(text), typed);
    }

    // The plan column feeds script(). In the error column "<null>" is how member_text shows a JSON
    // null, so it means that no error was reported.
    void insert_text_results_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("events");

        const QString accents = u"Olá, çaçá! €½ {}[]<>"_s;
        QTest::newRow("unicode typed as is") << accents << QString() << u"success"_s << u"Texto inserido"_s
                                             << u"<null>"_s << QStringList{u"type:"_s + accents};
        QTest::newRow("line breaks become enter")
            << u"a\r\nb\nc"_s << QString() << u"success"_s << u"Texto inserido"_s << u"<null>"_s
            << QStringList{u"type:a\rb\rc"_s};
        QTest::newRow("empty") << QString() << QString() << u"invalid"_s << u"Texto vazio"_s << u"<null>"_s
                               << QStringList{};
        // Line breaks, tabs and the ideographic space U+3000 count as blank too, so the text is
        // rejected before any Enter is typed.
        QTest::newRow("blank") << u" \t\r\n \u3000"_s << QString() << u"invalid"_s << u"Texto vazio"_s
                               << u"<null>"_s << QStringList{};
        // This row and the next fix both sides of the limit: 1000 characters are typed, 1001 are
        // rejected whole and not cut short.
        QTest::newRow("exactly 1000")
            << QString(1000, u'x') << QString() << u"success"_s << u"Texto inserido"_s << u"<null>"_s
            << QStringList{u"type:"_s + QString(1000, u'x')};
        QTest::newRow("1001") << QString(1001, u'x') << QString() << u"invalid"_s << u"Texto muito longo"_s
                              << u"<null>"_s << QStringList{};
        // 1000 characters outside the BMP are 2000 UTF-16 units but still within the limit.
        const QString faces = u"\U0001F600"_s.repeated(1000);
        QTest::newRow("1000 emoji") << faces << QString() << u"success"_s << u"Texto inserido"_s
                                    << u"<null>"_s << QStringList{u"type:"_s + faces};
        // One code point above the limit, or 2002 UTF-16 units. Paired with the row before, it
        // shows that code points are what is counted.
        QTest::newRow("1001 emoji") << faces + u"\U0001F600"_s << QString() << u"invalid"_s
                                    << u"Texto muito longo"_s << u"<null>"_s << QStringList{};
        QTest::newRow("refused") << u"abc"_s << u"fail"_s << u"failed"_s << u"Erro ao inserir texto"_s
                                 << u"tecla recusada"_s << QStringList{u"type:abc"_s};
        // An unreachable display has its own message, while "error" carries the text from the
        // backend. A refused key and a thrown exception share the general message.
        QTest::newRow("no x11 display")
            << u"abc"_s << u"unavailable"_s << u"failed"_s
            << u"Nenhuma tela X11 disponivel para digitar texto"_s
            << u"Nenhuma tela X11 disponivel: DISPLAY nao definido"_s << QStringList{u"type:abc"_s};
        QTest::newRow("backend throws") << u"abc"_s << u"throw"_s << u"failed"_s << u"Erro ao inserir texto"_s
                                        << u"boom"_s << QStringList{u"type:abc"_s};
    }
    void insert_text_results() {
        QFETCH(QString, value);
        QFETCH(QString, plan);
        QFETCH(QString, status);
        QFETCH(QString, message);
        QFETCH(QString, error);
        QFETCH(QStringList, events);
        Bench bench;
        script(*bench.keyboard, plan);
        // Created before the action so that its log line falls inside the capture.
        CapturedLog errors;
        const OrderedJson result = actions::execute_insert_text(value, bench.environment);
        QCOMPARE(member_text(result, u"status"_s), status);
        QCOMPARE(member_text(result, u"message"_s), message);
        QCOMPARE(member_text(result, u"error"_s), error);
        QCOMPARE(bench.events(), events);
        // The log is checked only when output could be captured. The line keeps the general prefix
        // even in the row without a display, where the result message differs.
        if (status == u"failed"_s && errors.started()) {
            QTRY_COMPARE(errors.err({u"Erro ao inserir texto: "_s}),
                         QStringList{u"Erro ao inserir texto: "_s + error});
        }
    }

    void insert_text_without_keyboard_fails_clearly() {
        // A default environment has no keyboard. The action must report that as a failure with the
        // same message as a missing display, and not use the empty pointer.
        actions::ActionEnvironment environment;
        const OrderedJson result = actions::execute_insert_text(u"abc"_s, environment);
        QCOMPARE(member_text(result, u"status"_s), u"failed"_s);
        QCOMPARE(member_text(result, u"message"_s), u"Nenhuma tela X11 disponivel para digitar texto"_s);
        QVERIFY(!member_text(result, u"error"_s).isEmpty());
    }

    // The keyboard facility takes names in lower case without spaces: "Caps Lock" becomes
    // "capslock".
    void facility_names_data() {
        QTest::addColumn<QString>("canonical");
        QTest::addColumn<QString>("facility");
        QTest::newRow("ctrl") << u"Ctrl"_s << u"ctrl"_s;
        QTest::newRow("win") << u"Win"_s << u"win"_s;
        QTest::newRow("caps lock") << u"Caps Lock"_s << u"capslock"_s;
        QTest::newRow("page down") << u"Page Down"_s << u"pagedown"_s;
        QTest::newRow("print screen") << u"Print Screen"_s << u"printscreen"_s;
        QTest::newRow("letter") << u"A"_s << u"a"_s;
        QTest::newRow("function key") << u"F12"_s << u"f12"_s;
        // Lower-casing has to cover letters outside ASCII as well.
        QTest::newRow("accented letter") << u"Ç"_s << u"ç"_s;
        QTest::newRow("punctuation") << u"/"_s << u"/"_s;
    }
    void facility_names() {
        QFETCH(QString, canonical);
        QFETCH(QString, facility);
        QCOMPARE(actions::facility_key_name(canonical), facility);
    }

    // Keys go down in order, modifiers first, are held for 40 ms and come up in reverse. A
    // modifier therefore surrounds the key it modifies for the whole press.
    void shortcut_presses_holds_and_releases_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("canonical json")
            << key_group({u"Ctrl"_s, u"Shift"_s, u"S"_s})
            << QStringList{u"down:ctrl"_s, u"down:shift"_s, u"down:s"_s, u"wait:40"_s,
                           u"up:s"_s,      u"up:shift"_s,   u"up:ctrl"_s};
        // Typed as shift, ctrl, s but pressed as ctrl, shift, s: parsing puts the modifiers into a
        // fixed order and ignores case and the spaces around the plus signs.
        QTest::newRow("legacy text, modifiers reordered")
            << u"shift + ctrl + s"_s
            << QStringList{u"down:ctrl"_s, u"down:shift"_s, u"down:s"_s, u"wait:40"_s,
                           u"up:s"_s,      u"up:shift"_s,   u"up:ctrl"_s};
        // The underscore form is accepted on input and reaches the keyboard as "pageup".
        QTest::newRow("named keys") << u"Alt+Page_Up"_s
                                    << QStringList{u"down:alt"_s, u"down:pageup"_s, u"wait:40"_s,
                                                   u"up:pageup"_s, u"up:alt"_s};
        QTest::newRow("single function key")
            << u"f5"_s << QStringList{u"down:f5"_s, u"wait:40"_s, u"up:f5"_s};
        QTest::newRow("accented letter")
            << key_group({u"Win"_s, u"ç"_s})
            << QStringList{u"down:win"_s, u"down:ç"_s, u"wait:40"_s, u"up:ç"_s, u"up:win"_s};
        // Five keys is the largest group accepted; the rejection test below covers six.
        QTest::newRow("five keys") << u"Ctrl+Shift+Alt+Win+K"_s
                                   << QStringList{u"down:ctrl"_s, u"down:shift"_s, u"down:alt"_s,
                                                  u"down:win"_s,  u"down:k"_s,     u"wait:40"_s,
                                                  u"up:k"_s,      u"up:win"_s,     u"up:alt"_s,
                                                  u"up:shift"_s,  u"up:ctrl"_s};
    }
    void shortcut_presses_holds_and_releases() {
        QFETCH(QString, value);
        QFETCH(QStringList, events);
        Bench bench;
        const OrderedJson result = actions::execute_keyboard_shortcut(value, bench.environment);
        QCOMPARE(member_text(result, u"status"_s), u"success"_s);
        QCOMPARE(member_text(result, u"message"_s), u"Atalho executado"_s);
        QCOMPARE(bench.events(), events);
    }

    // These values fail while being parsed, before the keyboard is used.
    void shortcut_rejects_values_that_are_no_key_group_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << u"   "_s;
        QTest::newRow("six keys") << u"Ctrl+Shift+Alt+Win+A+B"_s;
        // The two names differ only in case, so they are the same key and the group is refused.
        QTest::newRow("duplicate") << u"Ctrl+ctrl"_s;
        QTest::newRow("unknown key") << u"Ctrl+Hyper"_s;
        // F12 is a known key and F13 is not, which marks the end of the accepted function keys.
        QTest::newRow("f13") << u"F13"_s;
        QTest::newRow("bad json") << u"{\"type\":\"keys\",\"keys\":[\"Ctrl\""_s;
        // Well-formed JSON, but it describes a pause. The type must match, not just the syntax.
        QTest::newRow("json of another type") << u"{\"type\":\"delay\",\"milliseconds\":5}"_s;
    }
    void shortcut_rejects_values_that_are_no_key_group() {
        QFETCH(QString, value);
        Bench bench;
        const OrderedJson result = actions::execute_keyboard_shortcut(value, bench.environment);
        QCOMPARE(member_text(result, u"status"_s), u"invalid"_s);
        // All these causes share the message for an empty shortcut and count as invalid, not
        // failed.
        QCOMPARE(member_text(result, u"message"_s), u"Atalho vazio"_s);
        QCOMPARE(member_text(result, u"error"_s), u"<null>"_s);
        // No event at all: a bad group must not leave some of its keys pressed.
        QCOMPARE(bench.events(), QStringList{});
    }

    // Whatever fails, every key that went down comes up again, last pressed first.
    void shortcut_failures_release_pressed_keys_data() {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("events");
        const QString value_keys = u"Ctrl+Alt+X"_s;
        // The refused key was never down, so it gets no release. Only alt and ctrl come up again,
        // and the hold is skipped.
        QTest::newRow("third key refused")
            << u"accept,accept,fail"_s << u"tecla recusada"_s
            << QStringList{u"down:ctrl"_s, u"down:alt"_s, u"down:x"_s, u"up:alt"_s, u"up:ctrl"_s};
        // Nothing had been pressed yet, so there is nothing to release.
        QTest::newRow("first key, no display")
            << u"unavailable"_s << u"Nenhuma tela X11 disponivel: DISPLAY nao definido"_s
            << QStringList{u"down:ctrl"_s};
        QTest::newRow("second key throws")
            << u"accept,throw"_s << u"boom"_s << QStringList{u"down:ctrl"_s, u"down:alt"_s, u"up:ctrl"_s};
        // The fourth answer goes to the wait, not to a key. An exception during the hold must
        // still release all three keys, or they would stay pressed on the desktop.
        QTest::newRow("hold throws") << u"accept,accept,accept,throw"_s << u"boom"_s
                                     << QStringList{u"down:ctrl"_s, u"down:alt"_s, u"down:x"_s, u"wait:40"_s,
                                                    u"up:x"_s,      u"up:alt"_s,   u"up:ctrl"_s};
        // Answers one to three go to the presses, four to the hold, five to releasing x and six to
        // releasing alt. The refusal there must not keep ctrl down, and the shortcut is still
        // reported as failed.
        QTest::newRow("a release refused, the others still run")
            << u"accept,accept,accept,accept,accept,fail"_s << u"tecla recusada"_s
            << QStringList{u"down:ctrl"_s, u"down:alt"_s, u"down:x"_s, u"wait:40"_s,
                           u"up:x"_s,      u"up:alt"_s,   u"up:ctrl"_s};
    }
    void shortcut_failures_release_pressed_keys() {
        QFETCH(QString, plan);
        QFETCH(QString, error);
        QFETCH(QStringList, events);
        Bench bench;
        script(*bench.keyboard, plan);
        CapturedLog errors;
        const OrderedJson result = actions::execute_keyboard_shortcut(u"Ctrl+Alt+X"_s, bench.environment);
        QCOMPARE(member_text(result, u"status"_s), u"failed"_s);
        QCOMPARE(member_text(result, u"message"_s), u"Erro ao executar atalho"_s);
        QCOMPARE(member_text(result, u"error"_s), error);
        QCOMPARE(bench.events(), events);
        if (errors.started()) {
            // Compares the whole list of matching lines, so a failure has to be logged exactly
            // once, with the same text as in the result.
            QTRY_COMPARE(errors.err({u"Erro ao executar atalho: "_s}),
                         QStringList{u"Erro ao executar atalho: "_s + error});
        }
    }

    void key_group_hold_time_is_a_parameter() {
        Bench bench;
        // Below the shortcut action: the keys are passed as a ready list, so no parsing takes
        // place, and an empty optional means success.
        const std::optional<QString> error = actions::execute_key_group(
            {u"Ctrl"_s, u"Enter"_s}, *bench.keyboard, bench.environment.sleep, milliseconds(250));
        QVERIFY(!error);
        QCOMPARE(bench.events(),
                 (QStringList{u"down:ctrl"_s, u"down:enter"_s, u"wait:250"_s, u"up:enter"_s, u"up:ctrl"_s}));
    }

    // As with typed text, a missing keyboard is a failure and not an invalid shortcut, because the
    // value itself is good.
    void shortcut_without_keyboard_fails() {
        actions::ActionEnvironment environment;
        const OrderedJson result = actions::execute_keyboard_shortcut(u"Ctrl+C"_s, environment);
        QCOMPARE(member_text(result, u"status"_s), u"failed"_s);
        QCOMPARE(member_text(result, u"message"_s), u"Erro ao executar atalho"_s);
        QVERIFY(!member_text(result, u"error"_s).isEmpty());
    }

    // A macro saved by the editor plays as key group, pause, key group, with no pause of its own between
    // steps; the text after it is typed once the last group is released.
    void macro_plays_in_order_with_its_delays() {
        ButtonBench store;
        Bench bench;
        // run_button below takes the current environment, so the recording one has to be installed
        // first. The keyboard is shared by pointer, which is why the events show up in this bench.
        actions::install_action_environment(bench.environment);
        // Each step becomes one stored action: three key groups and two pauses, with the text
        // added after them.
        QList<model::Action> macro = model::actions_from_steps(
            {model::build_key_step(QStringList{u"Ctrl"_s, u"C"_s}), model::build_delay_step(500),
             model::build_key_step(QStringList{u"Alt"_s, u"Tab"_s}), model::build_delay_step(1),
             model::build_key_step(QStringList{u"Ctrl"_s, u"V"_s})});
        macro.append(action(model::ACTION_TYPE_INSERT_TEXT, u"ok\n"_s));
        const qint64 button_id = store.add_button(u"Copiar e colar"_s, macro);

        // Runs the button on this thread and returns its result directly, so no polling is needed
        // here.
        const OrderedJson result =
            actions::run_button(button_id, u"studio"_s, false, *actions::current_action_environment());
        QCOMPARE(member_text(result, u"status"_s), u"success"_s);
        // Five steps and one text, each with its own entry.
        QCOMPARE(result.value(u"actions"_s).size(), 6);
        // The waits of 40 are the holds inside the groups; 500 and 1 are the delay steps. Any
        // pause added between steps would appear as an extra wait. The final line feed is typed as
        // a carriage return.
        QCOMPARE(bench.events(),
                 (QStringList{u"down:ctrl"_s, u"down:c"_s, u"wait:40"_s, u"up:c"_s, u"up:ctrl"_s,
                              u"wait:500"_s, u"down:alt"_s, u"down:tab"_s, u"wait:40"_s, u"up:tab"_s,
                              u"up:alt"_s, u"wait:1"_s, u"down:ctrl"_s, u"down:v"_s, u"wait:40"_s, u"up:v"_s,
                              u"up:ctrl"_s, u"type:ok\r"_s}));
    }

    // A failed step does not stop the macro: the next group still plays and the button reports failed.
    void macro_goes_on_after_a_failed_group() {
        ButtonBench store;
        Bench bench;
        actions::install_action_environment(bench.environment);
        const qint64 button_id = store.add_button(
            u"Macro"_s, model::actions_from_steps({model::build_key_step(QStringList{u"Ctrl"_s, u"C"_s}),
                                                   model::build_key_step(QStringList{u"Ctrl"_s, u"V"_s})}));
        // Ctrl is accepted and C refused, so the first group ends with the release of ctrl and has
        // no hold. The second group runs past the end of the script and plays in full.
        script(*bench.keyboard, u"accept,fail"_s);
        const OrderedJson result =
            actions::run_button(button_id, u"studio"_s, false, *actions::current_action_environment());
        QCOMPARE(member_text(result, u"status"_s), u"failed"_s);
        QCOMPARE(bench.events(), (QStringList{u"down:ctrl"_s, u"down:c"_s, u"up:ctrl"_s, u"down:ctrl"_s,
                                              u"down:v"_s, u"wait:40"_s, u"up:v"_s, u"up:ctrl"_s}));
    }

    // Each stored name maps to the X keysym that a multimedia keyboard sends.
    void media_keys_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("keysym");
        QTest::newRow("play_pause") << u"play_pause"_s << u"XF86AudioPlay"_s;
        QTest::newRow("next_track") << u"next_track"_s << u"XF86AudioNext"_s;
        QTest::newRow("previous_track") << u"previous_track"_s << u"XF86AudioPrev"_s;
        QTest::newRow("stop") << u"stop"_s << u"XF86AudioStop"_s;
        QTest::newRow("volume_up") << u"volume_up"_s << u"XF86AudioRaiseVolume"_s;
        QTest::newRow("volume_down") << u"volume_down"_s << u"XF86AudioLowerVolume"_s;
        QTest::newRow("mute") << u"mute"_s << u"XF86AudioMute"_s;
        // Blanks around the name are ignored when it is looked up.
        QTest::newRow("surrounding blanks") << u" mute\t"_s << u"XF86AudioMute"_s;
    }
    void media_keys() {
        QFETCH(QString, value);
        QFETCH(QString, keysym);
        Bench bench;
        CapturedLog output;
        QVERIFY(actions::is_media_key_name(value));
        // The name check, the lookup and the action itself must agree on which values are media
        // keys.
        QCOMPARE(actions::media_keysym_for(value), std::optional<QString>(keysym));
        const OrderedJson result = actions::execute_media_key(value, bench.environment);
        QCOMPARE(member_text(result, u"status"_s), u"success"_s);
        QCOMPARE(member_text(result, u"message"_s), u"Comando de midia executado"_s);
        // Press and release at once, like a multimedia keyboard: no hold.
        QCOMPARE(bench.events(), (QStringList{u"down:"_s + keysym, u"up:"_s + keysym}));
        // Success goes to standard output, failures to the error output. The line repeats the
        // value as it was given, so the row with blanks expects them in the log too.
        if (output.started()) QTRY_VERIFY(output.out_lines().contains(u"[MEDIA_KEY] SENT action="_s + value));
    }

    // Names are matched by case, and a volume level such as "set_volume:50" is not a media key.
    void unknown_media_names_are_invalid_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << QString();
        QTest::newRow("other word") << u"rewind"_s;
        QTest::newRow("wrong case") << u"Mute"_s;
        QTest::newRow("volume value") << u"set_volume:50"_s;
    }
    void unknown_media_names_are_invalid() {
        QFETCH(QString, value);
        Bench bench;
        CapturedLog errors;
        QVERIFY(!actions::is_media_key_name(value));
        const OrderedJson result = actions::execute_media_key(value, bench.environment);
        QCOMPARE(member_text(result, u"status"_s), u"invalid"_s);
        QCOMPARE(member_text(result, u"message"_s), u"Comando de midia desconhecido"_s);
        QCOMPARE(bench.events(), QStringList{});
        // The returned optional holds an error, so a value here means that nothing was sent. The
        // lower-level call must refuse unknown names by itself, without relying on the action to
        // check first.
        QVERIFY(actions::send_media_key(value, bench.environment).has_value());
        if (errors.started()) {
            QTRY_VERIFY(errors.err_lines().contains(u"Comando de midia desconhecido: "_s + value));
        }
    }

    // A failure on either half of the key press fails the action, and no further event follows it.
    void media_key_failures_data() {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("events");
        // The press did not take effect, so there is no release to send.
        QTest::newRow("press refused")
            << u"fail"_s << u"tecla recusada"_s << QStringList{u"down:XF86AudioPlay"_s};
        QTest::newRow("no display") << u"unavailable"_s
                                    << u"Nenhuma tela X11 disponivel: DISPLAY nao definido"_s
                                    << QStringList{u"down:XF86AudioPlay"_s};
        // The key did go down, yet a refused release still makes the whole command fail.
        QTest::newRow("release refused") << u"accept,fail"_s << u"tecla recusada"_s
                                         << QStringList{u"down:XF86AudioPlay"_s, u"up:XF86AudioPlay"_s};
        QTest::newRow("backend throws") << u"throw"_s << u"boom"_s << QStringList{u"down:XF86AudioPlay"_s};
    }
    void media_key_failures() {
        QFETCH(QString, plan);
        QFETCH(QString, error);
        QFETCH(QStringList, events);
        Bench bench;
        script(*bench.keyboard, plan);
        CapturedLog errors;
        const OrderedJson result = actions::execute_media_key(u"play_pause"_s, bench.environment);
        QCOMPARE(member_text(result, u"status"_s), u"failed"_s);
        QCOMPARE(member_text(result, u"message"_s),
                 u"Nao foi possivel enviar o comando multimidia a area de trabalho."_s);
        QCOMPARE(member_text(result, u"error"_s), error);
        QCOMPARE(bench.events(), events);
        // The log gives the same reason for every cause; the cause itself is found in the "error"
        // member of the result.
        if (errors.started()) {
            QTRY_VERIFY(
                errors.err_lines().contains(u"[MEDIA_KEY] FAILED action=play_pause reason=send_input"_s));
        }
    }

    void media_key_without_keyboard_fails() {
        actions::ActionEnvironment environment;
        const OrderedJson result = actions::execute_media_key(u"mute"_s, environment);
        // A known name without a keyboard is failed, whereas an unknown name is invalid even when
        // a keyboard is present.
        QCOMPARE(member_text(result, u"status"_s), u"failed"_s);
        QVERIFY(!member_text(result, u"error"_s).isEmpty());
    }
};

// No GUI application is created, so these tests run without a display, and the recorder stands in
// for the desktop.
QTEST_GUILESS_MAIN(TestKeyboardActions)
#include "test_keyboard_actions.moc"
