// The shortcut and macro editor, driven by clicks on its on-screen keyboard, on the offscreen platform.
// Try-outs run against a recording keyboard installed as the action environment.

#include "config_test_support.h"
#include "shortcut_editor_support.h"

#include "actions/environment.h"
#include "model/action_types.h"
#include "model/key_group.h"
#include "platform/fake/fake_keyboard.h"
#include "ui/config/delay_dialog.h"
#include "ui/config/shortcut_capture_dialog.h"
#include "ui/config/shortcut_keyboard_layout.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>

using namespace nuvero;
using namespace nuvero::ui;
using namespace nuvero::ui::testing;
using namespace Qt::StringLiterals;
using platform::FakeKeyboard;

namespace {

// Builds macros by clicking the editor's on-screen keys and commands, then compares the steps,
// messages and saved actions. The helpers turn actions into "type=value" texts, so a whole macro
// can be compared as one list. Steps are what the editor is working on, while actions() is filled
// only by a successful save. init() installs a fake keyboard as the process-wide action
// environment, so a try-out's key presses and waits land in one ordered record; cleanup() takes it
// out again.
QStringList action_rows(const QList<model::Action>& actions) {
    QStringList rows;
    for (const model::Action& action : actions)
        rows.append(action.type + u"="_s + action.value.value_or(QString()));
    return rows;
}

// Builds the expected row with the model's own serializer, so tests using it do not depend on the
// JSON layout. The Ctrl and C test spells that layout out in full.
QString keys_row(const QStringList& keys) {
    return model::ACTION_TYPE_KEYBOARD_SHORTCUT + u"="_s + model::serialize_key_group(keys);
}

QString wait_row(int milliseconds) {
    return model::ACTION_TYPE_WAIT + u"="_s + QString::number(milliseconds);
}

model::Action action_of(const QString& type, const QString& value) {
    model::Action action;
    action.type = type;
    action.value = value;
    return action;
}

QString message_of(QWidget* editor) {
    return editor->findChild<QLabel*>(u"shortcutMessageLabel"_s)->text();
}

// Hidden boxes are passed over, because a dismissed warning may remain a child of the editor for a
// while. Returns null when none is visible, which lets callers poll.
QMessageBox* visible_warning(QWidget* editor) {
    for (QMessageBox* box : editor->findChildren<QMessageBox*>(u"shortcutWarningBox"_s)) {
        if (box->isVisible()) return box;
    }
    return nullptr;
}

}  // namespace

class TestShortcutCaptureDialog : public QObject {
    Q_OBJECT

private:
    ConfigStore store_;
    // Shared with the installed environment, so a test can script it and read its events while a
    // try-out uses it.
    std::shared_ptr<FakeKeyboard> keyboard_;

    std::unique_ptr<ShortcutCaptureDialog> open_editor(const QList<model::Action>& actions = {}) {
        auto editor = std::make_unique<ShortcutCaptureDialog>(actions);
        editor->show();
        return editor;
    }

    // Turns each recorded event into a short text such as "down:ctrl" or "wait:40", so order and
    // timing can be compared together.
    QStringList keyboard_events() const {
        QStringList events;
        for (const FakeKeyboard::Event& event : keyboard_->events()) events.append(platform::describe(event));
        return events;
    }

private Q_SLOTS:
    void init() {
        // Also undoes the language change made by the English test, so the tests after it see
        // Portuguese texts again.
        store_.renew();
        keyboard_ = std::make_shared<FakeKeyboard>();
        actions::ActionEnvironment environment;
        environment.keyboard = keyboard_;
        // Waits go to the same fake as the key presses, which places them in sequence with the
        // keys in events().
        environment.sleep = keyboard_->sleeper();
        actions::install_action_environment(environment);
    }

    void cleanup() { actions::install_action_environment({}); }

