// The small input dialogs of the button configuration: web address, system action, text insertion and
// its try-out, and the themed file dialog. Driven through their widgets, never through exec().

#include "config_test_support.h"

#include "ui/config/config_prompts.h"
#include "ui/config/insert_text_dialog.h"
#include "ui/config/insert_text_test_dialog.h"
#include "ui/config/system_action_dialog.h"
#include "ui/config/themed_file_dialog.h"
#include "ui/config/url_input_dialog.h"
#include "ui/i18n/translate.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

using namespace nuvero;
using namespace nuvero::ui;
using namespace Qt::StringLiterals;

namespace {

// Widgets are found by object name, so renaming one in a dialog breaks these tests. The warning
// puts the missing name in the log.
template <typename T>
T* child(QWidget* parent, const QString& name) {
    T* found = parent->findChild<T*>(name);
    if (!found) qWarning("missing child %s", qPrintable(name));
    return found;
}

// The names a file dialog lists in `folder` under its selected filter, sorted.
QStringList listed_names(QFileDialog& dialog, const QString& folder) {
    // The filtering sits in a proxy placed over the dialog's file model. Without that pair the
    // marker text is returned, so a comparison fails with a readable reason instead of an empty
    // list.
    QAbstractProxyModel* proxy = dialog.proxyModel();
    auto* files = qobject_cast<QFileSystemModel*>(proxy ? proxy->sourceModel() : nullptr);
    if (files == nullptr) return {u"<no filter>"_s};
    // The folder's index belongs to the file model and must be translated, because the proxy
    // accepts only its own indexes.
    const QModelIndex root = proxy->mapFromSource(files->index(folder));
    QStringList names;
    // QFileSystemModel reads folders in the background, so an early call can find few rows or
    // none. The callers therefore poll until the expected names appear.
    for (int row = 0; row < proxy->rowCount(root); ++row)
        names << proxy->index(row, 0, root).data().toString();
    names.sort();
    return names;
}

// The file is closed before its permissions change, and the owner's execute bit is added to those
// it already has. A file like "tool" has no extension, so this bit is what sets it apart as a
// program.
void write_file(const QString& path, const QByteArray& content, bool executable = false) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    if (executable) QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
}

}  // namespace

// Each test builds one dialog on the stack, drives it through its named child widgets and reads
// the result from the dialog itself. The dialogs are shown with show(), so control returns to the
// test at once; where focus, folder contents or another thread are involved, the test polls or
// waits for a signal.
class TestConfigInputDialogs : public QObject {
    Q_OBJECT

private:
    testing::ConfigStore store_;

private Q_SLOTS:
    // The renewed store also brings the language back to Portuguese:
    // insert_text_counter_follows_typing() expects "caracteres" without choosing a language,
    // although an earlier test switched to English.
    void init() { store_.renew(); }

