// The shortcut / macro and media cards of the button configuration dialog: the editors they open, what
// gets stored, and that the stored buttons then run as a press from the phone runs them.

#include "config_test_support.h"
#include "shortcut_editor_support.h"

#include "actions/environment.h"
#include "actions/executor.h"
#include "model/action_builders.h"
#include "model/action_types.h"
#include "model/key_group.h"
#include "platform/fake/fake_audio_endpoints.h"
#include "platform/fake/fake_keyboard.h"
#include "store/button_configuration.h"
#include "ui/config/audio_output_dialog.h"
#include "ui/config/button_config_dialog.h"
#include "ui/config/media_config_dialog.h"
#include "ui/config/shortcut_capture_dialog.h"
#include "ui/config/studio_button_pictures.h"

#include <QListWidget>
#include <QPushButton>

using namespace nuvero;
using namespace nuvero::ui;
using namespace nuvero::ui::testing;
using namespace Qt::StringLiterals;
using platform::FakeAudioEndpoints;
using platform::FakeKeyboard;

namespace {

// Flattens the stored actions into "type=value" rows in the order the store returns them, so a
// single QCOMPARE checks kinds, values and order together. A wait of 100 becomes "wait=100"; an
// action without a value leaves the right side empty.
QStringList stored_actions(qint64 button_id) {
    QStringList rows;
    for (const model::Action& action : store::get_actions_for_button(button_id))
        rows.append(action.type + u"="_s + action.value.value_or(QString()));
    return rows;
}

// Goes through the model's own serializer, so the expectations do not depend on how a key group is
// written down.
QString keys_row(const QStringList& keys) {
    return u"keyboard_shortcut="_s + model::serialize_key_group(keys);
}

// Searches all descendants, since findChildren is recursive by default, and returns the first one
// on screen. This works only because the dialogs open without blocking: the simulated click
// returns while the opened window is still up. Null means that nothing opened, which the tests
// check before using the pointer.
template <typename T>
T* visible_child(QWidget* parent) {
    for (T* child : parent->findChildren<T*>()) {
        if (child->isVisible()) return child;
    }
    return nullptr;
}

}  // namespace

// Each test clicks a card in a real configuration dialog, drives the editor that opens, and then
// looks at the result from three sides: the rows in the store, the two callback counters, and what
// the fake keyboard or audio device saw once the stored button was run. The fakes are shared
// between the test and the action environment, so they have to be in place before a dialog opens
// or a button runs.
class TestButtonConfigMacroMedia : public QObject {
    Q_OBJECT

private:
    ConfigStore store_;
    // Needed only by the tests that configure a button directly through the store; the dialog gets
    // an instance of its own in open_dialog().
    StudioButtonPictures pictures_;
    std::shared_ptr<FakeKeyboard> keyboard_;
    std::shared_ptr<FakeAudioEndpoints> audio_;
    actions::ActionEnvironment environment_;
    // Counts calls of the dialog's save callback; zero after a cancel or a refusal shows that the
    // dialog reported nothing.
    int saved_ = 0;
    int broadcasts_ = 0;

    // The stored button is read here, so a test that needs an existing action must configure it
    // before calling this. Running a button and fetching an icon are replaced by empty functions;
    // only saving and broadcasting leave a trace, in the counters.
    std::unique_ptr<ButtonConfigDialog> open_dialog() {
        ButtonConfigServices services;
        services.broadcast = [this] { ++broadcasts_; };
        services.execute = [](qint64, bool) {};
        services.pictures = std::make_shared<StudioButtonPictures>();
        services.fetch_favicon = [](qint64, const QString&, std::function<void()>) {};
        auto dialog = std::make_unique<ButtonConfigDialog>(
            store_.button(), [this] { ++saved_; }, services);
        dialog->show();
        return dialog;
    }

    // The editor is looked up among the dialog's descendants, so it belongs to the dialog and must
    // not be deleted or used after the dialog is gone.
    static ShortcutCaptureDialog* open_editor(ButtonConfigDialog* dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"cardShortcut"_s), Qt::LeftButton);
        return visible_child<ShortcutCaptureDialog>(dialog);
    }

    static MediaConfigDialog* open_media(ButtonConfigDialog* dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"cardMediaControl"_s), Qt::LeftButton);
        return visible_child<MediaConfigDialog>(dialog);
    }

    // What a press from the phone does with the stored button.
    QString press_from_phone() {
        // Reads the button by its id from the store instead of using anything the dialog holds, so
        // a success also shows that what was stored can be run. Only the "status" field of the
        // answer is kept.
        return actions::run_button(store_.button_id(), u"android"_s, false, environment_)
            .value(u"status"_s)
            .to_string();
    }

    // Key presses and waits share one list, so the rows show where a pause falls between two keys,
    // for example "up:ctrl", "wait:100", "down:ctrl".
    QStringList keyboard_events() const {
        QStringList events;
        for (const FakeKeyboard::Event& event : keyboard_->events()) events.append(platform::describe(event));
        return events;
    }