    void keyboard_has_every_key_in_place() {
        QCOMPARE(key_defs().size(), 102);
        QCOMPARE(keyboard_frame_size(), QSize(1237, 330));
        auto editor = open_editor();
        // Spot checks of the geometry: Esc, the wide Space bar, the tall keypad Enter.
        QCOMPARE(editor->key_buttons(u"Esc"_s).first()->geometry(), QRect(12, 12, 42, 46));
        // The keys start 12 pixels inside the frame and the rows are 52 apart, so Space at 260 is
        // in the sixth row, since 5 × 52 = 260.
        QCOMPARE(editor->key_buttons(u"Space"_s).first()->geometry(), QRect(12 + 259, 12 + 260, 282, 46));
        const QList<QPushButton*> enters = editor->key_buttons(u"Enter"_s);
        QCOMPARE(enters.size(), 2);
        QCOMPARE(editor->key_buttons(u"Print Screen"_s).first()->text(), u"PrtSc"_s);
        QStringList keypad_descriptions;
        for (QPushButton* digit : editor->key_buttons(u"7"_s))
            keypad_descriptions.append(digit->accessibleDescription());
        // Sorting makes the result independent of the order in which the two keys are found; the
        // empty description of the main row's 7 comes first.
        keypad_descriptions.sort();
        QCOMPARE(keypad_descriptions, (QStringList{QString(), u"Teclado numérico"_s}));
        QList<QRect> enter_places;
        for (QPushButton* enter : enters) enter_places.append(enter->geometry());
        // The keypad Enter spans two rows: it starts at 4 × 52 = 208 and is 98 high, two keys of
        // 46 with a gap of 6. It ends at 306, level with the Space bar.
        QVERIFY(enter_places.contains(QRect(12 + 1123, 12 + 208, 42, 98)));
    }

