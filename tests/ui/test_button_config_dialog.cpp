// The button configuration dialog, driven through its widgets with scripted answers to every question.

#include "config_test_support.h"

#include "icons/generated_assets.h"
#include "model/action_builders.h"
#include "model/action_types.h"
#include "model/key_group.h"
#include "model/program_target.h"
#include "store/button_configuration.h"
#include "ui/config/button_config_dialog.h"
#include "ui/config/drop_target.h"
#include "ui/config/studio_button_pictures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace nuvero;
using namespace nuvero::ui;
using namespace Qt::StringLiterals;

namespace {

// Reads the button's actions back from the store as "type=value" rows, so one comparison covers
// type, value, count and order. An action without a value shows as "type=<null>", which stays
// distinct from an empty value, shown as "type=".
QStringList stored_actions(qint64 button_id) {
    QStringList rows;
    for (const model::Action& action : store::get_actions_for_button(button_id))
        rows.append(action.type + u"="_s + action.value.value_or(u"<null>"_s));
    return rows;
}

}  // namespace

// Tests follow one pattern: script the answers, prepare the button straight through the store,
// open the dialog, click its widgets, then compare the store and the recorded calls. The prompts
// and services handed to the dialog are lambdas over these members, so no real file chooser or
// question box comes up and nothing is executed.
class TestButtonConfigDialog : public QObject {
    Q_OBJECT

private:
    // Holds the button under test; the folder at its path() also takes the files that tests write.
    testing::ConfigStore store_;
    // Used only for calls made straight to the store while preparing a button. The dialog gets its
    // own instance from services().
    StudioButtonPictures pictures_;
    // Scripted answers and what the dialog asked.
    std::optional<QString> path_answer_;
    // For the optional answers, an empty optional means that the user closed the prompt without
    // answering. That differs from an engaged but blank string.
    std::optional<QString> url_answer_;
    std::optional<QString> text_answer_;
    std::optional<QString> system_answer_;
    // Shared by the system action question and the clear question, so a test scripts both at once.
    bool confirm_answer_ = false;
    QList<FileChoiceRequest> file_requests_;
    QStringList tried_texts_;
    QStringList confirmations_;
    int clear_questions_ = 0;
    QStringList invalid_icon_messages_;
    QStringList unusable_item_reasons_;
    // Button id and the confirmed flag of each requested run, in call order.
    QList<QPair<qint64, bool>> executed_;
    // Counts the callback given to the dialog's constructor, while broadcasts_ counts the service
    // call. They are kept apart so a test can tell one missing notification from the other.
    int saved_ = 0;
    int broadcasts_ = 0;
    // Favicon fetches the dialog asked for (no download is made in these tests).
    QStringList favicon_fetches_;
    std::optional<programs::InstalledApp> installed_app_answer_;

    // Builds services whose lambdas capture this fixture and read the answers at the moment of the
    // call. A test may therefore change an answer while the dialog is already open, but the dialog
    // must not outlive the fixture.
    ButtonConfigServices services() {
        ButtonConfigServices services;
        services.broadcast = [this] { ++broadcasts_; };
        // Only records the request, which lets the tests "run" a sign-out or shutdown button
        // without any effect on the machine.
        services.execute = [this](qint64 id, bool confirmed) { executed_.append({id, confirmed}); };
        services.pictures = std::make_shared<StudioButtonPictures>();
        // The completion callback is dropped unused, so for the dialog the fetch stays pending and
        // only the request can be checked. The record reads "<id> <address>".
        services.fetch_favicon = [this](qint64 id, const QString& address, std::function<void()>) {
            favicon_fetches_.append(u"%1 %2"_s.arg(id).arg(address));
        };
        // A reference, so the assignments below land in the object being returned; a copy would
        // leave its prompts unset.
        ConfigPrompts& prompts = services.prompts;
        // The request is stored before the answer is returned, so a cancelled chooser still leaves
        // its setup to be inspected.
        prompts.choose_path = [this](QWidget*, const FileChoiceRequest& request) {
            file_requests_.append(request);
            return path_answer_;
        };
        prompts.ask_url = [this](QWidget*) { return url_answer_; };
        prompts.ask_insert_text = [this](QWidget*) { return text_answer_; };
        prompts.ask_system_action = [this](QWidget*) { return system_answer_; };
        prompts.ask_installed_app = [this](QWidget*) { return installed_app_answer_; };
        prompts.try_insert_text = [this](QWidget*, const QString& text) { tried_texts_.append(text); };
        prompts.confirm_system_action = [this](QWidget*, const QString& action) {
            confirmations_.append(action);
            return confirm_answer_;
        };
        prompts.confirm_clear = [this](QWidget*) {
            ++clear_questions_;
            return confirm_answer_;
        };
        prompts.show_invalid_icon = [this](QWidget*, const QString& message) {
            invalid_icon_messages_.append(message);
        };
        prompts.show_unusable_item = [this](QWidget*, const QString& reason) {
            unusable_item_reasons_.append(reason);
        };
        return services;
    }