    void url_dialog_texts_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts");  // title, prompt, placeholder, cancel
        QTest::newRow("pt-BR") << LANGUAGE_PT_BR
                               << QStringList{u"Abrir site"_s, u"Digite o endereço do site:"_s,
                                              u"exemplo.com"_s, u"Cancelar"_s};
        QTest::newRow("en") << LANGUAGE_EN
                            << QStringList{u"Open website"_s, u"Enter the website address:"_s,
                                           u"example.com"_s, u"Cancel"_s};
    }

    void url_dialog_texts() {
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        // Set before the dialog is built, as its texts are checked right after construction.
        testing::ConfigStore::set_language(language);
        UrlInputDialog dialog;
        QCOMPARE(dialog.windowTitle(), texts.at(0));
        QCOMPARE(child<QLabel>(&dialog, u"urlPromptLabel"_s)->text(), texts.at(1));
        QCOMPARE(child<QLineEdit>(&dialog, u"urlLineEdit"_s)->placeholderText(), texts.at(2));
        QCOMPARE(child<QPushButton>(&dialog, u"urlCancelButton"_s)->text(), texts.at(3));
        // The default button is the one Enter presses, so a typed address can be confirmed without
        // the mouse.
        QVERIFY(child<QPushButton>(&dialog, u"urlOkButton"_s)->isDefault());
    }

    void url_dialog_accepts_the_typed_line_unchanged() {
        UrlInputDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* line = child<QLineEdit>(&dialog, u"urlLineEdit"_s);
        // Focus arrives with window activation, which may take a few rounds of the event loop, so
        // it is polled. The user must be able to type at once.
        QTRY_COMPARE(dialog.focusWidget(), line);
        QTest::keyClicks(line, u"  site.test/x "_s);
        // The spy must exist before the click, since it records only signals sent after its
        // creation.
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QTest::mouseClick(child<QPushButton>(&dialog, u"urlOkButton"_s), Qt::LeftButton);
        QCOMPARE(accepted.count(), 1);
        // The surrounding blanks survive: the dialog returns exactly what was typed and leaves any
        // trimming to its caller.
        QCOMPARE(dialog.textValue(), u"  site.test/x "_s);
        dialog.setLabelText(u"Outro texto"_s);
        QCOMPARE(child<QLabel>(&dialog, u"urlPromptLabel"_s)->text(), u"Outro texto"_s);
    }

    void url_dialog_cancel_rejects() {
        UrlInputDialog dialog;
        dialog.show();
        QTest::keyClicks(child<QLineEdit>(&dialog, u"urlLineEdit"_s), u"a.test"_s);
        QTest::mouseClick(child<QPushButton>(&dialog, u"urlCancelButton"_s), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void system_dialog_choices_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("value");
        QTest::newRow("lock") << u"systemLockButton"_s << u"lock"_s;
        QTest::newRow("logoff") << u"systemLogoffButton"_s << u"logoff"_s;
        QTest::newRow("shutdown") << u"systemShutdownButton"_s << u"shutdown"_s;
    }

    void system_dialog_choices() {
        QFETCH(QString, button);
        QFETCH(QString, value);
        SystemActionDialog dialog;
        dialog.show();
        // No choice is made in advance, so a caller can tell an unanswered dialog from a chosen
        // action.
        QVERIFY(!dialog.selected_action().has_value());
        auto* option = child<QPushButton>(&dialog, button);
        // None of the three may be the default button, so that a default press does not choose to
        // lock, sign out or shut down.
        QVERIFY(!option->isDefault());
        QCOMPARE(option->height(), 54);
        QTest::mouseClick(option, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.selected_action(), std::optional(value));
    }

    void system_dialog_texts_in_english() {
        testing::ConfigStore::set_language(LANGUAGE_EN);
        SystemActionDialog dialog;
        QCOMPARE(dialog.windowTitle(), u"System"_s);
        QCOMPARE(child<QLabel>(&dialog, u"systemHelpLabel"_s)->text(),
                 u"Choose the system action for this button."_s);
        QCOMPARE(child<QPushButton>(&dialog, u"systemLockButton"_s)->text(), u"Lock PC"_s);
        QCOMPARE(child<QPushButton>(&dialog, u"systemLogoffButton"_s)->text(), u"Sign out"_s);
        QCOMPARE(child<QPushButton>(&dialog, u"systemShutdownButton"_s)->text(), u"Shut down PC"_s);
    }

    void system_dialog_closed_without_choice() {
        SystemActionDialog dialog;
        dialog.show();
        QTest::mouseClick(child<QPushButton>(&dialog, u"systemCancelButton"_s), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Cancelling leaves the choice empty as well, so the result code and the value agree.
        QVERIFY(!dialog.selected_action().has_value());
    }

    void insert_text_counter_follows_typing() {
        InsertTextDialog dialog;
        dialog.show();
        auto* editor = child<QPlainTextEdit>(&dialog, u"insertTextEdit"_s);
        auto* counter = child<QLabel>(&dialog, u"insertTextCounter"_s);
        // The counter is already filled in before the first key, not only after a change.
        QCOMPARE(counter->text(), u"0/1000 caracteres"_s);
        QTRY_COMPARE(dialog.focusWidget(), editor);
        QTest::keyClicks(editor, u"Oi!"_s);
        QCOMPARE(counter->text(), u"3/1000 caracteres"_s);
        QTest::mouseClick(child<QPushButton>(&dialog, u"insertTextSaveButton"_s), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.text_value(), u"Oi!"_s);
    }

    void pasting_past_the_limit_keeps_the_first_characters() {
        testing::ConfigStore::set_language(LANGUAGE_EN);
        InsertTextDialog dialog;
        dialog.show();
        auto* editor = child<QPlainTextEdit>(&dialog, u"insertTextEdit"_s);
        QString pasted;
        // Repeating the alphabet makes the kept part recognisable: the first 1000 characters begin
        // with "a", whereas the last 1000 of the 1200 would begin at index 200, with "s".
        for (int i = 0; i < 1200; ++i) pasted.append(QChar(u'a' + i % 26));
        QApplication::clipboard()->setText(pasted);
        editor->setFocus();
        // Pasting brings in the whole text in one change, so the limit must cut it and not merely
        // refuse further keys.
        editor->paste();
        QCOMPARE(dialog.text_value(), pasted.left(1000));
        QCOMPARE(child<QLabel>(&dialog, u"insertTextCounter"_s)->text(), u"1000/1000 characters"_s);
        // The cursor must stay at the end of what was kept; cutting the text must not send it back
        // to the start.
        QCOMPARE(editor->textCursor().position(), 1000);
        // Typing at the end changes nothing more.
        QTest::keyClicks(editor, u"zz"_s);
        QCOMPARE(dialog.text_value(), pasted.left(1000));
    }

    void the_limit_counts_characters_not_code_units() {
        InsertTextDialog dialog;
        auto* editor = child<QPlainTextEdit>(&dialog, u"insertTextEdit"_s);
        QString smileys;
        // Each smiley is one character but two code units, so 1001 of them make 2002 units.
        for (int i = 0; i < 1001; ++i) smileys.append(u"\U0001F600"_s);
        editor->setPlainText(smileys);
        // 1000 characters are 2000 units here. A limit counted in units would have kept only 500
        // smileys.
        QCOMPARE(dialog.text_value(), smileys.left(2000));
        QCOMPARE(child<QLabel>(&dialog, u"insertTextCounter"_s)->text(), u"1000/1000 caracteres"_s);
    }

    void insert_text_cancel_rejects() {
        InsertTextDialog dialog;
        dialog.show();
        QTest::mouseClick(child<QPushButton>(&dialog, u"insertTextCancelButton"_s), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void test_dialog_types_into_its_own_area() {
        // The text is typed on a thread of its own; what the dialog looks like meanwhile is read on the
        // GUI thread, at the moment of typing.
        QStringList typed;
        QWidget* focus_when_typing = nullptr;
        bool typing_shown = false;
        bool closed_while_typing = true;
        // The typing function is written before the dialog exists, so it reaches the dialog
        // through this pointer, which is set before anything is shown or clicked.
        InsertTextTestDialog* dialog_pointer = nullptr;
        InsertTextTestDialog dialog(u"olá mundo"_s, nullptr, [&](const QString& text) {
            // Widgets may be touched only on the GUI thread, so the typing thread hands this part
            // over and waits for it to finish. The blocking connection needs two different
            // threads, as calling it from the GUI thread would deadlock, and it needs the event
            // loop running, which finished.wait() provides below.
            QMetaObject::invokeMethod(
                dialog_pointer,
                [&] {
                    typed.append(text);
                    focus_when_typing = dialog_pointer->focusWidget();
                    auto* test = child<QPushButton>(dialog_pointer, u"insertTextTestButton"_s);
                    auto* close = child<QPushButton>(dialog_pointer, u"insertTextCloseButton"_s);
                    // While typing, neither a second try nor closing may be started from the
                    // buttons, so both have to be disabled.
                    typing_shown = dialog_pointer->is_typing() && !test->isEnabled() && !close->isEnabled();
                    // Keystrokes on their way must not land in the next window: no closing meanwhile.
                    dialog_pointer->reject();
                    // Recorded right after the reject() call above: the dialog must ignore the
                    // request and stay visible until typing ends.
                    closed_while_typing = !dialog_pointer->isVisible();
                },
                Qt::BlockingQueuedConnection);
        });
        dialog_pointer = &dialog;
        dialog.show();
        auto* area = child<QPlainTextEdit>(&dialog, u"insertTextTestArea"_s);
        QCOMPARE(area->placeholderText(), u"O texto será inserido aqui ao clicar em Testar"_s);
        // Created before the click, so the signal cannot be missed however fast the typing thread
        // is.
        QSignalSpy finished(&dialog, &InsertTextTestDialog::typing_finished);
        QTest::mouseClick(child<QPushButton>(&dialog, u"insertTextTestButton"_s), Qt::LeftButton);
        // Runs the event loop until the signal arrives. Without it the block queued by the typing
        // thread would never run, and that thread would keep waiting.
        QVERIFY(finished.wait());
        // One entry holding the whole text shows that the typing function is called once, not once
        // per character. The list is changed only on the GUI thread, so it needs no lock.
        QCOMPARE(typed, QStringList{u"olá mundo"_s});
        // The keys of a real run go to whatever has the focus, so the dialog must have moved it
        // from the button to its own area before typing.
        QCOMPARE(focus_when_typing, area);
        QVERIFY(typing_shown);
        QVERIFY(!closed_while_typing);
        QVERIFY(!dialog.is_typing());
        QVERIFY(child<QPushButton>(&dialog, u"insertTextTestButton"_s)->isEnabled());

        // The typing function here only records, so the area is filled by hand to give the clear
        // button something to remove.
        area->setPlainText(u"algo"_s);
        QTest::mouseClick(child<QPushButton>(&dialog, u"insertTextClearButton"_s), Qt::LeftButton);
        QVERIFY(area->toPlainText().isEmpty());
        QTest::mouseClick(child<QPushButton>(&dialog, u"insertTextCloseButton"_s), Qt::LeftButton);
        // Closing counts as accepted, not rejected, once typing is over.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(typed.size(), 1);
    }

    void themed_file_dialog_is_the_toolkits_own() {
        ThemedFileDialog dialog(nullptr, u"Escolher"_s, store_.path());
        // A native dialog would ignore the application's style sheet, so the toolkit's own dialog
        // has to be used.
        QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(dialog.windowTitle(), u"Escolher"_s);
        QVERIFY(!dialog.styleSheet().isEmpty());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.reject();
    }

    // The folder "pasta" is expected under every filter, because it must stay visible for the user
    // to move into it.
    void program_chooser_lists_programs_and_desktop_entries_data() {
        QTest::addColumn<QString>("filter_key");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("programs and shortcuts")
            << u"file_dialog.shortcuts_programs"_s
            << QStringList{u"app.desktop"_s, u"pasta"_s, u"script.sh"_s, u"tool"_s};
        QTest::newRow("shortcuts") << u"file_dialog.shortcuts"_s << QStringList{u"app.desktop"_s, u"pasta"_s};
        QTest::newRow("programs") << u"file_dialog.programs"_s
                                  << QStringList{u"pasta"_s, u"script.sh"_s, u"tool"_s};
        QTest::newRow("all files") << u"file_dialog.all_files"_s
                                   << QStringList{u"app.desktop"_s, u"notas.txt"_s, u"pasta"_s,
                                                  u"script.sh"_s, u"tool"_s};
    }

    void program_chooser_lists_programs_and_desktop_entries() {
        QFETCH(QString, filter_key);
        QFETCH(QStringList, listed);
        // A folder of its own keeps the listing exact; nothing else in the store's directory can
        // appear in it.
        const QString folder = store_.path() + u"/escolha"_s;
        QVERIFY(QDir().mkpath(folder + u"/pasta"_s));
        write_file(folder + u"/tool"_s, "#!/bin/sh\n", true);
        write_file(folder + u"/script.sh"_s, "#!/bin/sh\n", true);
        write_file(folder + u"/notas.txt"_s, "texto");
        // Written without the execute bit, so the entry is listed as a shortcut but not under the
        // programs filter.
        write_file(folder + u"/app.desktop"_s, "[Desktop Entry]\nType=Application\nName=App\nExec=tool\n");

        FileChoiceRequest request;
        request.name_filters = {t(u"file_dialog.shortcuts_programs"_s), t(u"file_dialog.shortcuts"_s),
                                t(u"file_dialog.programs"_s), t(u"file_dialog.all_files"_s)};
        request.selected_filter = request.name_filters.first();
        // The two lists say how a filter selects: one under program_filters shows programs
        // together with desktop entries, one under executable_filters only programs. The all-files
        // filter is in neither and leaves "notas.txt" visible.
        request.program_filters = {t(u"file_dialog.shortcuts_programs"_s)};
        request.executable_filters = {t(u"file_dialog.programs"_s)};
        ThemedFileDialog dialog(nullptr, u"Escolher"_s, folder);
        configure_file_dialog(dialog, request);
        // Filters are selected by their translated text, so the text must come from the same keys
        // as those in the request.
        dialog.selectNameFilter(t(filter_key));
        // Polled because both the folder's contents and the effect of the filter can arrive late.
        QTRY_COMPARE(listed_names(dialog, folder), listed);
        // The shown names say what is listed, without a pattern that would say otherwise.
        auto* types = dialog.findChild<QComboBox*>(u"fileTypeCombo"_s);
        QVERIFY(types);
        QCOMPARE(types->itemText(0), u"Programas e atalhos"_s);
        QCOMPARE(types->itemText(1), u"Atalhos de aplicativos"_s);
    }

    void choosing_another_filter_lists_again() {
        const QString folder = store_.path();
        // This test writes straight into the store's own directory, where other files may lie, so
        // it checks for single names and not for a complete list.
        write_file(folder + u"/tool"_s, "#!/bin/sh\n", true);
        write_file(folder + u"/notas.txt"_s, "texto");
        FileChoiceRequest request;
        request.name_filters = {t(u"file_dialog.programs"_s), t(u"file_dialog.all_files"_s)};
        request.selected_filter = request.name_filters.first();
        request.executable_filters = {t(u"file_dialog.programs"_s)};
        ThemedFileDialog dialog(nullptr, u"Escolher"_s, folder);
        configure_file_dialog(dialog, request);
        dialog.show();
        // Waiting for "tool" first makes sure the folder has been read. Otherwise the next check,
        // that "notas.txt" is absent, would also pass on a listing that is still empty.
        QTRY_VERIFY(listed_names(dialog, folder).contains(u"tool"_s));
        QVERIFY(!listed_names(dialog, folder).contains(u"notas.txt"_s));
        auto* types = dialog.findChild<QComboBox*>(u"fileTypeCombo"_s);
        QVERIFY(types);
        types->setCurrentIndex(1);  // as the user picks it, which tells the dialog
        // The new filter must take effect in the dialog already on screen, without reopening it or
        // changing folder.
        QTRY_VERIFY(listed_names(dialog, folder).contains(u"notas.txt"_s));
    }
};

QTEST_MAIN(TestConfigInputDialogs)
#include "test_config_input_dialogs.moc"
