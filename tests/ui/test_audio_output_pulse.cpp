// The audio output picker against a private PulseAudio server: the playback devices are listed by their
// friendly names with the default first, the chosen one is stored, and a press from the phone switches
// the server's default to it.

#include "config_test_support.h"
#include "platform/pulse_test_server.h"

#include "actions/environment.h"
#include "actions/executor.h"
#include "platform/linux/pulse_audio_endpoints.h"
#include "ui/config/audio_output_dialog.h"
#include "ui/config/media_config_dialog.h"
#include "ui/config/studio_button_pictures.h"

#include <QListWidget>
#include <QPushButton>

using namespace nuvero;
using namespace nuvero::ui;
using namespace Qt::StringLiterals;
using nuvero::testing::PulseTestServer;

// One server and one action environment serve the whole class. The test goes the full way: the
// picker stores a choice in a button, run_button() runs that button as a phone would, and the
// server is then asked for its default device.
class TestAudioOutputPulse : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PulseTestServer> server_;
    ui::testing::ConfigStore store_;
    actions::ActionEnvironment environment_;

private Q_SLOTS:
    void initTestCase() {
        // A value here is the reason why the server cannot be run on this machine; the tests are
        // then skipped, not failed.
        if (const std::optional<QString> missing = PulseTestServer::missing_programs())
            QSKIP(qPrintable(*missing));
        server_ = std::make_unique<PulseTestServer>();
        QString error;
        QVERIFY2(server_->start({{u"hdmi"_s, u"Monitor HDMI"_s}, {u"fones"_s, u"Fones USB"_s}}, &error),
                 qPrintable(error));
        // Also stops when the server has ended, so a failed start is reported at once with the
        // server's output instead of after ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(server_->ready() || !server_->running(), 10000);
        QVERIFY2(server_->ready(), qPrintable(server_->output()));
        // Bound to the private server's address, so that the test does not switch the machine's
        // own sound output.
        environment_.audio_endpoints = std::make_shared<platform::PulseAudioEndpoints>(server_->address());
        actions::install_action_environment(environment_);
    }

    void cleanupTestCase() {
        // Uninstalled before the server goes, so that no installed environment refers to a stopped
        // server.
        actions::install_action_environment({});
        server_.reset();
    }

    void friendly_names_are_listed_and_the_choice_switches_the_output() {
        store_.renew();
        MediaConfigServices services;
        services.pictures = std::make_shared<StudioButtonPictures>();
        int saved = 0;
        MediaConfigDialog media(
            store_.button(), [&saved] { ++saved; }, services);
        media.show();
        QTest::mouseClick(media.findChild<QPushButton*>(u"mediaAudioOutputButton"_s), Qt::LeftButton);
        AudioOutputDialog* picker = nullptr;
        for (AudioOutputDialog* child : media.findChildren<AudioOutputDialog*>())
            if (child->isVisible()) picker = child;
        QVERIFY(picker);
        auto* list = picker->findChild<QListWidget*>(u"audioOutputList"_s);
        QCOMPARE(list->count(), 2);
        // "hdmi" was given first at the start and is the default, so its entry carries the extra
        // word after two spaces.
        QCOMPARE(list->item(0)->text(), u"Monitor HDMI  Padrão"_s);
        QCOMPARE(list->item(1)->text(), u"Fones USB"_s);
        list->setCurrentRow(1);
        QTest::mouseClick(picker->findChild<QPushButton*>(u"audioOutputSelectButton"_s), Qt::LeftButton);
        QCOMPARE(saved, 1);
        QCOMPARE(store_.button().name, std::optional<QString>(u"Saída: Fones USB"_s));

        const shell::OrderedJson result =
            actions::run_button(store_.button_id(), u"android"_s, false, environment_);
        QCOMPARE(result.value(u"status"_s).to_string(), u"success"_s);
        // Asked through pactl, independently of the code under test, and answered with the
        // device's own name, not the friendly one.
        QCOMPARE(PulseTestServer::pactl({u"get-default-sink"_s}), u"fones"_s);
    }
};

QTEST_MAIN(TestAudioOutputPulse)
#include "test_audio_output_pulse.moc"
