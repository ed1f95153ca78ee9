// Switching the default audio output with a scripted audio backend: the device listing, finding a stored
// device again, and the set_audio_output action's results and log lines.

#include "actions/audio_output_devices.h"
#include "actions/dispatch.h"
#include "actions/environment.h"
#include "actions/set_audio_output_action.h"
#include "platform/fake/fake_audio_endpoints.h"
#include "support/captured_log.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using nuvero::actions::AudioDeviceSystemError;
using nuvero::actions::AudioDeviceUnavailableError;
using nuvero::actions::AudioOutputDevice;
using nuvero::platform::AudioEndpoint;
using nuvero::platform::FakeAudioEndpoints;
using nuvero::shell::OrderedJson;
using Operation = FakeAudioEndpoints::Operation;
namespace actions = nuvero::actions;

// Changes a row makes to the scripted devices before the action runs.
using Prepare = std::function<void(FakeAudioEndpoints&)>;
// QTest keeps column values as meta types, so the std::function must be declared as one before it
// can be a column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Prepare)

namespace {

// Goes with a null error: the device could not be determined from the stored value.
const QString NOT_AVAILABLE = u"O dispositivo de áudio não está disponível neste computador."_s;
// Goes with an error text from the audio system: listing or switching itself failed.
const QString NOT_CHANGED = u"Não foi possível alterar a saída de áudio."_s;
// Marks a JSON null in the tables, so a null error can't be confused with an empty error text.
const QString NO_ERROR = u"<null>"_s;

QString member_text(const OrderedJson& object, const QString& key) {
    const OrderedJson value = object.value(key);
    if (value.is_null()) return NO_ERROR;
    return value.to_string();
}

// Three devices as the audio system lists them; the headset is the default.
QList<AudioEndpoint> usual_endpoints() {
    // The order is neither by name nor default first, so a listing that skips its sorting is
    // noticed. The flag is false on all three; the default is named separately, by the identifier
    // given to set_outputs.
    return {{u"alsa_output.hdmi"_s, u"Monitor HDMI"_s, false},
            {u"alsa_output.usb-headset"_s, u"Fone USB"_s, false},
            {u"alsa_output.analog"_s, u"Alto-falantes"_s, false}};
}

// Returns the identifiers passed to the backend, in call order, including calls it refused. An
// empty list means that no switch was attempted.
QStringList set_default_arguments(const FakeAudioEndpoints& endpoints) {
    QStringList ids;
    for (const FakeAudioEndpoints::Call& call : endpoints.calls_of(Operation::SetDefaultOutput))
        ids.append(call.argument);
    return ids;
}

// Both texts are filled in by one arg call, so a "%2" inside the identifier would not be replaced
// in turn. Nothing is escaped: pass texts without quotes or backslashes, or the result is not the
// intended JSON.
QString value_of(const QString& device_id, const QString& display_name) {
    return uR"({"device_id": "%1", "display_name": "%2"})"_s.arg(device_id, display_name);
}

}  // namespace

// The tests go from the inside out: name clean-up, listing, finding a device, switching it, and at
// last the action with its result and log. The same scripted backend serves them all and records
// each call, so a test can check what was asked of the system as well as what was returned.
class TestAudioOutput : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> home_;
    // Shared with the environments built below, so a test can script the backend before the action
    // and read its calls afterwards through this pointer.
    std::shared_ptr<FakeAudioEndpoints> endpoints_;

    actions::ActionEnvironment environment() const {
        actions::ActionEnvironment environment;
        environment.audio_endpoints = endpoints_;
        return environment;
    }