private Q_SLOTS:
    // Qt Test calls this before every test function. New fakes are made each time, so events or
    // volume levels from an earlier test cannot satisfy a later one.
    void init() {
        store_.renew();
        saved_ = 0;
        broadcasts_ = 0;
        keyboard_ = std::make_shared<FakeKeyboard>();
        audio_ = std::make_shared<FakeAudioEndpoints>();
        environment_ = {};
        environment_.keyboard = keyboard_;
        // The sleeper comes from the same fake keyboard, which is how waits end up between the key
        // events.
        environment_.sleep = keyboard_->sleeper();
        environment_.audio_endpoints = audio_;
        // Installed last, once all the fields are filled. The dialogs are given no environment by
        // open_dialog(), while press_from_phone() passes environment_ itself.
        actions::install_action_environment(environment_);
    }

    // Runs after a failed test too, so the fakes never stay installed beyond the test that made
    // them.
    void cleanup() { actions::install_action_environment({}); }

    void a_macro_built_in_the_editor_is_stored_and_runs() {
        auto dialog = open_dialog();
        ShortcutCaptureDialog* editor = open_editor(dialog.get());
        QVERIFY(editor);
        QVERIFY(editor->steps().isEmpty());
        click_key(*editor, u"Ctrl"_s);
        // Combining makes the next key join the current step. Without it C would become a step of
        // its own, as the plain clicks in the limit test do.
        click_command(editor, u"shortcutCombineButton"_s);
        click_key(*editor, u"C"_s);
        click_command(editor, u"shortcutAddDelayButton"_s);
        answer_delay(editor, 100);
        // The answered delay may arrive through the event loop, so the step count is polled. The
        // two steps are the chord and the wait; going on earlier could put the second chord before
        // the wait.
        QTRY_COMPARE(editor->steps().size(), 2);
        click_key(*editor, u"Ctrl"_s);
        click_command(editor, u"shortcutCombineButton"_s);
        click_key(*editor, u"V"_s);
        click_command(editor, u"shortcutSaveButton"_s);

        // Saving in the editor also accepts the configuration dialog behind it, with exactly one
        // save and one broadcast.
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(!dialog->isVisible());
        QCOMPARE(saved_, 1);
        QCOMPARE(broadcasts_, 1);
        QCOMPARE(stored_actions(store_.button_id()),
                 (QStringList{keys_row({u"Ctrl"_s, u"C"_s}), u"wait=100"_s, keys_row({u"Ctrl"_s, u"V"_s})}));
        QCOMPARE(store_.button().name, std::optional<QString>(u"Atalho / Macro"_s));

        QCOMPARE(press_from_phone(), u"success"_s);
        // A chord goes down in order, is held for 40 and comes up in reverse. Only the 100 is a
        // stored step; the 40 belongs to running a chord and appears once for each of the two.
        QCOMPARE(keyboard_events(), (QStringList{u"down:ctrl"_s, u"down:c"_s, u"wait:40"_s, u"up:c"_s,
                                                 u"up:ctrl"_s, u"wait:100"_s, u"down:ctrl"_s, u"down:v"_s,
                                                 u"wait:40"_s, u"up:v"_s, u"up:ctrl"_s}));
    }

    // With a single chord the name comes from its keys, "Alt + F4"; the macro of three steps above
    // gets the general name instead.
    void a_single_chord_is_named_after_its_keys() {
        auto dialog = open_dialog();
        ShortcutCaptureDialog* editor = open_editor(dialog.get());
        QVERIFY(editor);
        click_key(*editor, u"Alt"_s);
        click_command(editor, u"shortcutCombineButton"_s);
        click_key(*editor, u"F4"_s);
        click_command(editor, u"shortcutSaveButton"_s);
        QCOMPARE(stored_actions(store_.button_id()), QStringList{keys_row({u"Alt"_s, u"F4"_s})});
        QCOMPARE(store_.button().name, std::optional<QString>(u"Alt + F4"_s));
    }

    void an_existing_macro_reopens_and_cancelling_keeps_it() {
        // Stored before the dialog opens, without using the editor, so the steps read back below
        // come from the store alone.
        store::configure_button_keyboard_macro(
            pictures_, store_.button_id(),
            QList<model::Action>{
                model::build_keyboard_shortcut_action(QJsonValue(u"Ctrl+S"_s)),
                model::build_wait_action(250),
            });
        const QStringList before = stored_actions(store_.button_id());
        auto dialog = open_dialog();
        ShortcutCaptureDialog* editor = open_editor(dialog.get());
        QVERIFY(editor);
        QCOMPARE(step_texts(editor), (QStringList{u"Ctrl + S"_s, u"Esperar 250 ms"_s}));
        click_command(editor, u"shortcutCancelButton"_s);
        // Cancelling closes only the editor; the configuration dialog stays open with the stored
        // rows untouched.
        QVERIFY(dialog->isVisible());
        QCOMPARE(saved_, 0);
        QCOMPARE(stored_actions(store_.button_id()), before);
    }

    void another_kind_of_button_opens_an_empty_editor() {
        // A web address is not a macro, so the editor must start empty and not show it as a step.
        store::configure_button_open_url(pictures_, store_.button_id(), u"https://exemplo.test"_s);
        auto dialog = open_dialog();
        ShortcutCaptureDialog* editor = open_editor(dialog.get());
        QVERIFY(editor);
        QVERIFY(editor->steps().isEmpty());
    }

    void a_macro_over_the_action_limit_is_refused() {
        auto dialog = open_dialog();
        ShortcutCaptureDialog* editor = open_editor(dialog.get());
        QVERIFY(editor);
        for (const QChar key : u"QWERTYUIOPASD"_s) click_key(*editor, QString(key));  // 13 steps
        QCOMPARE(editor->steps().size(), 13);
        click_command(editor, u"shortcutSaveButton"_s);
        // The editor itself accepts 13 steps. The refusal comes afterwards, in the configuration
        // dialog, which stays open and stores none of them, not even the first ones.
        QCOMPARE(editor->result(), int(QDialog::Accepted));
        QVERIFY(dialog->isVisible());
        QCOMPARE(saved_, 0);
        QVERIFY(stored_actions(store_.button_id()).isEmpty());
    }

    void a_volume_chosen_in_the_media_dialog_is_stored_and_runs() {
        auto dialog = open_dialog();
        MediaConfigDialog* media = open_media(dialog.get());
        QVERIFY(media);
        // Gives the fake a default output, so that the volume change at the end has a device to
        // act on.
        audio_->set_outputs({{u"sink"_s, u"Caixa"_s, true}}, u"sink"_s);
        QTest::mouseClick(media->findChild<QPushButton*>(u"media_set_volume_80"_s), Qt::LeftButton);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(saved_, 1);
        QCOMPARE(broadcasts_, 1);
        QCOMPARE(stored_actions(store_.button_id()), QStringList{u"media_control=set_volume:80"_s});
        QCOMPARE(store_.button().name, std::optional<QString>(u"Vol 80%"_s));
        QCOMPARE(press_from_phone(), u"success"_s);
        QCOMPARE(audio_->level(), 80);
    }

    void an_output_chosen_in_the_media_dialog_is_stored_and_runs() {
        // The outputs must exist before the picker opens, because it lists them. The default
        // starts as "sink.a", so finding "sink.b" at the end proves that the press switched it.
        audio_->set_outputs({{u"sink.a"_s, u"Fone"_s, false}, {u"sink.b"_s, u"Monitor HDMI"_s, false}},
                            u"sink.a"_s);
        auto dialog = open_dialog();
        MediaConfigDialog* media = open_media(dialog.get());
        QVERIFY(media);
        QTest::mouseClick(media->findChild<QPushButton*>(u"mediaAudioOutputButton"_s), Qt::LeftButton);
        AudioOutputDialog* picker = visible_child<AudioOutputDialog>(media);
        QVERIFY(picker);
        // Rows count from zero, so this picks the second output, Monitor HDMI. The row has to be
        // current before the select button is clicked.
        picker->findChild<QListWidget*>(u"audioOutputList"_s)->setCurrentRow(1);
        QTest::mouseClick(picker->findChild<QPushButton*>(u"audioOutputSelectButton"_s), Qt::LeftButton);
        // One click in the picker carries through the media dialog to the configuration dialog,
        // which ends accepted as well.
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(saved_, 1);
        QCOMPARE(store_.button().name, std::optional<QString>(u"Saída: Monitor HDMI"_s));
        QCOMPARE(press_from_phone(), u"success"_s);
        QCOMPARE(audio_->current_default(), u"sink.b"_s);
    }

    void cancelling_the_media_dialog_keeps_the_button() {
        auto dialog = open_dialog();
        MediaConfigDialog* media = open_media(dialog.get());
        QVERIFY(media);
        media->reject();
        QVERIFY(dialog->isVisible());
        QCOMPARE(saved_, 0);
        QVERIFY(stored_actions(store_.button_id()).isEmpty());
    }
};

QTEST_MAIN(TestButtonConfigMacroMedia)
#include "test_button_config_macro_media.moc"
