// The media dialog and the audio output picker on the offscreen platform, fed by a recording audio
// backend installed as the action environment (scripted devices, none, or a listing that fails).

#include "config_test_support.h"

#include "actions/environment.h"
#include "model/action_types.h"
#include "platform/fake/fake_audio_endpoints.h"
#include "store/button_configuration.h"
#include "ui/config/audio_output_dialog.h"
#include "ui/config/media_config_dialog.h"
#include "ui/config/studio_button_pictures.h"

#include <QInputDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

using namespace nuvero;
using namespace nuvero::ui;
using namespace Qt::StringLiterals;
using platform::FakeAudioEndpoints;

namespace {

// Clicks through the media dialog and the output picker it opens, then compares what was stored
// for the button with what was chosen. init() installs a new fake audio backend, a test scripts it
// before opening a picker, and open_media() shows the dialog without blocking, so the test itself
// plays the user. A save shows in three places that must agree: the dialog's result, the saved_
// counter and the action rows in the store. Cancelling must leave the counter at zero and the rows
// empty.
QStringList stored_actions(qint64 button_id) {
    QStringList rows;
    for (const model::Action& action : store::get_actions_for_button(button_id))
        rows.append(action.type + u"="_s + action.value.value_or(QString()));
    return rows;
}

// Returns the first visible descendant of the type, or null. Hidden ones are passed over because a
// dialog that has closed can remain a child of its parent.
template <typename T>
T* visible_child(QWidget* parent) {
    for (T* child : parent->findChildren<T*>()) {
        if (child->isVisible()) return child;
    }
    return nullptr;
}

QString status_of(QWidget* dialog) {
    return dialog->findChild<QLabel*>(u"audioOutputStatusLabel"_s)->text();
}

// Rows come back in display order, so a comparison checks the sorting as well as the text.
QStringList rows_of(QWidget* dialog) {
    QStringList rows;
    auto* list = dialog->findChild<QListWidget*>(u"audioOutputList"_s);
    for (int row = 0; row < list->count(); ++row) rows.append(list->item(row)->text());
    return rows;
}

}  // namespace

class TestMediaConfigDialogs : public QObject {
    Q_OBJECT

private:
    testing::ConfigStore store_;
    // The installed environment holds the same object, so devices or failures scripted after
    // init() still reach the dialogs.
    std::shared_ptr<FakeAudioEndpoints> audio_;
    // Counts runs of the callback given to the media dialog. A successful choice must raise it by
    // exactly one.
    int saved_ = 0;

    // The dialog gets the button as stored at this moment, so tests read store_.button() again
    // afterwards to see the new name. The caller owns the dialog, and its child dialogs go with
    // it.
    std::unique_ptr<MediaConfigDialog> open_media() {
        MediaConfigServices services;
        services.pictures = std::make_shared<StudioButtonPictures>();
        auto dialog = std::make_unique<MediaConfigDialog>(
            store_.button(), [this] { ++saved_; }, services);
        dialog->show();
        return dialog;
    }

    static void click(QWidget* dialog, const QString& name) {
        auto* button = dialog->findChild<QPushButton*>(name);
        QVERIFY2(button, qPrintable(name));
        // A click on a disabled button does nothing and reports nothing, so the state is checked
        // first. Otherwise the test would fail later, far from the cause.
        QVERIFY2(button->isEnabled(), qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The output picker the media dialog opened.
    static AudioOutputDialog* open_picker(QWidget* media) {
        click(media, u"mediaAudioOutputButton"_s);
        // Looked up straight after the click with no waiting, so the picker must already be
        // visible when the click returns. The result is null if it is not, and callers check for
        // that.
        AudioOutputDialog* picker = visible_child<AudioOutputDialog>(media);
        return picker;
    }

    // The default device is deliberately second and the other name has stray spaces, so a test can
    // see both the reordering and the tidying of names. Both default flags are false: the default
    // is named only by the id in the last argument.
    void two_devices() {
        audio_->set_outputs(
            {{u"alsa.alpha"_s, u"  Alpha   Headset "_s, false}, {u"alsa.zeta"_s, u"Zeta Speakers"_s, false}},
            u"alsa.zeta"_s);
    }

private Q_SLOTS:
    void init() {
        store_.renew();
        saved_ = 0;
        // A new fake for each test, so neither a scripted failure nor recorded calls carry over.
        audio_ = std::make_shared<FakeAudioEndpoints>();
        actions::ActionEnvironment environment;
        environment.audio_endpoints = audio_;
        actions::install_action_environment(environment);
    }

    // Installing an empty environment detaches the fake, which the environment would otherwise
    // keep for whatever runs next.
    void cleanup() { actions::install_action_environment({}); }

    void lists_every_command() {
        auto media = open_media();
        QCOMPARE(media->windowTitle(), u"Controle de mídia"_s);
        QCOMPARE(media->findChild<QPushButton*>(u"media_play_pause"_s)->text(), u"PLAY  Play / Pause"_s);
        QCOMPARE(media->findChild<QPushButton*>(u"media_set_volume_50"_s)->text(), u"VOL  Volume 50%"_s);
        QCOMPARE(media->findChild<QPushButton*>(u"mediaCustomVolumeButton"_s)->text(),
                 u"Volume personalizado..."_s);
        // Goes through every button in the dialog, so a newly added command is held to the same
        // height, accessible name and keyboard focus.
        for (QPushButton* button : media->findChildren<QPushButton*>()) {
            QCOMPARE(button->height(), 38);
            QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->text()));
            QCOMPARE(button->focusPolicy(), Qt::StrongFocus);
        }
    }

