// The set_volume:N media values with a scripted audio backend and keyboard: the two level settings around
// the volume key, the wait for the desktop's reaction to that key, and the results and log lines.

#include "actions/dispatch.h"
#include "actions/environment.h"
#include "actions/media_control_action.h"
#include "actions/media_keys.h"
#include "actions/system_volume.h"
#include "platform/fake/fake_audio_endpoints.h"
#include "platform/fake/fake_keyboard.h"
#include "support/captured_log.h"

#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using nuvero::platform::FakeAudioEndpoints;
using nuvero::platform::FakeKeyboard;
using nuvero::shell::OrderedJson;
using Operation = FakeAudioEndpoints::Operation;
namespace actions = nuvero::actions;

namespace {

// These two names are what the key events are expected to carry: RAISE when the target is
// approached from below, LOWER when it is approached from above.
const QString RAISE = u"XF86AudioRaiseVolume"_s;
const QString LOWER = u"XF86AudioLowerVolume"_s;

// A null member comes back as the marker "<null>", so a comparison can tell it from a member that
// holds an empty string.
QString member_text(const OrderedJson& object, const QString& key) {
    const OrderedJson value = object.value(key);
    if (value.is_null()) return u"<null>"_s;
    return value.to_string();
}

QStringList volumes_set(const FakeAudioEndpoints& endpoints) {
    QStringList levels;
    for (const FakeAudioEndpoints::Call& call : endpoints.calls_of(Operation::SetOutputVolume))
        levels.append(call.argument);
    return levels;
}

QStringList key_events(const FakeKeyboard& keyboard) {
    QStringList events;
    for (const FakeKeyboard::Event& event : keyboard.events())
        events.append(nuvero::platform::describe(event));
    return events;
}

// The waits an action asked for, instead of sleeping.
class SleepRecorder {
public:
    // The callback holds its own reference to the shared state, so it stays valid even if this
    // recorder is replaced or destroyed first. It returns at once, so a test that runs through
    // every poll costs no real time.
    actions::Sleeper sleeper() {
        return [state = state_](std::chrono::milliseconds duration) {
            QMutexLocker lock(&state->mutex);
            state->waits.append(duration);
        };
    }
    // The copy is made while the lock is still held, so the caller gets a list that later waits
    // cannot change. Locking works in this const method because the mutex lives behind the
    // pointer, not in the object itself.
    QList<std::chrono::milliseconds> waits() const {
        QMutexLocker lock(&state_->mutex);
        return state_->waits;
    }

private:
    struct State {
        QMutex mutex;
        QList<std::chrono::milliseconds> waits;
    };
    // Copies of a recorder share this state. Starting from an empty list therefore takes a newly
    // constructed recorder, as init() does.
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace

class TestMediaVolume : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> home_;
    std::shared_ptr<FakeAudioEndpoints> endpoints_;
    std::shared_ptr<FakeKeyboard> keyboard_;
    SleepRecorder sleeps_;

    // Built from the members at the moment of the call. A test that resets keyboard_ or endpoints_
    // beforehand therefore gives the action a null pointer, which is how a missing device is
    // simulated.
    actions::ActionEnvironment environment() {
        actions::ActionEnvironment environment;
        environment.audio_endpoints = endpoints_;
        environment.keyboard = keyboard_;
        environment.sleep = sleeps_.sleeper();
        return environment;
    }

private Q_SLOTS:
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        qputenv("NUVERO_STUDIO_DATA_HOME", home_->path().toUtf8());
        endpoints_ = std::make_shared<FakeAudioEndpoints>();
        endpoints_->set_outputs({{u"alsa_output.analog"_s, u"Alto-falantes"_s, false}},
                                u"alsa_output.analog"_s);
        endpoints_->set_level(70);
        keyboard_ = std::make_shared<FakeKeyboard>();
        sleeps_ = SleepRecorder();
    }