private Q_SLOTS:
    // A new backend for each test clears scripted failures and recorded calls. The headset starts
    // as the default, so a switch to the monitor or the speakers shows as a change.
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        qputenv("NUVERO_STUDIO_DATA_HOME", home_->path().toUtf8());
        endpoints_ = std::make_shared<FakeAudioEndpoints>();
        endpoints_->set_outputs(usual_endpoints(), u"alsa_output.usb-headset"_s);
    }

    // Blanks at the ends go and each inner run of white space becomes one space. Letter case and
    // accents are kept, since the result is also what the picker shows; ignoring case is left to
    // the comparisons.
    void normalize_display_name_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << u"Fone USB"_s << u"Fone USB"_s;
        QTest::newRow("ends trimmed") << u"  Fone USB \t"_s << u"Fone USB"_s;
        QTest::newRow("inner runs become one space") << u"Fone \t\n  USB"_s << u"Fone USB"_s;
        // Two U+00A0 characters become one ordinary space, so such a name equals the one typed
        // with a normal space.
        QTest::newRow("no-break space counts as white space") << u"Fone\u00a0\u00a0USB"_s << u"Fone USB"_s;
        QTest::newRow("accents kept") << u"Saída  Óptica"_s << u"Saída Óptica"_s;
        // Nothing is left of a blank name, which is how the listing can recognise a device without
        // one.
        QTest::newRow("only blanks") << u" \t "_s << QString();
    }
    void normalize_display_name() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(actions::normalize_display_name(text), expected);
    }

    // The headset leads because it is the default, and the others follow by name: "Alto-falantes",
    // then "Monitor HDMI".
    void listing_puts_the_default_first_then_sorts_by_name() {
        const actions::AudioOutputListing listing = actions::list_audio_output_devices(endpoints_.get());
        QVERIFY(listing.ok());
        const QList<AudioOutputDevice> expected{{u"alsa_output.usb-headset"_s, u"Fone USB"_s, true},
                                                {u"alsa_output.analog"_s, u"Alto-falantes"_s, false},
                                                {u"alsa_output.hdmi"_s, u"Monitor HDMI"_s, false}};
        QCOMPARE(listing.devices, expected);
    }

    // By name the monitor would be last of the three. As the default it comes first, and sorting
    // by name starts again at the second place.
    void listing_default_first_even_when_its_name_sorts_last() {
        endpoints_->set_outputs(usual_endpoints(), u"alsa_output.hdmi"_s);
        const actions::AudioOutputListing listing = actions::list_audio_output_devices(endpoints_.get());
        QCOMPARE(listing.devices.first().device_id, u"alsa_output.hdmi"_s);
        QVERIFY(listing.devices.first().is_default);
        QCOMPARE(listing.devices.at(1).display_name, u"Alto-falantes"_s);
    }

    // Seven devices go in and four come out. The blank name and the blank identifier are dropped,
    // and " b-id " is trimmed to "b-id", which makes the later "Repetido" a duplicate. Trimming
    // must therefore come before the check for repeated identifiers.
    void listing_cleans_up_what_the_system_reports() {
        endpoints_->set_outputs({{u" b-id "_s, u"  beta   dois "_s, false},
                                 {u"no-name"_s, u"   "_s, false},
                                 {u"   "_s, u"Sem identificador"_s, false},
                                 {u"a-id"_s, u"Alfa"_s, false},
                                 {u"b-id"_s, u"Repetido"_s, false},
                                 {u"c-id"_s, u"BETA dois"_s, false},
                                 {u"d-id"_s, u"alfa"_s, false}},
                                u"none"_s);
        // The default given above, "none", is no listed identifier, so no device is flagged and
        // none is moved to the front.
        const actions::AudioOutputListing listing = actions::list_audio_output_devices(endpoints_.get());
        // Names sort ignoring letter case; equal names keep the system's order; the first of a repeated
        // identifier wins.
        const QList<AudioOutputDevice> expected{{u"a-id"_s, u"Alfa"_s, false},
                                                {u"d-id"_s, u"alfa"_s, false},
                                                {u"b-id"_s, u"beta dois"_s, false},
                                                {u"c-id"_s, u"BETA dois"_s, false}};
        QCOMPARE(listing.devices, expected);
    }

    // A failed listing has an error and no devices, so callers must check ok() before reading an
    // empty list as a computer without outputs.
    void listing_reports_why_it_failed() {
        endpoints_->script(Operation::ListOutputs, u"servidor de audio indisponivel: Connection refused"_s);
        const actions::AudioOutputListing failed = actions::list_audio_output_devices(endpoints_.get());
        QVERIFY(!failed.ok());
        QCOMPARE(*failed.error, u"servidor de audio indisponivel: Connection refused"_s);
        QVERIFY(failed.devices.isEmpty());

        // A null backend is accepted and reported with its own error text.
        const actions::AudioOutputListing no_backend = actions::list_audio_output_devices(nullptr);
        QVERIFY(!no_backend.ok());
        QCOMPARE(*no_backend.error, u"dispositivos de audio indisponiveis neste computador"_s);
    }

    // The overload without arguments takes its backend from the environment installed for the
    // process, and asks it for the outputs just once.
    void listing_without_arguments_asks_the_installed_environment() {
        actions::install_action_environment(environment());
        const actions::AudioOutputListing listing = actions::list_audio_output_devices();
        QVERIFY(listing.ok());
        QCOMPARE(listing.devices.size(), 3);
        QCOMPARE(endpoints_->calls_of(Operation::ListOutputs).size(), 1);
        // Puts an empty environment back, because the installed one outlives this test and would
        // keep its backend in use. The check below also shows that the listing then fails.
        actions::install_action_environment({});
        QVERIFY(!actions::list_audio_output_devices().ok());
    }

    // Successful rows leave error empty; failing rows leave found_id and resolved_by empty. The
    // identifier is tried first, and the name only when no identifier matches.
    void resolve_data() {
        QTest::addColumn<QString>("device_id");
        QTest::addColumn<QString>("display_name");
        QTest::addColumn<QString>("found_id");
        QTest::addColumn<QString>("resolved_by");
        QTest::addColumn<QString>("error");
        const QString none;
        // The identifier belongs to the monitor and the name to the headset: the monitor is
        // chosen, and resolved_by is "id".
        QTest::newRow("by id whatever the name says")
            << u"alsa_output.hdmi"_s << u"Fone USB"_s << u"alsa_output.hdmi"_s << u"id"_s << none;
        QTest::newRow("id with spaces around")
            << u"  alsa_output.hdmi "_s << QString() << u"alsa_output.hdmi"_s << u"id"_s << none;
        QTest::newRow("new id, same name")
            << u"old-id"_s << u"Fone USB"_s << u"alsa_output.usb-headset"_s << u"name"_s << none;
        // The stored name is cleaned up and compared without regard to letter case, so "  monitor
        // hdmi " finds "Monitor HDMI".
        QTest::newRow("name in other letter case, spaces around")
            << u"old-id"_s << u"  monitor hdmi "_s << u"alsa_output.hdmi"_s << u"name"_s << none;
        // The name is left empty so that a match by name can't hide the failed match by
        // identifier.
        QTest::newRow("id is case-sensitive")
            << u"ALSA_OUTPUT.HDMI"_s << QString() << none << none << u"dispositivo indisponivel"_s;
        QTest::newRow("unknown id, no name")
            << u"old-id"_s << QString() << none << none << u"dispositivo indisponivel"_s;
        QTest::newRow("unknown id and name")
            << u"old-id"_s << u"Caixa Bluetooth"_s << none << none << u"dispositivo indisponivel"_s;
        // An empty identifier is refused even though "Fone USB" would match by name: the name is a
        // fallback for an outdated identifier, not for a missing one.
        QTest::newRow("empty id") << QString() << u"Fone USB"_s << none << none << u"device_id vazio"_s;
        QTest::newRow("blank id") << u"   "_s << u"Fone USB"_s << none << none << u"device_id vazio"_s;
    }
    // One body serves both kinds of row. A device returned where an error was expected fails the
    // first check. An exception where a device was expected fails in the catch, since its message
    // is compared with an empty text.
    void resolve() {
        QFETCH(QString, device_id);
        QFETCH(QString, display_name);
        QFETCH(QString, found_id);
        QFETCH(QString, resolved_by);
        QFETCH(QString, error);
        try {
            const actions::AudioOutputChangeResult result =
                actions::resolve_audio_output_device(device_id, display_name, endpoints_.get());
            QVERIFY2(error.isEmpty(), "expected the device to be unavailable");
            QCOMPARE(result.device.device_id, found_id);
            QCOMPARE(result.resolved_by, resolved_by);
        } catch (const AudioDeviceUnavailableError& unavailable) {
            QCOMPARE(unavailable.message(), error);
        }
    }

    // The names differ only in letter case, so both match. Instead of taking the first, the
    // function throws, which keeps sound from going to the wrong device. This overload works on a
    // given list and needs no backend.
    void a_name_borne_by_two_devices_does_not_resolve() {
        const QList<AudioOutputDevice> devices{{u"one"_s, u"Fone USB"_s, false},
                                               {u"two"_s, u"fone usb"_s, false}};
        QVERIFY_THROWS_EXCEPTION(AudioDeviceUnavailableError,
                                 actions::resolve_audio_output_device(u"gone"_s, u"Fone USB"_s, devices));
        // The identifier still wins when it matches.
        QCOMPARE(actions::resolve_audio_output_device(u"two"_s, u"Fone USB"_s, devices).device.device_id,
                 u"two"_s);
    }

    // The order matters: the identifier is checked before the listing, so a blank one causes no
    // call to the audio system at all.
    void an_empty_id_is_refused_before_asking_the_system() {
        QVERIFY_THROWS_EXCEPTION(AudioDeviceUnavailableError, actions::resolve_audio_output_device(
                                                                  u" "_s, u"Fone USB"_s, endpoints_.get()));
        QVERIFY(endpoints_->calls().isEmpty());
    }

    // The backend must receive the identifier found in the present listing, since it would not
    // know the stored one. The headset is already the default here, and the call is made all the
    // same.
    void switching_by_name_uses_the_identifier_listed_now() {
        const actions::AudioOutputChangeResult result = actions::set_default_audio_output(
            u"usb-headset-before-reinstall"_s, u"Fone USB"_s, endpoints_.get());
        QCOMPARE(result.resolved_by, u"name"_s);
        QCOMPARE(set_default_arguments(*endpoints_), QStringList{u"alsa_output.usb-headset"_s});
        QVERIFY(result.device.is_default);
    }

    // Failures of the audio system have their own exception type, separate from a device that
    // can't be found. The action relies on that difference to choose its message and log reason.
    void switching_reports_system_failures() {
        endpoints_->script(Operation::ListOutputs, u"lista quebrada"_s);
        try {
            actions::set_default_audio_output(u"alsa_output.hdmi"_s, {}, endpoints_.get());
            QFAIL("expected a system error");
        } catch (const AudioDeviceSystemError& error) {
            // The backend's text is passed on unchanged, so it can reach the action's error
            // member.
            QCOMPARE(error.message(), u"lista quebrada"_s);
        }
        endpoints_->script(Operation::SetDefaultOutput, u"recusado"_s);
        QVERIFY_THROWS_EXCEPTION(AudioDeviceSystemError, actions::set_default_audio_output(
                                                             u"alsa_output.hdmi"_s, {}, endpoints_.get()));
        // The headset from init is still the default after the failed switches.
        QCOMPARE(endpoints_->current_default(), u"alsa_output.usb-headset"_s);
        // A missing backend counts as a system error, not as an unavailable device.
        QVERIFY_THROWS_EXCEPTION(AudioDeviceSystemError,
                                 actions::set_default_audio_output(u"alsa_output.hdmi"_s, {}, nullptr));
    }

    // Three kinds of failure appear here. A value that can't be used gives "invalid"; a usable
    // value whose device can't be found gives "failed". Both have a null error and log
    // not_available. A failing audio system gives "failed" with its error text and logs
    // system_error.
    void execute_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<Prepare>("prepare");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("switched_to");
        QTest::addColumn<QStringList>("log");
        // For rows that need only the three usual devices.
        const Prepare as_is = [](FakeAudioEndpoints&) {};
        // This line comes first in every row, even when the value can't be read.
        const QString requested = u"[AUDIO_OUTPUT] CHANGE_REQUESTED"_s;
        const QString ok = u"[AUDIO_OUTPUT] CHANGE_OK"_s;
        const QString not_available = u"[AUDIO_OUTPUT] CHANGE_FAILED reason=not_available"_s;
        const QString system_error = u"[AUDIO_OUTPUT] CHANGE_FAILED reason=system_error"_s;

        QTest::newRow("by id") << value_of(u"alsa_output.hdmi"_s, u"Monitor HDMI"_s) << as_is << u"success"_s
                               << u"Saída de áudio alterada"_s << NO_ERROR
                               << QStringList{u"alsa_output.hdmi"_s}
                               << QStringList{requested, u"[AUDIO_OUTPUT] RESOLVED_BY=id"_s, ok};
        // The backend is switched to "alsa_output.hdmi", the identifier listed now, though the
        // value holds "old-hdmi". The log tells the two ways of matching apart.
        QTest::newRow("by name after a reinstall")
            << value_of(u"old-hdmi"_s, u"Monitor HDMI"_s) << as_is << u"success"_s
            << u"Saída de áudio alterada"_s << NO_ERROR << QStringList{u"alsa_output.hdmi"_s}
            << QStringList{requested, u"[AUDIO_OUTPUT] RESOLVED_BY=name"_s, ok};
        // Leaving display_name out is allowed, while the row with a null display_name is invalid.
        QTest::newRow("without display_name")
            << uR"({"device_id": "alsa_output.analog"})"_s << as_is << u"success"_s
            << u"Saída de áudio alterada"_s << NO_ERROR << QStringList{u"alsa_output.analog"_s}
            << QStringList{requested, u"[AUDIO_OUTPUT] RESOLVED_BY=id"_s, ok};
        QTest::newRow("device gone") << value_of(u"old-id"_s, u"Caixa Bluetooth"_s) << as_is << u"failed"_s
                                     << NOT_AVAILABLE << NO_ERROR << QStringList{}
                                     << QStringList{requested, not_available};
        QTest::newRow("name borne by two devices")
            << value_of(u"old-id"_s, u"Gêmeo"_s) << Prepare([](FakeAudioEndpoints& endpoints) {
                   // "Gêmeo" and "GÊMEO" count as the same name, so ignoring case has to cover
                   // accented letters too. The row also makes "a" the default, which the test body
                   // must take into account.
                   endpoints.set_outputs({{u"a"_s, u"Gêmeo"_s, false}, {u"b"_s, u"GÊMEO"_s, false}}, u"a"_s);
               })
            << u"failed"_s << NOT_AVAILABLE << NO_ERROR << QStringList{}
            << QStringList{requested, not_available};
        // A bare identifier is not accepted, even one that exists; the value has to be a JSON
        // object.
        QTest::newRow("not JSON") << u"alsa_output.hdmi"_s << as_is << u"invalid"_s << NOT_AVAILABLE
                                  << NO_ERROR << QStringList{} << QStringList{requested, not_available};
        QTest::newRow("JSON list") << uR"(["alsa_output.hdmi"])"_s << as_is << u"invalid"_s << NOT_AVAILABLE
                                   << NO_ERROR << QStringList{} << QStringList{requested, not_available};
        // The JSON is well formed, but the identifier is empty once trimmed, so the status is
        // "invalid" and not "failed".
        QTest::newRow("blank device_id")
            << value_of(u"   "_s, u"Monitor HDMI"_s) << as_is << u"invalid"_s << NOT_AVAILABLE << NO_ERROR
            << QStringList{} << QStringList{requested, not_available};
        // The number is not converted to text.
        QTest::newRow("device_id not a string")
            << uR"({"device_id": 7, "display_name": "x"})"_s << as_is << u"invalid"_s << NOT_AVAILABLE
            << NO_ERROR << QStringList{} << QStringList{requested, not_available};
        QTest::newRow("display_name null")
            << uR"({"device_id": "alsa_output.hdmi", "display_name": null})"_s << as_is << u"invalid"_s
            << NOT_AVAILABLE << NO_ERROR << QStringList{} << QStringList{requested, not_available};
        // The listing fails before any device is chosen, so no switch is attempted and switched_to
        // is empty.
        QTest::newRow("listing fails")
            << value_of(u"alsa_output.hdmi"_s, u"Monitor HDMI"_s)
            << Prepare([](FakeAudioEndpoints& endpoints) {
                   endpoints.script(Operation::ListOutputs,
                                    u"servidor de audio indisponivel: Connection refused"_s);
               })
            << u"failed"_s << NOT_CHANGED << u"servidor de audio indisponivel: Connection refused"_s
            << QStringList{} << QStringList{requested, system_error};
        // The attempt is recorded though it was refused, so switched_to names the monitor. The
        // device had been found by then, yet no RESOLVED_BY line is expected: that line belongs to
        // successful changes.
        QTest::newRow("switch refused")
            << value_of(u"alsa_output.hdmi"_s, u"Monitor HDMI"_s)
            << Prepare([](FakeAudioEndpoints& endpoints) {
                   endpoints.script(Operation::SetDefaultOutput,
                                    u"o servidor de audio nao respondeu a tempo"_s);
               })
            << u"failed"_s << NOT_CHANGED << u"o servidor de audio nao respondeu a tempo"_s
            << QStringList{u"alsa_output.hdmi"_s} << QStringList{requested, system_error};
    }
    // Checks four things for each row: the result record, the calls made to the backend, the
    // default output afterwards and the log lines.
    void execute() {
        QFETCH(QString, value);
        QFETCH(Prepare, prepare);
        QFETCH(QString, status);
        QFETCH(QString, message);
        QFETCH(QString, error);
        QFETCH(QStringList, switched_to);
        QFETCH(QStringList, log);
        // Runs before the default is noted, because a row may replace the devices. In the row with
        // two equal names the default to be kept is "a", not the headset.
        prepare(*endpoints_);
        const QString default_before = endpoints_->current_default();
        // Capturing starts just before the action, so the output holds the lines of this run.
        nuvero::testing::CapturedLog captured;
        QVERIFY(captured.started());

        const OrderedJson result = actions::execute_set_audio_output(value, environment());

        QCOMPARE(member_text(result, u"status"_s), status);
        QCOMPARE(member_text(result, u"message"_s), message);
        QCOMPARE(member_text(result, u"error"_s), error);
        QCOMPARE(set_default_arguments(*endpoints_), switched_to);
        // Whatever the reason for a failure, the output in use before must still be the default.
        if (status != u"success"_s) QCOMPARE(endpoints_->current_default(), default_before);
        // Needed before reading, so that lines still waiting to be written are part of the
        // captured text.
        FLUSH_CAPTURED_LOG(captured);
        // Joins the matching lines of standard output with those of standard error after them. The
        // comparison thus shows the order within each stream, but not how the two were
        // interleaved.
        QStringList printed = captured.out({u"[AUDIO_OUTPUT]"_s}) + captured.err({u"[AUDIO_OUTPUT]"_s});
        QCOMPARE(printed, log);
    }

    // A default-made environment has no audio backend. The action must turn that into an ordinary
    // failed record, with the same error text the listing gives for a null backend, and let no
    // exception out.
    void without_an_audio_backend_the_switch_fails_as_a_system_error() {
        const OrderedJson result = actions::execute_set_audio_output(value_of(u"alsa_output.hdmi"_s, {}),
                                                                     actions::ActionEnvironment{});
        QCOMPARE(member_text(result, u"status"_s), u"failed"_s);
        QCOMPARE(member_text(result, u"message"_s), NOT_CHANGED);
        QCOMPARE(member_text(result, u"error"_s), u"dispositivos de audio indisponiveis neste computador"_s);
    }

    // Goes through the dispatcher instead of calling the action directly. The type text selects
    // the action, and the changed default in this test's own backend proves that the environment
    // given to the dispatcher was the one used.
    void the_executor_hands_its_environment_to_the_action() {
        nuvero::model::Action action;
        action.type = u"set_audio_output"_s;
        action.value = value_of(u"alsa_output.analog"_s, u"Alto-falantes"_s);
        const OrderedJson result =
            actions::execute_action(action, actions::PressContext{u"android"_s, true}, environment());
        QCOMPARE(member_text(result, u"status"_s), u"success"_s);
        QCOMPARE(endpoints_->current_default(), u"alsa_output.analog"_s);
    }
};

// No window system is needed, as the audio backend is scripted and the tests use only core Qt
// classes.
QTEST_GUILESS_MAIN(TestAudioOutput)
#include "test_audio_output.moc"