    void choosing_a_command_saves_it_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("name");
        QTest::newRow("play/pause") << u"media_play_pause"_s << u"play_pause"_s << u"Play/Pause"_s;
        QTest::newRow("mute") << u"media_mute"_s << u"mute"_s << u"Mudo"_s;
        // The number runs through all three columns: media_set_volume_15 is stored as
        // set_volume:15 and names the button "Vol 15%".
        QTest::newRow("volume 15") << u"media_set_volume_15"_s << u"set_volume:15"_s << u"Vol 15%"_s;
        QTest::newRow("volume 50") << u"media_set_volume_50"_s << u"set_volume:50"_s << u"Vol 50%"_s;
    }

    void choosing_a_command_saves_it() {
        QFETCH(QString, button);
        QFETCH(QString, value);
        QFETCH(QString, name);
        auto media = open_media();
        click(media.get(), button);
        QCOMPARE(media->result(), int(QDialog::Accepted));
        QCOMPARE(saved_, 1);
        // Comparing the whole list also proves that one choice leaves exactly one action on the
        // button.
        QCOMPARE(stored_actions(store_.button_id()), QStringList{u"media_control="_s + value});
        QCOMPARE(store_.button().name, std::optional<QString>(name));
        QVERIFY(store_.button().icon.has_value());
    }

    // Zero is the lowest allowed volume and easily mistaken for "no value". It must be stored as
    // set_volume:0 and named "Vol 0%", not dropped.
    void custom_volume_of_zero() {
        auto media = open_media();
        click(media.get(), u"mediaCustomVolumeButton"_s);
        QInputDialog* input = nullptr;
        // The assignment inside the condition keeps the dialog that was found, so the lines after
        // the wait can use it.
        QTRY_VERIFY((input = visible_child<QInputDialog>(media.get())) != nullptr);
        QCOMPARE(input->windowTitle(), u"Volume personalizado"_s);
        QCOMPARE(input->labelText(), u"Escolha um volume de 0 a 100:"_s);
        QCOMPARE(input->intValue(), 50);
        QCOMPARE(input->intMinimum(), 0);
        QCOMPARE(input->intMaximum(), 100);
        input->setIntValue(0);
        input->accept();
        QCOMPARE(stored_actions(store_.button_id()), QStringList{u"media_control=set_volume:0"_s});
        QCOMPARE(store_.button().name, std::optional<QString>(u"Vol 0%"_s));
        QCOMPARE(media->result(), int(QDialog::Accepted));
    }

    void cancelled_custom_volume_keeps_the_dialog_open() {
        auto media = open_media();
        click(media.get(), u"mediaCustomVolumeButton"_s);
        QInputDialog* input = nullptr;
        QTRY_VERIFY((input = visible_child<QInputDialog>(media.get())) != nullptr);
        input->reject();
        // Cancelling the question returns to the list of commands: only a finished choice closes
        // the media dialog.
        QVERIFY(media->isVisible());
        QCOMPARE(saved_, 0);
        QVERIFY(stored_actions(store_.button_id()).isEmpty());
    }

    void default_output_is_listed_first_and_a_choice_is_saved() {
        two_devices();
        auto media = open_media();
        AudioOutputDialog* picker = open_picker(media.get());
        QVERIFY(picker);
        QCOMPARE(picker->windowTitle(), u"Selecionar saída de áudio"_s);
        QCOMPARE(status_of(picker), u"Escolha a saída que este botão deve ativar:"_s);
        // The fake lists Alpha and then Zeta. Zeta is the default, so it moves to the top and gets
        // the "Padrão" mark, while "  Alpha   Headset " is shown as "Alpha Headset".
        QCOMPARE(rows_of(picker), (QStringList{u"Zeta Speakers  Padrão"_s, u"Alpha Headset"_s}));
        auto* list = picker->findChild<QListWidget*>(u"audioOutputList"_s);
        QCOMPARE(list->currentRow(), 0);
        // Row 1 is not the preselected one, so the saved device must come from this selection and
        // not from the default.
        list->setCurrentRow(1);
        click(picker, u"audioOutputSelectButton"_s);

        // The picker is read after it was accepted, so it has to outlive its own closing.
        QCOMPARE(picker->selected_device()->device_id, u"alsa.alpha"_s);
        // One choice finishes both dialogs: accepting the picker also accepts the media dialog
        // behind it.
        QCOMPARE(media->result(), int(QDialog::Accepted));
        QCOMPARE(saved_, 1);
        const QList<model::Action> actions = store::get_actions_for_button(store_.button_id());
        QCOMPARE(actions.size(), 1);
        QCOMPARE(actions.first().type, model::ACTION_TYPE_SET_AUDIO_OUTPUT);
        // Unlike the media commands, which are stored as plain text, an output is stored as a JSON
        // object with the device id and the tidied name.
        const QJsonObject value =
            QJsonDocument::fromJson(actions.first().value.value_or(QString()).toUtf8()).object();
        QCOMPARE(value.value(u"device_id"_s).toString(), u"alsa.alpha"_s);
        QCOMPARE(value.value(u"display_name"_s).toString(), u"Alpha Headset"_s);
        QCOMPARE(store_.button().name, std::optional<QString>(u"Saída: Alpha Headset"_s));
        // Choosing does not switch anything yet.
        QVERIFY(audio_->calls_of(FakeAudioEndpoints::Operation::SetDefaultOutput).isEmpty());
    }

    void double_click_chooses_the_row() {
        two_devices();
        // Built without a listing function, so its devices come from the installed environment,
        // which is the fake filled above.
        AudioOutputDialog picker;
        picker.show();
        auto* list = picker.findChild<QListWidget*>(u"audioOutputList"_s);
        QSignalSpy accepted(&picker, &QDialog::accepted);
        // The signal is emitted by hand, which avoids working out where the row lies on screen.
        // Item 0 is Zeta, the default moved to the top.
        Q_EMIT list->itemDoubleClicked(list->item(0));
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(picker.selected_device()->display_name, u"Zeta Speakers"_s);
        // True although both entries were given false, so the flag follows from the default id
        // passed to two_devices()'s set_outputs call.
        QVERIFY(picker.selected_device()->is_default);
    }

    // Both rows end in an empty list, but the user must be able to tell "there is none" from "the
    // system could not be asked".
    void no_device_or_a_failed_listing_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("status");
        QTest::newRow("none") << false << u"Nenhum dispositivo de saída de áudio foi encontrado."_s;
        QTest::newRow("listing fails")
            << true << u"Não foi possível consultar os dispositivos de áudio do sistema."_s;
    }

    void no_device_or_a_failed_listing() {
        QFETCH(bool, fails);
        QFETCH(QString, status);
        // Scripted before the picker opens, since that is when the devices are listed. The
        // backend's own error text must not appear in the status.
        if (fails) audio_->script(FakeAudioEndpoints::Operation::ListOutputs, u"conexão recusada"_s);
        auto media = open_media();
        AudioOutputDialog* picker = open_picker(media.get());
        QVERIFY(picker);
        QCOMPARE(status_of(picker), status);
        QVERIFY(rows_of(picker).isEmpty());
        // With nothing to choose the select button is disabled, which leaves cancelling as the way
        // out tried here.
        QVERIFY(!picker->findChild<QPushButton*>(u"audioOutputSelectButton"_s)->isEnabled());
        click(picker, u"audioOutputCancelButton"_s);
        QVERIFY(media->isVisible());
        QCOMPARE(saved_, 0);
        QVERIFY(stored_actions(store_.button_id()).isEmpty());
    }

    void cancelling_the_picker_saves_nothing() {
        two_devices();
        auto media = open_media();
        AudioOutputDialog* picker = open_picker(media.get());
        QVERIFY(picker);
        click(picker, u"audioOutputCancelButton"_s);
        QVERIFY(!picker->isVisible());
        // Only the picker closes: the user is back at the media dialog and can still choose
        // something else.
        QVERIFY(media->isVisible());
        QCOMPARE(saved_, 0);
        QVERIFY(stored_actions(store_.button_id()).isEmpty());
    }

    void select_without_a_current_row_explains() {
        // This picker gets its listing from a function, so the one device is known here and the
        // fake backend plays no part.
        AudioOutputDialog picker([] {
            return actions::AudioOutputListing{{{u"id-1"_s, u"Caixa"_s, true}}, std::nullopt};
        });
        picker.show();
        QCOMPARE(rows_of(&picker), QStringList{u"Caixa  Padrão"_s});
        // Row -1 clears the current row while the list still has a device. The select button stays
        // enabled, as click() verifies, so pressing it has to answer with a message.
        picker.findChild<QListWidget*>(u"audioOutputList"_s)->setCurrentRow(-1);
        click(&picker, u"audioOutputSelectButton"_s);
        QMessageBox* box = nullptr;
        QTRY_VERIFY((box = visible_child<QMessageBox>(&picker)) != nullptr);
        QCOMPARE(box->text(), u"Nenhum dispositivo de saída de áudio foi encontrado."_s);
        QVERIFY(picker.isVisible());
        // The picker stays open and holds no device, so a caller cannot mistake the failed attempt
        // for a choice.
        QVERIFY(!picker.selected_device());
    }
};

QTEST_MAIN(TestMediaConfigDialogs)
#include "test_media_config_dialogs.moc"