    // Each row lists the level set before the key and the one set after it. From 2 to 98 the first
    // is two below the target and the key raises: 35 gives 33, then 35.
    void sets_the_level_around_the_volume_key_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("levels");
        QTest::addColumn<QString>("key");
        // There is no room to start two below 0 or 1, so both begin at 2 and come down with the
        // lowering key.
        QTest::newRow("0") << u"set_volume:0"_s << QStringList{u"2"_s, u"0"_s} << LOWER;
        QTest::newRow("1") << u"set_volume:1"_s << QStringList{u"2"_s, u"1"_s} << LOWER;
        QTest::newRow("2") << u"set_volume:2"_s << QStringList{u"0"_s, u"2"_s} << RAISE;
        QTest::newRow("35") << u"set_volume:35"_s << QStringList{u"33"_s, u"35"_s} << RAISE;
        QTest::newRow("50") << u"set_volume:50"_s << QStringList{u"48"_s, u"50"_s} << RAISE;
        QTest::newRow("98") << u"set_volume:98"_s << QStringList{u"96"_s, u"98"_s} << RAISE;
        // Here the first level is only one below the target, and 98 serves as the first level for
        // both 99 and 100.
        QTest::newRow("99") << u"set_volume:99"_s << QStringList{u"98"_s, u"99"_s} << RAISE;
        QTest::newRow("100") << u"set_volume:100"_s << QStringList{u"98"_s, u"100"_s} << RAISE;
        // Blanks around the number and a leading plus sign are accepted, so this row must act
        // exactly like 35.
        QTest::newRow("sign and blanks") << u"set_volume: +35 "_s << QStringList{u"33"_s, u"35"_s} << RAISE;
    }
    // The scripted read must differ from the first level, or the action would wait. Rows starting
    // at 2 read 0, as after a step down; the others read five more, so 33 is answered with 38. The
    // value only signals a reaction, and the final level still has to be the target.
    void sets_the_level_around_the_volume_key() {
        QFETCH(QString, value);
        QFETCH(QStringList, levels);
        QFETCH(QString, key);
        // The desktop reacts to the key at once: the level moved one step.
        endpoints_->script_level_reads({levels.first().toInt() == 2 ? 0 : levels.first().toInt() + 5});

        const OrderedJson result = actions::execute_media_control(value, environment());

        QCOMPARE(member_text(result, u"status"_s), u"success"_s);
        QCOMPARE(member_text(result, u"message"_s), u"Volume definido"_s);
        QCOMPARE(member_text(result, u"error"_s), u"<null>"_s);
        QCOMPARE(volumes_set(*endpoints_), levels);
        QCOMPARE(endpoints_->level(), levels.last().toInt());
        QCOMPARE(key_events(*keyboard_), (QStringList{u"down:"_s + key, u"up:"_s + key}));
        // The key went out between the two settings: the level was read after it, before the last one.
        const QList<FakeAudioEndpoints::Call> calls = endpoints_->calls();
        // Two settings and a single read. With the read at index 1, the order has to be set, read,
        // set.
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls.at(1).operation, Operation::OutputVolume);
        QVERIFY(sleeps_.waits().isEmpty());
    }

    // Each read that still equals the first level, 48, costs one wait, and the first different one
    // ends the polling. Reads of 48, 48, 53 thus give two waits. The last row scripts no change,
    // so the polling has to stop at its limit.
    void waits_for_the_desktop_to_react_to_the_key_data() {
        QTest::addColumn<QList<int>>("reads");
        QTest::addColumn<int>("waits");
        QTest::newRow("reacts after two looks") << QList<int>{48, 48, 53} << 2;
        QTest::newRow("only unmutes, then steps") << QList<int>{48, 51} << 1;
        QTest::newRow("never reacts") << QList<int>{} << actions::VOLUME_KEY_POLLS;
    }
    void waits_for_the_desktop_to_react_to_the_key() {
        QFETCH(QList<int>, reads);
        QFETCH(int, waits);
        endpoints_->script_level_reads(reads);
        const OrderedJson result = actions::execute_media_control(u"set_volume:50"_s, environment());
        QCOMPARE(member_text(result, u"message"_s), u"Volume definido"_s);
        // Builds a list of that many equal intervals, so one comparison checks both the number of
        // waits and the length of each.
        QCOMPARE(sleeps_.waits(), QList<std::chrono::milliseconds>(waits, actions::VOLUME_KEY_POLL_INTERVAL));
        // The last setting is made whether or not the desktop reacted, so running out of polls
        // still ends at 50.
        QCOMPARE(volumes_set(*endpoints_), (QStringList{u"48"_s, u"50"_s}));
        QCOMPARE(endpoints_->level(), 50);
    }

    // The key is secondary: when sending it fails, the action logs that, skips the polling and
    // goes straight to the last setting.
    void a_key_that_cannot_be_sent_does_not_fail_the_volume() {
        nuvero::testing::CapturedLog log;
        QVERIFY(log.started());
        keyboard_->script(FakeKeyboard::Behaviour::Unavailable, u"sem tela"_s);
        const OrderedJson result = actions::execute_media_control(u"set_volume:0"_s, environment());
        QCOMPARE(member_text(result, u"status"_s), u"success"_s);
        QCOMPARE(member_text(result, u"message"_s), u"Volume definido"_s);
        QCOMPARE(volumes_set(*endpoints_), (QStringList{u"2"_s, u"0"_s}));
        // Nothing to wait for when no key went out.
        QVERIFY(endpoints_->calls_of(Operation::OutputVolume).isEmpty());
        QVERIFY(sleeps_.waits().isEmpty());
        FLUSH_CAPTURED_LOG(log);
        // Filtering on the volume error text as well proves that no such line was logged beside
        // the key failure.
        QCOMPARE(log.err({u"[MEDIA_KEY]"_s, u"Erro ao definir volume"_s}),
                 QStringList{u"[MEDIA_KEY] FAILED action=volumedown reason=send_input"_s});
    }

    void without_a_keyboard_the_level_is_still_set() {
        nuvero::testing::CapturedLog log;
        QVERIFY(log.started());
        keyboard_.reset();
        const OrderedJson result = actions::execute_media_control(u"set_volume:35"_s, environment());
        QCOMPARE(member_text(result, u"message"_s), u"Volume definido"_s);
        QCOMPARE(endpoints_->level(), 35);
        FLUSH_CAPTURED_LOG(log);
        QCOMPARE(log.err({u"[MEDIA_KEY]"_s}),
                 QStringList{u"[MEDIA_KEY] FAILED action=volumeup reason=send_input"_s});
    }

    void a_level_that_cannot_be_set_fails_data() {
        QTest::addColumn<bool>("first_fails");
        QTest::addColumn<QStringList>("levels");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("first setting") << true << QStringList{u"48"_s} << QStringList{};
        QTest::newRow("last setting")
            << false << QStringList{u"48"_s, u"50"_s} << QStringList{u"down:"_s + RAISE, u"up:"_s + RAISE};
    }
    void a_level_that_cannot_be_set_fails() {
        QFETCH(bool, first_fails);
        QFETCH(QStringList, levels);
        QFETCH(QStringList, keys);
        if (!first_fails) endpoints_->script(Operation::SetOutputVolume, std::nullopt);
        endpoints_->script(Operation::SetOutputVolume, u"o servidor de audio nao respondeu a tempo"_s);
        endpoints_->script_level_reads({53});
        nuvero::testing::CapturedLog log;
        QVERIFY(log.started());

        const OrderedJson result = actions::execute_media_control(u"set_volume:50"_s, environment());

        QCOMPARE(member_text(result, u"status"_s), u"failed"_s);
        QCOMPARE(member_text(result, u"message"_s), u"Erro ao definir volume"_s);
        QCOMPARE(volumes_set(*endpoints_), levels);
        QCOMPARE(key_events(*keyboard_), keys);
        FLUSH_CAPTURED_LOG(log);
        QCOMPARE(log.err({u"Erro ao definir volume"_s}),
                 QStringList{u"Erro ao definir volume: o servidor de audio nao respondeu a tempo"_s});
    }

    void without_an_audio_backend_the_volume_fails() {
        endpoints_.reset();
        nuvero::testing::CapturedLog log;
        QVERIFY(log.started());
        const OrderedJson result = actions::execute_media_control(u"set_volume:50"_s, environment());
        QCOMPARE(member_text(result, u"status"_s), u"failed"_s);
        QCOMPARE(member_text(result, u"message"_s), u"Erro ao definir volume"_s);
        // No level, no key.
        QVERIFY(keyboard_->events().isEmpty());
        FLUSH_CAPTURED_LOG(log);
        QCOMPARE(log.err({u"Erro ao definir volume"_s}),
                 QStringList{u"Erro ao definir volume: Volume definido indisponivel neste computador"_s});
    }

    void values_that_are_not_a_volume_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << u"invalid"_s << u"Comando de midia vazio"_s;
        QTest::newRow("above 100") << u"set_volume:101"_s << u"invalid"_s
                                   << u"Comando de midia desconhecido"_s;
        QTest::newRow("below 0") << u"set_volume:-1"_s << u"invalid"_s << u"Comando de midia desconhecido"_s;
        QTest::newRow("letters") << u"set_volume:x"_s << u"invalid"_s << u"Comando de midia desconhecido"_s;
        QTest::newRow("no number") << u"set_volume:"_s << u"invalid"_s << u"Comando de midia desconhecido"_s;
        QTest::newRow("fraction") << u"set_volume:35.5"_s << u"invalid"_s
                                  << u"Comando de midia desconhecido"_s;
        QTest::newRow("capitals") << u"Set_Volume:35"_s << u"invalid"_s << u"Comando de midia desconhecido"_s;
    }
    void values_that_are_not_a_volume() {
        QFETCH(QString, value);
        QFETCH(QString, status);
        QFETCH(QString, message);
        const OrderedJson result = actions::execute_media_control(value, environment());
        QCOMPARE(member_text(result, u"status"_s), status);
        QCOMPARE(member_text(result, u"message"_s), message);
        QVERIFY(endpoints_->calls().isEmpty());
        QVERIFY(keyboard_->events().isEmpty());
    }

    void the_volume_keys_stay_keys_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("volume_up") << u"volume_up"_s;
        QTest::newRow("volume_down") << u"volume_down"_s;
        QTest::newRow("mute") << u"mute"_s;
        QTest::newRow("play_pause") << u"play_pause"_s;
    }
    // These values take the plain key path: one press, another success message and no audio call.
    // The keysym lookup is dereferenced unchecked, so every row must be a value it knows.
    void the_volume_keys_stay_keys() {
        QFETCH(QString, value);
        const OrderedJson result = actions::execute_media_control(value, environment());
        QCOMPARE(member_text(result, u"message"_s), u"Comando de midia executado"_s);
        const QString keysym = *actions::media_keysym_for(value);
        QCOMPARE(key_events(*keyboard_), (QStringList{u"down:"_s + keysym, u"up:"_s + keysym}));
        QVERIFY(endpoints_->calls().isEmpty());
    }

    // Goes through the general entry point instead of calling the media action directly. If the
    // environment were not passed on, this fake would still be at 70.
    void the_executor_hands_its_environment_to_the_action() {
        nuvero::model::Action action;
        action.type = u"media_control"_s;
        action.value = u"set_volume:35"_s;
        endpoints_->script_level_reads({38});
        const OrderedJson result =
            actions::execute_action(action, actions::PressContext{u"android"_s, true}, environment());
        QCOMPARE(member_text(result, u"message"_s), u"Volume definido"_s);
        QCOMPARE(endpoints_->level(), 35);
    }
};

// Runs the tests on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestMediaVolume)
#include "test_media_volume.moc"
