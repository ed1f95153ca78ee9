// The audio actions end to end against a private PulseAudio server: the device picker's listing, a
// set_audio_output press and a set_volume press, read back with pactl.

#include "actions/audio_output_devices.h"
#include "actions/dispatch.h"
#include "actions/environment.h"
#include "model/action_builders.h"
#include "platform/linux/pulse_audio_endpoints.h"
#include "platform/pulse_test_server.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using nuvero::actions::AudioOutputDevice;
using nuvero::shell::OrderedJson;
using nuvero::testing::PulseTestServer;
namespace actions = nuvero::actions;

namespace {

// These are the sink identifiers: the tests start the server with them, store them in actions and
// expect them back from pactl.
const QString SPEAKERS = u"nuvero_speakers"_s;
const QString HEADSET = u"nuvero_headset"_s;

QString message_of(const OrderedJson& result) {
    return result.value(u"message"_s).to_string();
}

}  // namespace

// Each test presses an action through the real dispatcher and then asks the server for its state,
// so a success message alone does not pass.
class TestAudioActionsPulse : public QObject {
    Q_OBJECT

private:
    // Replaced before every test, so a default output or volume changed by one test does not reach
    // the next.
    std::unique_ptr<PulseTestServer> server_;
    std::unique_ptr<QTemporaryDir> home_;

    // Builds new PulseAudioEndpoints on every call, so two presses in one test do not share a
    // backend object.
    static actions::ActionEnvironment environment() {
        actions::ActionEnvironment environment;
        environment.audio_endpoints = std::make_shared<nuvero::platform::PulseAudioEndpoints>();
        // No keyboard: the volume key is reported as not sent and the level is still set.
        return environment;
    }

    static OrderedJson press(const nuvero::model::Action& action) {
        return actions::execute_action(action, actions::PressContext{u"android"_s, true}, environment());
    }

private Q_SLOTS:
    // A skip in initTestCase skips all the tests of the class, so a machine without the needed
    // programs reports a skip instead of failures.
    void initTestCase() {
        if (const std::optional<QString> missing = PulseTestServer::missing_programs())
            QSKIP(qPrintable(*missing));
    }

    // Sets the data directory before the server starts and before any action runs. The variable
    // belongs to the whole process, so it is set again for each new temporary directory.
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        qputenv("NUVERO_STUDIO_DATA_HOME", home_->path().toUtf8());
        server_ = std::make_unique<PulseTestServer>();
        QString error;
        // The speakers are the default, though their name sorts last.
        QVERIFY2(server_->start({{SPEAKERS, u"Zumbido   Alto-falantes"_s}, {HEADSET, u"Fone de ouvido"_s}},
                                &error),
                 qPrintable(error));
        // Stops waiting as soon as the server is ready or has exited, with a limit of 10 seconds.
        // The next check tells the two apart and prints the server's output if it exited.
        QTRY_VERIFY_WITH_TIMEOUT(server_->ready() || !server_->running(), 10000);
        QVERIFY2(server_->running(), qPrintable(server_->output()));
    }

    // QtTest calls this after a failed test as well, so the server object never outlives its test.
    void cleanup() { server_.reset(); }

    void the_picker_lists_the_devices_default_first() {
        // The temporary environment owns the endpoints and lives until the end of this full
        // expression, so the raw pointer stays valid during the call. The listing must not be
        // expected to keep it.
        const actions::AudioOutputListing listing =
            actions::list_audio_output_devices(environment().audio_endpoints.get());
        QVERIFY2(listing.ok(), qPrintable(listing.error.value_or(QString())));
        // By name alone "Fone de ouvido" would come first; being the default puts the speakers
        // ahead. The three spaces in their reported name have become one.
        const QList<AudioOutputDevice> expected{{SPEAKERS, u"Zumbido Alto-falantes"_s, true},
                                                {HEADSET, u"Fone de ouvido"_s, false}};
        QCOMPARE(listing.devices, expected);
    }

    void a_press_switches_the_default_output() {
        const OrderedJson result =
            press(nuvero::model::build_set_audio_output_action(HEADSET, u"Fone de ouvido"_s));
        QCOMPARE(message_of(result), u"Saída de áudio alterada"_s);
        QCOMPARE(PulseTestServer::pactl({u"get-default-sink"_s}), HEADSET);
    }

    // No sink has the stored identifier, so the name decides, and letter case is ignored. The
    // default must become the sink's present identifier, not the stored one.
    void a_stored_device_found_again_by_its_name() {
        const OrderedJson result = press(
            nuvero::model::build_set_audio_output_action(u"usb-before-reinstall"_s, u"FONE DE OUVIDO"_s));
        QCOMPARE(message_of(result), u"Saída de áudio alterada"_s);
        QCOMPARE(PulseTestServer::pactl({u"get-default-sink"_s}), HEADSET);
    }

    // Neither identifier nor name matches, so the press fails and the default stays on the
    // speakers set in init.
    void a_press_for_a_device_that_is_gone_changes_nothing() {
        const OrderedJson result = press(nuvero::model::build_set_audio_output_action(u"gone"_s, u"Caixa"_s));
        QCOMPARE(result.value(u"status"_s).to_string(), u"failed"_s);
        QCOMPARE(message_of(result), u"O dispositivo de áudio não está disponível neste computador."_s);
        QCOMPARE(PulseTestServer::pactl({u"get-default-sink"_s}), SPEAKERS);
    }

    // The environment has no keyboard, yet the press still reports success, and both percentages
    // read back must be 35.
    void a_press_sets_the_volume() {
        const OrderedJson result = press(nuvero::model::build_media_control_action(u"set_volume:35"_s));
        QCOMPARE(message_of(result), u"Volume definido"_s);
        QCOMPARE(PulseTestServer::volume_percents(), (QList<int>{35, 35}));
    }

    // Stopping the server inside the test leaves the object for cleanup. Each action has its own
    // message for the failure.
    void without_the_server_both_presses_fail() {
        server_->stop();
        const OrderedJson volume = press(nuvero::model::build_media_control_action(u"set_volume:35"_s));
        QCOMPARE(message_of(volume), u"Erro ao definir volume"_s);
        const OrderedJson output = press(nuvero::model::build_set_audio_output_action(HEADSET, {}));
        QCOMPARE(message_of(output), u"Não foi possível alterar a saída de áudio."_s);
        // Only the start of the error is fixed, because the rest may vary with the reason the
        // connection failed.
        QVERIFY(output.value(u"error"_s).to_string().startsWith(u"servidor de audio indisponivel"_s));
    }
};

QTEST_GUILESS_MAIN(TestAudioActionsPulse)
#include "test_audio_actions_pulse.moc"