    // The button is read from the store here, so a test must configure it before this call. show()
    // is used because exec() would block until the dialog closed. The caller owns the dialog,
    // which therefore still exists after it has been accepted and can be asked for its result().
    std::unique_ptr<ButtonConfigDialog> open_dialog(int position = 1) {
        auto dialog = std::make_unique<ButtonConfigDialog>(
            store_.button(position), [this] { ++saved_; }, services());
        dialog->show();
        return dialog;
    }

    // Searches all descendants by object name and gives null when no widget has both that name and
    // type T. Tests rely on the null to check that a button was not created at all.
    template <typename T = QPushButton>
    static T* child(QWidget* dialog, const QString& name) {
        return dialog->findChild<T*>(name);
    }

    // A missing label yields a text such as "<missing summaryTypeValue>", so the comparison in the
    // test fails with a readable message instead of dereferencing null.
    static QString text_of(QWidget* dialog, const QString& name) {
        auto* label = child<QLabel>(dialog, name);
        return label ? label->text() : u"<missing %1>"_s.arg(name);
    }

    // A disabled button would swallow the click silently, so its state is checked first. A failed
    // check returns only from this helper: the failure is recorded, but the calling test goes on
    // to its next line.
    void click(QWidget* dialog, const QString& name) {
        auto* button = child(dialog, name);
        QVERIFY2(button, qPrintable(name));
        QVERIFY2(button->isEnabled(), qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Writes a 20 by 20 picture of one solid colour into the store's folder and returns its full
    // path, ready to serve as path_answer_.
    QString write_png(const QString& name, QColor colour) {
        QImage image(20, 20, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = store_.path() + u"/"_s + name;
        image.save(path, "PNG");
        return path;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row. Tests compare
    // counters and lists with absolute values, so anything left over from an earlier row would
    // break them.
    void init() {
        store_.renew();
        path_answer_.reset();
        url_answer_.reset();
        text_answer_.reset();
        system_answer_.reset();
        confirm_answer_ = false;
        file_requests_.clear();
        tried_texts_.clear();
        confirmations_.clear();
        clear_questions_ = 0;
        invalid_icon_messages_.clear();
        unusable_item_reasons_.clear();
        executed_.clear();
        saved_ = 0;
        broadcasts_ = 0;
        favicon_fetches_.clear();
    }

    // Qt Test pairs this with the function of the same name without "_data" and runs that function
    // once per row. The texts are read by position, so their order has to match the at() calls in
    // the test.
    void an_empty_button_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts");  // title, empty name, no action, placeholder, open program
        QTest::newRow("pt-BR") << LANGUAGE_PT_BR
                               << QStringList{u"Configurar botão"_s, u"Botão vazio"_s,
                                              u"Nenhuma ação configurada."_s, u"Usar nome automático"_s,
                                              u"Abrir programa"_s};
        QTest::newRow("en") << LANGUAGE_EN
                            << QStringList{u"Configure button"_s, u"Empty button"_s,
                                           u"No action configured."_s, u"Use automatic name"_s,
                                           u"Open program"_s};
    }

    // The language is set before the dialog is opened, because the window title and labels are
    // compared right after opening.
    void an_empty_button() {
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        testing::ConfigStore::set_language(language);
        auto dialog = open_dialog();
        QCOMPARE(dialog->windowTitle(), texts.at(0));
        QCOMPARE(text_of(dialog.get(), u"buttonPreviewIcon"_s), u"+"_s);
        QCOMPARE(text_of(dialog.get(), u"buttonPreviewName"_s), texts.at(1));
        // The preview name and the summary type share one text for an empty button, hence the same
        // index twice.
        QCOMPARE(text_of(dialog.get(), u"summaryTypeValue"_s), texts.at(1));
        QCOMPARE(text_of(dialog.get(), u"summaryNoAction"_s), texts.at(2));
        auto* name = child<QLineEdit>(dialog.get(), u"buttonNameEdit"_s);
        QVERIFY(name->isReadOnly());
        // Without an action there is nothing to name: the field refuses edits and also stays out
        // of reach of Tab and mouse focus.
        QCOMPARE(name->focusPolicy(), Qt::NoFocus);
        QCOMPARE(name->placeholderText(), texts.at(3));
        // The save button exists but is hidden and disabled, unlike the buttons in the loop below,
        // which must not exist at all.
        QVERIFY(!child(dialog.get(), u"saveNameButton"_s)->isVisible());
        QVERIFY(!child(dialog.get(), u"saveNameButton"_s)->isEnabled());
        for (const QString& absent :
             {u"changeIconButton"_s, u"restoreIconButton"_s, u"testButton"_s, u"clearButton"_s})
            QVERIFY2(!child(dialog.get(), absent), qPrintable(absent));
        auto* open_program = child(dialog.get(), u"cardOpenProgram"_s);
        QCOMPARE(open_program->text(), texts.at(4));
        // Focus may settle only after the window has been shown and events have run, so this
        // comparison retries until it holds or times out.
        QTRY_COMPARE(dialog->focusWidget(), open_program);
        // Enter in the read-only field saves nothing.
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(saved_, 0);
    }

    void every_card_is_usable() {
        auto dialog = open_dialog();
        const QStringList cards = {u"cardOpenProgram"_s, u"cardOpenFolder"_s,   u"cardOpenFile"_s,
                                   u"cardOpenUrl"_s,     u"cardInsertText"_s,   u"cardSystem"_s,
                                   u"cardShortcut"_s,    u"cardMediaControl"_s, u"cardObs"_s,
                                   u"cardInstalledApp"_s};
        // The object names tie this list to the dialog: a renamed card gives null here and crashes
        // the test at the dereference.
        for (const QString& name : cards) {
            QVERIFY2(child(dialog.get(), name)->isEnabled(), qPrintable(name));
            QVERIFY(child(dialog.get(), name)->toolTip().isEmpty());
            QCOMPARE(child(dialog.get(), name)->size(), QSize(202, 88));
            // Enter presses a dialog's default button, so a default card could start its prompt
            // from a key meant for something else.
            QVERIFY(!child(dialog.get(), name)->isDefault());
        }
        // A card that is disabled is drawn apart: muted text on the page's own background, its darkest pixel
        // clearly lighter than a usable card's.
        const auto darkest = [](QWidget* widget) {
            // Renders the widget as it is currently drawn, which makes the check depend on the
            // resulting pixels and not on a style sheet's wording.
            const QImage drawn = widget->grab().toImage();
            // 255 is the largest lightness, so the first darker pixel replaces it and the loops
            // end with the minimum.
            int lightness = 255;
            for (int y = 0; y < drawn.height(); ++y) {
                for (int x = 0; x < drawn.width(); ++x)
                    lightness = std::min(lightness, drawn.pixelColor(x, y).lightness());
            }
            return lightness;
        };
        QWidget* disabled_card = child(dialog.get(), u"cardObs"_s);
        // Disabled by hand, since the loop above has just shown that the dialog leaves each card
        // enabled.
        disabled_card->setEnabled(false);
        const int usable = darkest(child(dialog.get(), u"cardOpenFolder"_s));
        const int disabled = darkest(disabled_card);
        // The gap must exceed 30 steps of 255: with a darkest usable pixel of 20, the disabled
        // card passes from 51 upwards. Small rendering differences alone therefore do not satisfy
        // it.
        QVERIFY2(disabled > usable + 30, qPrintable(u"%1 vs %2"_s.arg(disabled).arg(usable)));
    }

    // Each row gives the card to click, the scripted answer, the stored actions and the automatic
    // name. "<home>" is a placeholder for the store's folder, which is known only when the test
    // runs.
    void configuring_each_kind_data() {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("name");
        QTest::newRow("website") << u"cardOpenUrl"_s << u"  exemplo.com/noticias "_s
                                 << QStringList{u"open_url=https://exemplo.com/noticias"_s}
                                 << u"exemplo.com"_s;
        // The line break is kept in the stored text, but becomes a space in the button's name.
        QTest::newRow("text") << u"cardInsertText"_s << u"Bom dia,\nequipe"_s
                              << QStringList{u"insert_text=Bom dia,\nequipe"_s} << u"Bom dia, equipe"_s;
        QTest::newRow("lock") << u"cardSystem"_s << u"lock"_s << QStringList{u"system_action=lock"_s}
                              << u"Bloquear PC"_s;
        QTest::newRow("shutdown") << u"cardSystem"_s << u"shutdown"_s
                                  << QStringList{u"system_action=shutdown"_s} << u"Desligar PC"_s;
        QTest::newRow("folder") << u"cardOpenFolder"_s << u"<home>/Projetos"_s
                                << QStringList{u"open_folder=<home>/Projetos"_s} << u"Projetos"_s;
        // The file's name without its extension becomes the button's name: "notas.txt" gives
        // "notas".
        QTest::newRow("file") << u"cardOpenFile"_s << u"<home>/notas.txt"_s
                              << QStringList{u"open_file=<home>/notas.txt"_s} << u"notas"_s;
        // Chosen through the program card, yet stored as a web address, because the file's
        // contents decide the action. The name comes from the file, not from the host as in the
        // website row.
        QTest::newRow("web shortcut") << u"cardOpenProgram"_s << u"<home>/Portal.url"_s
                                      << QStringList{u"open_url=https://portal.test/inicio"_s} << u"Portal"_s;
    }

    void configuring_each_kind() {
        QFETCH(QString, card);
        QFETCH(QString, answer);
        QFETCH(QStringList, actions);
        QFETCH(QString, name);
        const QString home = store_.path();
        answer.replace(u"<home>"_s, home);
        // Expected values need the same replacement as the answer, otherwise the path rows would
        // compare a real folder with the placeholder.
        actions.replaceInStrings(u"<home>"_s, home);
        // The folder and both files are made for each row, whether or not that row uses them,
        // which keeps the test free of branches.
        QDir(home).mkpath(u"Projetos"_s);
        QFile notes(home + u"/notas.txt"_s);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        QFile shortcut(home + u"/Portal.url"_s);
        QVERIFY(shortcut.open(QIODevice::WriteOnly));
        // Uses CRLF line ends and a further key after URL, so the parser must strip the carriage
        // return and pass over keys it does not need.
        shortcut.write("[InternetShortcut]\r\nURL=https://portal.test/inicio\r\nIconIndex=0\r\n");
        // Closing writes out the buffered contents before the dialog reads the file.
        shortcut.close();
        // All four prompts get the same answer, so the clicked card alone determines which prompt
        // supplies it.
        path_answer_ = url_answer_ = text_answer_ = system_answer_ = answer;

        auto dialog = open_dialog();
        click(dialog.get(), card);
        QCOMPARE(stored_actions(store_.button_id()), actions);
        QCOMPARE(store_.button().name, std::optional(name));
        // Exactly one save and one broadcast: a second call would mean that the change was
        // announced twice.
        QCOMPARE(saved_, 1);
        QCOMPARE(broadcasts_, 1);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(!dialog->isVisible());
        // A web address asks for the site's icon; nothing else does.
        const QString stored = actions.first();
        const QStringList fetches = stored.startsWith(u"open_url="_s)
                                        ? QStringList{u"%1 %2"_s.arg(store_.button_id()).arg(stored.mid(9))}
                                        : QStringList();
        QCOMPARE(favicon_fetches_, fetches);
    }

    // The file has no extension, so the execute permission is what marks it as a program here.
    void a_program_file_becomes_a_program_button() {
        const QString program = store_.path() + u"/ferramenta"_s;
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        // Adds the owner's execute bit to the existing permissions, keeping the read and write
        // bits as they were.
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
        path_answer_ = program;

        auto dialog = open_dialog();
        click(dialog.get(), u"cardOpenProgram"_s);
        const auto actions = store::get_actions_for_button(store_.button_id());
        QCOMPARE(actions.size(), 1);
        QCOMPARE(actions.first().type, model::ACTION_TYPE_OPEN_PROGRAM);
        // Only the file name is looked for, because a program's value is a serialised target and
        // not a bare path.
        QVERIFY(actions.first().value->contains(u"ferramenta"_s));
        QCOMPARE(store_.button().name, std::optional(u"ferramenta"_s));
        QCOMPARE(broadcasts_, 1);
        // The chooser was set up for programs.
        QCOMPARE(file_requests_.size(), 1);
        QCOMPARE(file_requests_.first().title, u"Escolher programa ou atalho"_s);
        // The preselected filter must match one of name_filters letter for letter; here it is the
        // first.
        QCOMPARE(file_requests_.first().selected_filter, u"Programas e atalhos (*)"_s);
        QCOMPARE(file_requests_.first().name_filters,
                 (QStringList{u"Programas e atalhos (*)"_s, u"Atalhos de aplicativos (*.desktop)"_s,
                              u"Programas (*)"_s, u"Todos os arquivos (*)"_s}));
        // Executables have no extension here: the chooser lists them by their permission.
        QCOMPARE(file_requests_.first().program_filters, QStringList{u"Programas e atalhos (*)"_s});
        QCOMPARE(file_requests_.first().executable_filters, QStringList{u"Programas (*)"_s});
        QCOMPARE(file_requests_.first().file_name_label, u"Programa ou atalho"_s);
    }

    // Both cards must lead to the same result, so the entry is judged by what it is and not by the
    // card used.
    void a_desktop_entry_becomes_a_program_button_data() {
        QTest::addColumn<QString>("card");
        QTest::newRow("open program") << u"cardOpenProgram"_s;
        QTest::newRow("open file") << u"cardOpenFile"_s;
    }

    void a_desktop_entry_becomes_a_program_button() {
        QFETCH(QString, card);
        // Not executable, as most installed entries are.
        const QString entry = store_.path() + u"/org.exemplo.Calculadora.desktop"_s;
        QFile file(entry);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Two names are present. The untranslated "Calculadora" is the one expected as the
        // button's name, not "Calculator".
        file.write("[Desktop Entry]\nType=Application\nName=Calculadora\nName[en]=Calculator\nExec=true\n");
        // Translations make installed entries far larger than any Internet shortcut.
        for (int language = 0; language < 2000; ++language)
            file.write("Keywords[x" + QByteArray::number(language) + "]=conta;soma;numero;\n");
        // A second group with its own Name: a parser that ignored group borders would name the
        // button "Nova".
        file.write("[Desktop Action novo]\nName=Nova\n");
        // Guards the test itself. The 2000 keyword lines alone come to 68,890 bytes; if the limit
        // were raised beyond the file's size, this would fail instead of letting the test pass
        // without covering a large entry.
        QVERIFY(file.size() > MAX_INTERNET_SHORTCUT_BYTES);
        file.close();
        path_answer_ = entry;

        auto dialog = open_dialog();
        click(dialog.get(), card);
        const auto actions = store::get_actions_for_button(store_.button_id());
        QCOMPARE(actions.size(), 1);
        QCOMPARE(actions.first().type, model::ACTION_TYPE_OPEN_PROGRAM);
        // The stored value is parsed back, so path and arguments can be checked separately.
        const std::optional<model::ProgramTarget> target =
            model::try_parse_program_target(*actions.first().value);
        QVERIFY(target);
        // The target is the entry file itself, not the command "true" from its Exec line, and it
        // carries no arguments.
        QCOMPARE(target->path, entry);
        QVERIFY(target->args.isEmpty());
        QCOMPARE(store_.button().name, std::optional(u"Calculadora"_s));
        QCOMPARE(saved_, 1);
        QVERIFY(!dialog->isVisible());
    }

    // An entry of Type=Link holds an address, so it becomes a website button and triggers a
    // favicon fetch, although it was picked through the program card.
    void a_desktop_link_becomes_a_website_button() {
        const QString entry = store_.path() + u"/Portal.desktop"_s;
        QFile file(entry);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Link\nName=Portal da equipe\nURL=https://portal.test/equipe\n");
        file.close();
        path_answer_ = entry;

        auto dialog = open_dialog();
        click(dialog.get(), u"cardOpenProgram"_s);
        QCOMPARE(stored_actions(store_.button_id()), QStringList{u"open_url=https://portal.test/equipe"_s});
        // The entry's own Name is used, neither the file name "Portal" nor the host "portal.test".
        QCOMPARE(store_.button().name, std::optional(u"Portal da equipe"_s));
        QCOMPARE(favicon_fetches_, QStringList{u"%1 https://portal.test/equipe"_s.arg(store_.button_id())});
    }

    // path_answer_ stays empty, so both choosers count as cancelled. That keeps the dialog open
    // for the second click and leaves two requests to compare, folder first.
    void choosers_are_set_up_per_kind() {
        testing::ConfigStore::set_language(LANGUAGE_EN);
        auto dialog = open_dialog();
        click(dialog.get(), u"cardOpenFolder"_s);
        click(dialog.get(), u"cardOpenFile"_s);
        QCOMPARE(file_requests_.size(), 2);
        QCOMPARE(file_requests_.at(0).title, u"Choose folder"_s);
        QVERIFY(file_requests_.at(0).folders_only);
        QCOMPARE(file_requests_.at(0).accept_label, u"Choose"_s);
        QCOMPARE(file_requests_.at(1).title, u"Choose file"_s);
        QVERIFY(!file_requests_.at(1).folders_only);
        QCOMPARE(file_requests_.at(1).name_filters.size(), 3);
        QCOMPARE(file_requests_.at(1).selected_filter, file_requests_.at(1).name_filters.first());
        QCOMPARE(file_requests_.at(1).file_name_label, u"File"_s);
        QVERIFY(dialog->isVisible());  // both cancelled
    }

    // Rows with an empty reason must fail silently; the others name the message expected in
    // unusable_item_reasons_.
    void cancelled_or_refused_inputs_change_nothing_data() {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("answer");  // "<cancel>": the input was closed
        QTest::addColumn<QString>("reason");  // why a chosen item cannot be used; empty: nothing is shown
        QTest::newRow("website cancelled") << u"cardOpenUrl"_s << u"<cancel>"_s << QString();
        QTest::newRow("blank website") << u"cardOpenUrl"_s << u"   "_s << QString();
        QTest::newRow("text cancelled") << u"cardInsertText"_s << u"<cancel>"_s << QString();
        QTest::newRow("blank text") << u"cardInsertText"_s << u"\n \t"_s << QString();
        // 1001 characters are refused outright, not shortened and stored.
        QTest::newRow("text too long") << u"cardInsertText"_s << QString(1001, u'x') << QString();
        QTest::newRow("system cancelled") << u"cardSystem"_s << u"<cancel>"_s << QString();
        // "reboot" is not an accepted action, so even a value returned by the prompt is checked
        // before it is stored.
        QTest::newRow("unknown system action") << u"cardSystem"_s << u"reboot"_s << QString();
        QTest::newRow("file cancelled") << u"cardOpenFile"_s << u"<cancel>"_s << QString();
        QTest::newRow("missing file")
            << u"cardOpenFile"_s << u"/nowhere/at/all.txt"_s << u"Caminho inexistente"_s;
        QTest::newRow("windows shortcut")
            << u"cardOpenProgram"_s << u"<home>/Atalho.lnk"_s << u"Atalho nao suportado"_s;
        // The file is a well-formed Internet shortcut, but its address uses the javascript scheme,
        // so it must not become a website button.
        QTest::newRow("shortcut to a script") << u"cardOpenProgram"_s << u"<home>/Mau.url"_s
                                              << u"Não foi possível identificar este atalho da Internet."_s;
        QTest::newRow("menu folder entry")
            << u"cardOpenProgram"_s << u"<home>/Menu.desktop"_s << u"Atalho nao suportado"_s;
    }

    void cancelled_or_refused_inputs_change_nothing() {
        QFETCH(QString, card);
        QFETCH(QString, answer);
        QFETCH(QString, reason);
        const QString home = store_.path();
        // Opening the temporary for writing creates an empty file, and its destructor closes it.
        // The file has to exist, or the row would get the reason for a missing path instead of the
        // one for an unsupported shortcut.
        QFile(home + u"/Atalho.lnk"_s).open(QIODevice::WriteOnly);
        QFile menu(home + u"/Menu.desktop"_s);
        QVERIFY(menu.open(QIODevice::WriteOnly));
        menu.write("[Desktop Entry]\nType=Directory\nName=Jogos\n");
        menu.close();
        QFile bad(home + u"/Mau.url"_s);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("[InternetShortcut]\nURL=javascript:alert(1)\n");
        bad.close();
        // "<cancel>" becomes an empty optional. Otherwise a copy of the answer is edited, because
        // replace() changes the string it is called on.
        const std::optional<QString> reply = answer == u"<cancel>"_s
                                                 ? std::nullopt
                                                 : std::optional(QString(answer).replace(u"<home>"_s, home));
        path_answer_ = url_answer_ = text_answer_ = system_answer_ = reply;
        // The button starts out configured, so a refused input that overwrote or cleared it would
        // show up below. This call goes straight to the store and leaves the dialog's counters at
        // zero.
        store::configure_button_insert_text(pictures_, store_.button_id(), u"antes"_s);

        auto dialog = open_dialog();
        click(dialog.get(), card);
        QCOMPARE(stored_actions(store_.button_id()), QStringList{u"insert_text=antes"_s});
        QCOMPARE(store_.button().name, std::optional(u"antes"_s));
        QCOMPARE(saved_, 0);
        QCOMPARE(broadcasts_, 0);
        // The dialog stays open, so the user can try another card or input.
        QVERIFY(dialog->isVisible());
        // A chosen item that cannot be used is explained; a cancelled or blank input needs no word.
        QCOMPARE(unusable_item_reasons_, reason.isEmpty() ? QStringList() : QStringList{reason});
    }

    // Counterpart of an_empty_button: with an action present, the summary is filled in and the
    // icon, test, clear and save buttons exist and are visible.
    void a_configured_button_shows_its_state() {
        store::configure_button_open_url(pictures_, store_.button_id(), u"https://noticias.test/hoje"_s);
        auto dialog = open_dialog();
        // No name was passed to the store, so the field shows the automatic one, taken from the
        // host.
        QCOMPARE(child<QLineEdit>(dialog.get(), u"buttonNameEdit"_s)->text(), u"noticias.test"_s);
        QCOMPARE(text_of(dialog.get(), u"buttonPreviewName"_s), u"noticias.test"_s);
        QCOMPARE(text_of(dialog.get(), u"summaryTypeValue"_s), u"Abrir site"_s);
        QCOMPARE(text_of(dialog.get(), u"summaryNameValue"_s), u"noticias.test"_s);
        QCOMPARE(text_of(dialog.get(), u"summaryDetailLabel"_s), u"Site"_s);
        QCOMPARE(text_of(dialog.get(), u"summaryDetailValue"_s), u"https://noticias.test/hoje"_s);
        for (const QString& present : {u"changeIconButton"_s, u"restoreIconButton"_s, u"testButton"_s,
                                       u"clearButton"_s, u"saveNameButton"_s})
            QVERIFY2(child(dialog.get(), present) && child(dialog.get(), present)->isVisible(),
                     qPrintable(present));
    }

    // Steps are numbered from 1 in stored order, one per line, with a wait counted as a step of
    // its own. "Ctrl+C" is shown spaced out as "Ctrl + C".
    void a_macro_shows_its_steps() {
        const QList<model::Action> steps = {
            model::build_keyboard_shortcut_action(QJsonValue(u"Ctrl+C"_s)),
            model::build_wait_action(250),
            model::build_keyboard_shortcut_action(QJsonValue(u"Ctrl+V"_s)),
        };
        store::configure_button_keyboard_macro(pictures_, store_.button_id(), steps);
        auto dialog = open_dialog();
        QCOMPARE(text_of(dialog.get(), u"summaryTypeValue"_s), u"Atalho / Macro"_s);
        QCOMPARE(text_of(dialog.get(), u"summaryDetailLabel"_s), u"Etapas"_s);
        QCOMPARE(text_of(dialog.get(), u"summaryDetailValue"_s),
                 u"1. Ctrl + C\n2. Esperar 250 ms\n3. Ctrl + V"_s);
    }

    // First follows the live preview while typing, then the saved result. The preview changes
    // nothing in the store, so saved_ is still 1 at the end.
    void renaming() {
        store::configure_button_open_url(pictures_, store_.button_id(), u"https://noticias.test"_s);
        auto dialog = open_dialog();
        auto* name = child<QLineEdit>(dialog.get(), u"buttonNameEdit"_s);
        name->clear();
        // Typed key by key, as a user would; the preview already shows the name without its
        // surrounding blanks.
        QTest::keyClicks(name, u"  Jornal  "_s);
        QCOMPARE(text_of(dialog.get(), u"buttonPreviewName"_s), u"Jornal"_s);
        name->clear();
        // An empty field previews a generic word, not the automatic name that saving would give.
        QCOMPARE(text_of(dialog.get(), u"buttonPreviewName"_s), u"Botão"_s);
        QTest::keyClicks(name, u"Um nome longo demais para caber"_s);
        // 31 characters are typed and the field accepts the first 18, leaving "Um nome longo
        // dema".
        QCOMPARE(name->text().size(), 18);
        // setText() replaces the cut-off name. At 10 characters the new text fits the limit, and
        // its blanks must be gone from the stored name.
        name->setText(u"  Jornal  "_s);
        click(dialog.get(), u"saveNameButton"_s);
        QCOMPARE(store_.button().name, std::optional(u"Jornal"_s));
        QCOMPARE(saved_, 1);
        QCOMPARE(broadcasts_, 1);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    }

    void a_blank_name_takes_the_automatic_one() {
        store::configure_button_open_url(pictures_, store_.button_id(), u"https://www.noticias.test/a"_s,
                                         u"Meu"_s);
        auto dialog = open_dialog();
        auto* name = child<QLineEdit>(dialog.get(), u"buttonNameEdit"_s);
        name->clear();
        QTest::keyClick(name, Qt::Key_Return);  // Enter saves as the button does
        QCOMPARE(store_.button().name, std::optional(u"www.noticias.test"_s));
        QCOMPARE(broadcasts_, 1);
    }

    // Changing the icon saves at once but leaves the dialog open, unlike choosing an action. The
    // counters therefore run on: 1 after the import, 2 after the restore.
    void importing_and_restoring_the_icon() {
        const qint64 id = store_.button_id();
        store::configure_button_insert_text(pictures_, id, u"oi"_s);
        path_answer_ = write_png(u"foto.png"_s, Qt::red);
        auto dialog = open_dialog();

        click(dialog.get(), u"changeIconButton"_s);
        const QString custom = icons::generated_custom_icon_path_for_button(id);
        // The button refers to the generated file for its id, not to the chosen picture, so moving
        // "foto.png" later would not affect it.
        QCOMPARE(store_.button().icon, std::optional(custom));
        QVERIFY(QFile::exists(custom));
        QVERIFY(!child<QLabel>(dialog.get(), u"buttonPreviewIcon"_s)->pixmap().isNull());
        QCOMPARE(saved_, 1);
        QCOMPARE(broadcasts_, 1);
        QVERIFY(dialog->isVisible());
        QCOMPARE(file_requests_.last().title, u"Escolher ícone"_s);
        QCOMPARE(file_requests_.last().name_filters.size(), 6);

        // Restoring also removes the generated file, so no unused picture stays behind for this
        // button.
        click(dialog.get(), u"restoreIconButton"_s);
        QVERIFY(!QFile::exists(custom));
        // The stored mark is "TXT" while the preview draws "TEXT", so the two are expected to
        // differ.
        QCOMPARE(store_.button().icon, std::optional(u"TXT"_s));
        QCOMPARE(text_of(dialog.get(), u"buttonPreviewIcon"_s), u"TEXT"_s);
        QCOMPARE(saved_, 2);
        QCOMPARE(broadcasts_, 2);
        QVERIFY(dialog->isVisible());
        // Neither icon change may touch the button's action.
        QCOMPARE(stored_actions(id), QStringList{u"insert_text=oi"_s});
    }

    void an_unusable_picture_is_explained() {
        const qint64 id = store_.button_id();
        store::configure_button_insert_text(pictures_, id, u"oi"_s);
        // Remembered before the attempt, so the test does not depend on which icon a text button
        // gets.
        const auto icon_before = store_.button().icon;
        QFile gif(store_.path() + u"/anim.gif"_s);
        QVERIFY(gif.open(QIODevice::WriteOnly));
        // Only the six-byte GIF signature with no image data; the expected message concerns the
        // format.
        gif.write("GIF89a");
        gif.close();
        path_answer_ = gif.fileName();
        auto dialog = open_dialog();
        click(dialog.get(), u"changeIconButton"_s);
        QCOMPARE(invalid_icon_messages_, QStringList{u"Formato de imagem nao suportado"_s});
        QCOMPARE(store_.button().icon, icon_before);
        QCOMPARE(saved_, 0);
        QCOMPARE(broadcasts_, 0);
    }

    // One dialog serves both answers: a refusal must leave it open and usable for the second
    // click.
    void clearing_asks_first() {
        const qint64 id = store_.button_id();
        store::configure_button_insert_text(pictures_, id, u"oi"_s);
        auto dialog = open_dialog();
        confirm_answer_ = false;
        click(dialog.get(), u"clearButton"_s);
        QCOMPARE(clear_questions_, 1);
        QCOMPARE(stored_actions(id).size(), 1);
        QVERIFY(dialog->isVisible());

        // Takes effect in the open dialog, because the prompt reads this member when it is called.
        confirm_answer_ = true;
        click(dialog.get(), u"clearButton"_s);
        QVERIFY(stored_actions(id).isEmpty());
        QVERIFY(!store_.button().name.has_value());
        // The button itself remains in its place; only its name and actions are removed.
        QCOMPARE(store_.button().position, 1);
        QCOMPARE(saved_, 1);
        QCOMPARE(broadcasts_, 1);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    }

    // A text button is not executed from here: its text goes to the try-out prompt, and the list
    // of runs stays empty.
    void testing_an_insert_text_button_opens_the_try_out() {
        store::configure_button_insert_text(pictures_, store_.button_id(), u"texto de teste"_s);
        auto dialog = open_dialog();
        click(dialog.get(), u"testButton"_s);
        QCOMPARE(tried_texts_, QStringList{u"texto de teste"_s});
        QVERIFY(executed_.isEmpty());
        QVERIFY(dialog->isVisible());
    }

    // "runs" is the number of execute calls expected, and "confirmed" the flag passed with them.
    // Where runs is 0 the flag is not compared.
    void testing_asks_for_sign_out_and_shutdown_data() {
        QTest::addColumn<QStringList>("actions");  // type=value
        QTest::addColumn<QString>("asked");        // empty: no question
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("runs");
        QTest::addColumn<bool>("confirmed");
        const QStringList logoff = {u"system_action=logoff"_s};
        QTest::newRow("logoff declined") << logoff << u"logoff"_s << false << 0 << false;
        QTest::newRow("logoff confirmed") << logoff << u"logoff"_s << true << 1 << true;
        // Lock runs unasked but is still passed on as confirmed, whereas the website row below
        // goes through with false.
        QTest::newRow("lock needs no question")
            << QStringList{u"system_action=lock"_s} << QString() << false << 1 << true;
        QTest::newRow("website runs at once")
            << QStringList{u"open_url=https://a.test"_s} << QString() << false << 1 << false;
        // The question depends on the whole list, not just on its first action. Declining stops
        // the website as well, so nothing runs halfway.
        QTest::newRow("shutdown after a website")
            << QStringList{u"open_url=https://a.test"_s, u"system_action=shutdown"_s} << u"shutdown"_s
            << false << 0 << false;
        QTest::newRow("shutdown after a website confirmed")
            << QStringList{u"open_url=https://a.test"_s, u"system_action=shutdown"_s} << u"shutdown"_s << true
            << 1 << true;
        // Two actions that each need consent lead to a single question. It names shutdown although
        // logoff comes first in the list.
        QTest::newRow("both, named by the heavier")
            << QStringList{u"system_action=logoff"_s, u"system_action=shutdown"_s} << u"shutdown"_s << true
            << 1 << true;
    }

    void testing_asks_for_sign_out_and_shutdown() {
        QFETCH(QStringList, actions);
        QFETCH(QString, asked);
        QFETCH(bool, answer);
        QFETCH(int, runs);
        QFETCH(bool, confirmed);
        QVariantList records;
        for (const QString& action : actions) {
            const qsizetype equals = action.indexOf(u'=');
            records.append(
                QVariantMap{{u"type"_s, action.left(equals)}, {u"value"_s, action.mid(equals + 1)}});
        }
        const qint64 id = store_.button_id();
        store::configure_button_actions(id, u"Teste"_s, std::nullopt, records);
        confirm_answer_ = answer;

        auto dialog = open_dialog();
        click(dialog.get(), u"testButton"_s);
        QCOMPARE(confirmations_, asked.isEmpty() ? QStringList{} : QStringList{asked});
        QCOMPARE(executed_.size(), runs);
        // With no run the list is empty and first() would not be valid, hence the condition.
        if (runs) QCOMPARE(executed_.first(), qMakePair(id, confirmed));
        QVERIFY(dialog->isVisible());
        // Trying a button out changes nothing stored, so neither a save nor a broadcast may be
        // reported.
        QCOMPARE(saved_, 0);
        QCOMPARE(broadcasts_, 0);
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestButtonConfigDialog)
#include "test_button_config_dialog.moc"