    void twin_keys_send_the_same_name_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("count");
        // The count is the number of buttons on the keyboard that carry this name.
        QTest::newRow("shift") << u"Shift"_s << 2;
        QTest::newRow("ctrl") << u"Ctrl"_s << 2;
        QTest::newRow("digit 7 and keypad 7") << u"7"_s << 2;
        QTest::newRow("minus and keypad minus") << u"-"_s << 2;
        QTest::newRow("print screen") << u"Print Screen"_s << 1;
    }

    void twin_keys_send_the_same_name() {
        QFETCH(QString, key);
        QFETCH(int, count);
        auto editor = open_editor();
        const QList<QPushButton*> keys = editor->key_buttons(key);
        QCOMPARE(keys.size(), count);
        for (QPushButton* button : keys) QCOMPARE(button->accessibleName(), key);
        for (QPushButton* button : keys) QTest::mouseClick(button, Qt::LeftButton);
        // A plain click leaves no step selected, so the next click appends: two Shift keys give
        // two separate steps, not one combination.
        QCOMPARE(editor->steps().size(), count);
        for (const model::MacroStep& step : editor->steps()) QCOMPARE(step.keys, QStringList{key});
    }

    void ctrl_then_combine_then_c_saves_one_shortcut() {
        auto editor = open_editor();
        QCOMPARE(step_texts(editor.get()), QStringList{});
        QVERIFY(editor->findChild<QLabel*>(u"shortcutNoStepsLabel"_s));
        QPushButton* combine = editor_button(editor.get(), u"shortcutCombineButton"_s);
        // There is no step to combine with yet, so the button is off and its text names no key.
        QVERIFY(!combine->isEnabled());
        QCOMPARE(combine->text(), u"Combinar com:"_s);

        click_key(*editor, u"Ctrl"_s);
        QCOMPARE(message_of(editor.get()),
                 u"Etapa adicionada. Clique em outra tecla para continuar a sequência."_s);
        // Ctrl was only appended, not selected; with no selection, combining applies to the last
        // step.
        QVERIFY(combine->isEnabled());
        QCOMPARE(combine->text(), u"Combinar com: Ctrl"_s);
        click_command(editor.get(), u"shortcutCombineButton"_s);
        QVERIFY(editor->combine_mode());
        QVERIFY(combine->isChecked());
        QCOMPARE(message_of(editor.get()), u"Clique na tecla que será pressionada junto com Ctrl."_s);
        click_key(*editor, u"C"_s);
        // Combine mode lasts for one key. A third key would need the button pressed again,
        // otherwise it would start a new step.
        QVERIFY(!editor->combine_mode());
        QVERIFY(!combine->isChecked());
        QCOMPARE(message_of(editor.get()), u"Tecla combinada com Ctrl."_s);
        QCOMPARE(step_texts(editor.get()), QStringList{u"Ctrl + C"_s});

        click_command(editor.get(), u"shortcutSaveButton"_s);
        QCOMPARE(editor->result(), int(QDialog::Accepted));
        // The exact stored text is spelled out here because saved buttons depend on it; a change
        // of schema name or field order has to show up.
        QCOMPARE(
            action_rows(editor->actions()),
            QStringList{
                uR"(keyboard_shortcut={"schema":"nuvero.keyboard_shortcut.v1","type":"keys","keys":["Ctrl","C"]})"_s});
        // A macro with a single step is named after its keys, while the longer macro in a later
        // test gets a general name.
        QCOMPARE(editor->display_name(), std::optional<QString>(u"Ctrl + C"_s));
    }

    void refused_combinations_keep_the_step_data() {
        QTest::addColumn<QStringList>("keys");  // clicked with combine mode before each but the first
        QTest::addColumn<QString>("refused_key");
        QTest::addColumn<QString>("message");
        QTest::newRow("same key twice") << QStringList{u"C"_s} << u"C"_s << u"Tecla não suportada."_s;
        // Five keys are the limit, so the first five make one valid step and B is the one refused.
        QTest::newRow("sixth key") << QStringList{u"Ctrl"_s, u"Shift"_s, u"Alt"_s, u"Win"_s, u"A"_s} << u"B"_s
                                   << u"Uma combinação pode ter no máximo 5 teclas."_s;
    }

    void refused_combinations_keep_the_step() {
        QFETCH(QStringList, keys);
        QFETCH(QString, refused_key);
        QFETCH(QString, message);
        auto editor = open_editor();
        for (qsizetype index = 0; index < keys.size(); ++index) {
            // Pressing combine before each key but the first puts them all into one step, which
            // the size check after the loop confirms.
            if (index > 0) click_command(editor.get(), u"shortcutCombineButton"_s);
            click_key(*editor, keys.at(index));
        }
        const QList<model::MacroStep> before = editor->steps();
        QCOMPARE(before.size(), 1);
        click_command(editor.get(), u"shortcutCombineButton"_s);
        click_key(*editor, refused_key);
        QCOMPARE(editor->steps(), before);
        QCOMPARE(message_of(editor.get()), message);
        // A refused key also ends combine mode, so the next click starts a new step instead of
        // trying again.
        QVERIFY(!editor->combine_mode());
    }

    void build_reorder_and_save_a_macro_with_delays() {
        auto editor = open_editor();
        click_key(*editor, u"A"_s);
        click_command(editor.get(), u"shortcutAddDelayButton"_s);
        answer_delay(editor.get(), 50);
        QTRY_COMPARE(editor->steps().size(), 2);
        // With nothing selected the delay is appended and left unselected, so the next key is
        // appended after it.
        QVERIFY(!editor->selected_step_index());
        click_key(*editor, u"B"_s);
        QCOMPARE(step_texts(editor.get()), (QStringList{u"A"_s, u"Esperar 50 ms"_s, u"B"_s}));

        // Select B and move it to the front.
        QTest::mouseClick(step_buttons(editor.get()).at(2), Qt::LeftButton);
        QCOMPARE(editor->selected_step_index(), std::optional<qsizetype>(2));
        // B is the last of three steps, so it cannot move right; after two moves left it is first
        // and the other button goes off.
        QVERIFY(!editor_button(editor.get(), u"shortcutMoveRightButton"_s)->isEnabled());
        click_command(editor.get(), u"shortcutMoveLeftButton"_s);
        click_command(editor.get(), u"shortcutMoveLeftButton"_s);
        // The selection travels with the step, from index 2 to 0, so the second press moves B
        // again and not its neighbour.
        QCOMPARE(editor->selected_step_index(), std::optional<qsizetype>(0));
        QVERIFY(!editor_button(editor.get(), u"shortcutMoveLeftButton"_s)->isEnabled());
        QCOMPARE(step_texts(editor.get()), (QStringList{u"B"_s, u"A"_s, u"Esperar 50 ms"_s}));

        // With B selected, a delay goes right after it and becomes the selection.
        click_command(editor.get(), u"shortcutAddDelayButton"_s);
        answer_delay(editor.get(), 500);
        QTRY_COMPARE(editor->steps().size(), 4);
        // B is at index 0, so the new delay lands at index 1 and pushes A and the 50 ms delay to 2
        // and 3.
        QCOMPARE(editor->selected_step_index(), std::optional<qsizetype>(1));
        QCOMPARE(step_texts(editor.get()),
                 (QStringList{u"B"_s, u"Esperar 500 ms"_s, u"A"_s, u"Esperar 50 ms"_s}));

        // A key with a delay selected is appended, not put in the delay's place.
        click_key(*editor, u"Enter"_s);
        QCOMPARE(step_texts(editor.get()),
                 (QStringList{u"B"_s, u"Esperar 500 ms"_s, u"A"_s, u"Esperar 50 ms"_s, u"Enter"_s}));
        QVERIFY(!editor->selected_step_index());

        // Delete the last delay: the selection moves to the step now in its place.
        QTest::mouseClick(step_buttons(editor.get()).at(3), Qt::LeftButton);
        // The 50 ms step at index 3 becomes 20 ms. The dialog has to be answered before the delete
        // command can be clicked.
        answer_delay(editor.get(), 20);  // selecting a delay edits it at once
        QTRY_COMPARE(step_texts(editor.get()).at(3), u"Esperar 20 ms"_s);
        click_command(editor.get(), u"shortcutDeleteButton"_s);
        // Enter was at index 4 and slides down to 3, so the selected index stays the same while
        // its step changes.
        QCOMPARE(editor->selected_step_index(), std::optional<qsizetype>(3));
        QCOMPARE(step_texts(editor.get()), (QStringList{u"B"_s, u"Esperar 500 ms"_s, u"A"_s, u"Enter"_s}));

        click_command(editor.get(), u"shortcutSaveButton"_s);
        QCOMPARE(editor->result(), int(QDialog::Accepted));
        QCOMPARE(action_rows(editor->actions()), (QStringList{keys_row({u"B"_s}), wait_row(500),
                                                              keys_row({u"A"_s}), keys_row({u"Enter"_s})}));
        // With more than one step no single key text fits, so the general name is offered.
        QCOMPARE(editor->display_name(), std::optional<QString>(u"Atalho / Macro"_s));
    }

    void a_cancelled_delay_changes_nothing() {
        auto editor = open_editor();
        click_key(*editor, u"A"_s);
        click_command(editor.get(), u"shortcutAddDelayButton"_s);
        QDialog* delay = nullptr;
        // The delay dialog opens without blocking the editor, so the test polls until it is
        // visible.
        QTRY_VERIFY((delay = visible_dialog(editor.get(), u"delayDialog"_s)) != nullptr);
        QTest::mouseClick(delay->findChild<QPushButton*>(u"delayCancelButton"_s), Qt::LeftButton);
        QTRY_VERIFY(!delay->isVisible());
        QCOMPARE(step_texts(editor.get()), QStringList{u"A"_s});
    }

    void remove_last_and_clear() {
        auto editor = open_editor();
        click_key(*editor, u"A"_s);
        click_key(*editor, u"B"_s);
        click_command(editor.get(), u"shortcutRemoveLastButton"_s);
        QCOMPARE(step_texts(editor.get()), QStringList{u"A"_s});
        click_command(editor.get(), u"shortcutCombineButton"_s);
        QVERIFY(editor->combine_mode());
        click_command(editor.get(), u"shortcutClearButton"_s);
        QVERIFY(editor->steps().isEmpty());
        QVERIFY(!editor->combine_mode());
        // Clearing empties the message too; otherwise it would go on describing a step that is
        // gone.
        QCOMPARE(message_of(editor.get()), QString());
    }

    void a_macro_of_delays_only_is_neither_tested_nor_saved_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("test") << u"shortcutTestButton"_s;
        QTest::newRow("save") << u"shortcutSaveButton"_s;
    }

    void a_macro_of_delays_only_is_neither_tested_nor_saved() {
        QFETCH(QString, command);
        // The editor accepts a macro made of waits alone when it opens. The refusal comes only on
        // trying or saving it.
        auto editor = open_editor({action_of(model::ACTION_TYPE_WAIT, u"200"_s)});
        QCOMPARE(step_texts(editor.get()), QStringList{u"Esperar 200 ms"_s});
        click_command(editor.get(), command);
        QCOMPARE(message_of(editor.get()), u"A macro precisa ter pelo menos uma ação."_s);
        QMessageBox* box = nullptr;
        // The message under the keys is set at once, while the warning box may need the event loop
        // before it becomes visible.
        QTRY_VERIFY((box = visible_warning(editor.get())) != nullptr);
        QCOMPARE(box->windowTitle(), u"Atalho / Macro"_s);
        QCOMPARE(box->text(), u"A macro precisa ter pelo menos uma ação."_s);
        box->accept();
        // Dismissing the warning returns to the open editor, so the steps can still be corrected.
        QVERIFY(editor->isVisible());
        QVERIFY(editor->actions().isEmpty());
        // The check comes before the run: not even the wait of 200 ms reached the recording
        // keyboard.
        QVERIFY(keyboard_->events().isEmpty());
    }

    void opens_on_an_existing_macro_in_english() {
        // Chosen before the editor is built, so its texts are in English from the start.
        ConfigStore::set_language(u"en"_s);
        // The last action holds the plain text "alt+f4" instead of a serialized key group. Both
        // forms load as key steps, and the plain one is displayed with the usual capitals, as "Alt
        // + F4".
        auto editor = open_editor(
            {action_of(model::ACTION_TYPE_KEYBOARD_SHORTCUT, model::serialize_key_group({u"Ctrl"_s, u"S"_s})),
             action_of(model::ACTION_TYPE_WAIT, u"250"_s),
             action_of(model::ACTION_TYPE_KEYBOARD_SHORTCUT, u"alt+f4"_s)});
        QCOMPARE(editor->windowTitle(), u"Shortcut / Macro"_s);
        QCOMPARE(step_texts(editor.get()), (QStringList{u"Ctrl + S"_s, u"Wait 250 ms"_s, u"Alt + F4"_s}));
        // The accessible name counts steps from 1, so the step at index 1 is read out as "Step 2".
        QCOMPARE(step_buttons(editor.get()).at(1)->accessibleName(), u"Step 2: Wait 250 ms"_s);
        click_command(editor.get(), u"shortcutCancelButton"_s);
        QCOMPARE(editor->result(), int(QDialog::Rejected));
        // Cancelling leaves actions() empty even though three steps were loaded. Callers must look
        // at the dialog's result before they replace a stored macro with this list.
        QVERIFY(editor->actions().isEmpty());
    }

    void test_run_presses_the_macro_off_the_gui_thread() {
        auto editor = open_editor();
        click_key(*editor, u"Ctrl"_s);
        click_command(editor.get(), u"shortcutCombineButton"_s);
        click_key(*editor, u"V"_s);
        click_command(editor.get(), u"shortcutAddDelayButton"_s);
        answer_delay(editor.get(), 100);
        QTRY_COMPARE(editor->steps().size(), 2);
        click_key(*editor, u"Enter"_s);
        const QList<model::MacroStep> before = editor->steps();

        QSignalSpy finished(editor.get(), &ShortcutCaptureDialog::test_finished);
        click_command(editor.get(), u"shortcutTestButton"_s);
        // The click returns while the run is still going, and the button stays off until it ends,
        // so two runs cannot overlap.
        QVERIFY(editor->test_running());
        QVERIFY(!editor_button(editor.get(), u"shortcutTestButton"_s)->isEnabled());
        // wait() only notices signals that arrive after it is called, so the count is checked
        // first in case the run has already finished.
        QVERIFY(finished.count() == 1 || finished.wait(10000));
        QCOMPARE(finished.first().first().toBool(), true);
        // Keys go down in order and come up in reverse, with a hold of 40 ms between. The macro's
        // own delay of 100 ms falls between the two steps, and nothing is added after the last
        // one.
        QCOMPARE(keyboard_events(),
                 (QStringList{u"down:ctrl"_s, u"down:v"_s, u"wait:40"_s, u"up:v"_s, u"up:ctrl"_s,
                              u"wait:100"_s, u"down:enter"_s, u"wait:40"_s, u"up:enter"_s}));
        QCOMPARE(message_of(editor.get()), u"Macro testada."_s);
        QVERIFY(editor_button(editor.get(), u"shortcutTestButton"_s)->isEnabled());
        // Trying a macro out must not alter it, nor close the editor.
        QCOMPARE(editor->steps(), before);
        QVERIFY(editor->isVisible());
    }

    void a_test_that_cannot_press_keys_says_so() {
        // Scripted before the run, so the press fails with this reason; the editor shows its own
        // general message instead of the reason.
        keyboard_->script(FakeKeyboard::Behaviour::Unavailable, u"sem teclado"_s);
        auto editor = open_editor();
        click_key(*editor, u"A"_s);
        QSignalSpy finished(editor.get(), &ShortcutCaptureDialog::test_finished);
        click_command(editor.get(), u"shortcutTestButton"_s);
        QVERIFY(finished.count() == 1 || finished.wait(10000));
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(message_of(editor.get()), u"Não foi possível testar a macro."_s);
        QTRY_VERIFY(visible_warning(editor.get()) != nullptr);
    }

    void every_control_is_reachable_by_tab_and_named() {
        auto editor = open_editor();
        click_key(*editor, u"A"_s);
        click_key(*editor, u"B"_s);
        QTest::mouseClick(step_buttons(editor.get()).at(0), Qt::LeftButton);  // enables the step commands
        QApplication::setActiveWindow(editor.get());
        // focusWidget() only reports a widget of the active window, so the walk cannot begin
        // before the editor is active.
        QTRY_VERIFY(editor->isActiveWindow());

        // Walk the focus chain with Tab from the first control until it comes back.
        QPushButton* start = editor_button(editor.get(), u"shortcutAddDelayButton"_s);
        start->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), start);
        QSet<QWidget*> reached{start};
        QList<QWidget*> order{start};
        // The limit ends the walk if the focus never comes back to the start. It leaves room for
        // the 102 keys and the commands around them.
        for (int press = 0; press < 200; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            if (now == start) break;
            reached.insert(now);
            order.append(now);
        }
        for (QPushButton* button : editor->findChildren<QPushButton*>()) {
            // Hidden and disabled buttons take no focus from Tab, so they are left out of the
            // check.
            if (!button->isVisible() || !button->isEnabled() || !button->window()->isAncestorOf(button))
                continue;
            // The search also goes into child dialogs, whose buttons belong to another window and
            // have a focus chain of their own.
            if (button->window() != editor.get()) continue;
            QVERIFY2(reached.contains(button), qPrintable(button->objectName() + u" "_s + button->text()));
            QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->text()));
        }
        // Visual order: header commands, then the steps, then the keyboard.
        const QList<QPushButton*> steps = step_buttons(editor.get());
        // indexOf() gives -1 for a widget that was never reached, which would sort before
        // everything; the loop above has already made sure that these buttons were reached.
        QVERIFY(order.indexOf(editor_button(editor.get(), u"shortcutClearButton"_s)) <
                order.indexOf(steps.at(0)));
        QVERIFY(order.indexOf(steps.at(1)) < order.indexOf(editor->key_buttons(u"Esc"_s).first()));

        // Space on a focused key acts as a click: with the key step A selected, C takes its place.
        QPushButton* key_c = editor->key_buttons(u"C"_s).first();
        key_c->setFocus(Qt::TabFocusReason);
        QTest::keyClick(key_c, Qt::Key_Space);
        // The mouse click before the walk selected A, and tabbing through the controls kept that
        // selection, so A and B become C and B.
        QCOMPARE(step_texts(editor.get()), (QStringList{u"C"_s, u"B"_s}));
    }
};

QTEST_MAIN(TestShortcutCaptureDialog)
#include "test_shortcut_capture_dialog.moc"
