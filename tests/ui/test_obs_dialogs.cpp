// The OBS dialogs against a scripted OBS: testing and saving the connection, the note that says why it
// is asked for again, reading an installed OBS's settings, the OBS action dialog with live lists, and
// the OBS stream panel built from the picked scenes, input and source.

#include "config_test_support.h"
#include "model/obs_action_value.h"
#include "obs/obs_credentials.h"
#include "obs/obs_settings.h"
#include "obs/obs_stream_panel.h"
#include "obs_test_support.h"
#include "store/buttons.h"
#include "store/settings.h"
#include "ui/config/button_config_dialog.h"
#include "ui/config/studio_button_pictures.h"
#include "ui/obs/obs_config_dialog.h"
#include "ui/obs/obs_connection_dialog.h"
#include "ui/obs/obs_panel_template_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace Qt::StringLiterals;
using nuvero::ui::testing::ConfigStore;
using nuvero::ui::testing::ScriptedObs;

namespace nuvero::ui {

namespace {

// Drives the OBS dialogs through their own widgets, found by object name, with a scripted client
// standing in for a live OBS. init() renews the store and the script before each test, and hooks()
// hands the dialogs a client factory, a message recorder and a reader for installed settings, all
// tied to the fixture's fields. A test scripts what OBS holds or how it fails, opens a dialog,
// works the widgets, and then checks the store, the recorded messages and the dialog result.
// Answers can arrive after a click returns, so the QTRY macros keep the event loop running until
// they do. The stream panel builder is also called directly, without a dialog.
QStringList names_of(const QList<QVariantMap>& buttons) {
    QStringList names;
    for (const QVariantMap& button : buttons) names.append(button.value(u"name"_s).toString());
    return names;
}

// Reads the entries in index order, so a comparison checks their order as well as their content.
QStringList items_of(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items.append(combo->itemText(i));
    return items;
}

}  // namespace

// Qt Test runs all the slots on one object, so these fields outlive a single test and have to be
// reset in init().
class TestObsDialogs : public QObject {
    Q_OBJECT

    ConfigStore store_;
    // Replaced before each test, so seen_options() and failure start fresh. hooks() dereferences
    // it, so it must be set before a dialog is built.
    std::shared_ptr<ScriptedObs> obs_;
    // Title and text of the messages in the order they were shown. Comparing the whole list also
    // proves that no other message appeared.
    QList<QPair<QString, QString>> messages_;
    // Empty means no installed OBS settings were found. The hook reads this field when it is
    // called, so a test can change it while a dialog is open.
    std::optional<obs::InstalledObsSettings> installed_;

    // The lambdas capture the fixture, so messages and installed settings stay reachable from the
    // test after the dialog has its hooks. Recording a message instead of opening a box also keeps
    // the test from waiting for a user.
    ObsUiHooks hooks() {
        ObsUiHooks hooks;
        hooks.client_factory = obs_->factory();
        hooks.show_message = [this](QWidget*, const QString& title, const QString& text) {
            messages_.append({title, text});
        };
        hooks.read_installed_settings = [this] { return installed_; };
        return hooks;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so one row
    // cannot see what another row saved.
    void init() {
        store_.renew();
        // Takes the session bus address out of this process's environment, so code that looks
        // there does not find the desktop's own bus.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        // Repeats the reset from the refusing protector test, because a check that fails early
        // there returns before its own reset is reached.
        obs::install_secret_protector(nullptr);
        obs_ = std::make_shared<ScriptedObs>();
        messages_.clear();
        installed_.reset();
    }

    // Typed values have to reach the client first and the store afterwards. Port 4460 differs from
    // the 4455 shown at the start, so a save that ignored the field would be noticed.
    void connecting_saves_port_password_and_flag() {
        ObsConnectionDialog dialog(nullptr, hooks());
        dialog.show();
        // With an empty store the field shows 4455, the usual port of the OBS WebSocket server.
        QCOMPARE(dialog.findChild<QSpinBox*>(u"obsPortField"_s)->value(), 4455);
        dialog.findChild<QSpinBox*>(u"obsPortField"_s)->setValue(4460);
        dialog.findChild<QLineEdit*>(u"obsPasswordField"_s)->setText(u"segredo"_s);
        QCOMPARE(dialog.findChild<QLineEdit*>(u"obsPasswordField"_s)->echoMode(), QLineEdit::Password);
        dialog.findChild<QPushButton*>(u"obsConnectButton"_s)->click();
        // Polls with the event loop running, since the connection may be answered after click()
        // has returned.
        QTRY_VERIFY(dialog.connected());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The first options seen belong to the connection test itself. They carry the typed port
        // and password, so the dialog tries the new values before relying on stored ones.
        QCOMPARE(obs_->seen_options().first().port, std::optional(4460));
        QCOMPARE(obs_->seen_options().first().password, std::optional(u"segredo"_s));
        QCOMPARE(obs::get_obs_port(), 4460);
        QCOMPARE(obs::get_obs_password(), std::optional(u"segredo"_s));
        // The flag is stored as the text "1", not as a boolean.
        QCOMPARE(store::get_setting(obs::OBS_CONNECTION_CONFIGURED_SETTING), std::optional(u"1"_s));
        QVERIFY(messages_.isEmpty());
    }

    // An empty password field means "no change": the client gets no password of its own to use,
    // and the saved one must survive a successful connection.
    void empty_password_field_tests_and_keeps_the_saved_one() {
        obs::set_obs_password(u"antiga"_s);
        // Keeps the setting in its stored form instead of reading it through get_obs_password(),
        // so the last check notices any rewrite that alters the stored text.
        const QString stored = store::get_setting(obs::OBS_PASSWORD_SETTING).value_or(QString());
        ObsConnectionDialog dialog(nullptr, hooks());
        QVERIFY(dialog.findChild<QLineEdit*>(u"obsPasswordField"_s)->text().isEmpty());
        dialog.findChild<QPushButton*>(u"obsConnectButton"_s)->click();
        QTRY_VERIFY(dialog.connected());
        // Absent, not an empty string. An empty string would be a password in its own right and
        // would hide the saved one.
        QCOMPARE(obs_->seen_options().first().password, std::nullopt);
        QCOMPARE(store::get_setting(obs::OBS_PASSWORD_SETTING), std::optional(stored));
    }

    // The error kind travels as an int, which needs no metatype registration, and the test casts
    // it back. The last row uses Request to cover the general text.
    void failed_connection_explains_and_saves_nothing_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("not found") << int(obs::ObsErrorKind::NotFound) << u"OBS não encontrado"_s
                                   << u"Abra o OBS Studio para usar esta ação."_s;
        QTest::newRow("authentication disabled or refused")
            << int(obs::ObsErrorKind::Authentication) << u"Falha na autenticação"_s
            << u"Não foi possível conectar. Verifique a senha configurada no OBS."_s;
        QTest::newRow("incompatible")
            << int(obs::ObsErrorKind::IncompatibleProtocol) << u"OBS incompatível"_s
            << u"Esta instalação do OBS não é compatível com o controle OBS do Nuvero."_s;
        QTest::newRow("other") << int(obs::ObsErrorKind::Request) << u"Falha no OBS"_s
                               << u"Não foi possível concluir a operação no OBS."_s;
    }
    // After a failure the dialog must stay usable for another try: still visible, with its button
    // enabled, and with nothing written to the store.
    void failed_connection_explains_and_saves_nothing() {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, text);
        obs_->failure = obs::ObsErrorKind(kind);
        ObsConnectionDialog dialog(nullptr, hooks());
        // A dialog that was never shown also reports isVisible() as false, so it has to be shown
        // for the later check to mean anything.
        dialog.show();
        dialog.findChild<QSpinBox*>(u"obsPortField"_s)->setValue(4470);
        dialog.findChild<QLineEdit*>(u"obsPasswordField"_s)->setText(u"x"_s);
        dialog.findChild<QPushButton*>(u"obsConnectButton"_s)->click();
        // The message is the sign that the attempt has ended. Checking the button or the store
        // earlier could catch the dialog halfway.
        QTRY_COMPARE(messages_.size(), 1);
        QCOMPARE(messages_.first(), qMakePair(title, text));
        QVERIFY(!dialog.connected());
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.findChild<QPushButton*>(u"obsConnectButton"_s)->isEnabled());
        // Reads the setting itself, so a port that was never saved can be told from one that was.
        QCOMPARE(store::get_setting(obs::OBS_PORT_SETTING), std::nullopt);
        QVERIFY(!obs::has_obs_connection_config());
    }

    // Here OBS accepts the connection and the save is what fails. Port 4461 is kept, but neither
    // the password nor a usable connection is recorded, which also shows that a port alone does
    // not count as a configured connection.
    void password_that_cannot_be_protected_saves_only_the_port() {
        // An empty optional is how a protector reports failure, so this one fails for both
        // directions and for all input.
        struct RefusingProtector final : platform::SecretProtector {
            std::optional<QByteArray> protect(const QByteArray&) override { return std::nullopt; }
            std::optional<QByteArray> unprotect(const QByteArray&) override { return std::nullopt; }
        };
        // The protector is shared by the whole process, not owned by the dialog, so it must be
        // taken out again afterwards.
        obs::install_secret_protector(std::make_shared<RefusingProtector>());
        ObsConnectionDialog dialog(nullptr, hooks());
        dialog.findChild<QSpinBox*>(u"obsPortField"_s)->setValue(4461);
        dialog.findChild<QLineEdit*>(u"obsPasswordField"_s)->setText(u"segredo"_s);
        dialog.findChild<QPushButton*>(u"obsConnectButton"_s)->click();
        QTRY_COMPARE(messages_.size(), 1);
        // Done before the comparisons, because a failing QCOMPARE leaves the function at once and
        // would skip it.
        obs::install_secret_protector(nullptr);
        QCOMPARE(messages_.first(),
                 qMakePair(u"Falha no OBS"_s, u"Nao foi possivel proteger a senha do OBS."_s));
        QVERIFY(!dialog.connected());
        QCOMPARE(obs::get_obs_port(), 4461);
        QCOMPARE(store::get_setting(obs::OBS_PASSWORD_SETTING), std::nullopt);
        QVERIFY(!obs::has_obs_connection_config());
    }

    // Presses the same button twice in one dialog, first with nothing to find and then with
    // settings present. The results are checked without waiting, so the read has to finish inside
    // the click.
    void reads_port_and_password_from_the_installed_obs() {
        ObsConnectionDialog dialog(nullptr, hooks());
        auto* read = dialog.findChild<QPushButton*>(u"obsReadInstalledButton"_s);
        read->click();
        QCOMPARE(dialog.findChild<QLabel*>(u"obsReadInstalledStatus"_s)->text(),
                 u"Nenhuma configuração do servidor WebSocket do OBS foi encontrada neste computador."_s);
        // The open dialog picks this up on the next click. Port 4499 and password "Xy12" are the
        // values that have to show up in the fields.
        installed_ = obs::InstalledObsSettings{true, 4499, true, u"Xy12"_s, u"/x/global.ini"_s};
        read->click();
        QCOMPARE(dialog.findChild<QSpinBox*>(u"obsPortField"_s)->value(), 4499);
        QCOMPARE(dialog.findChild<QLineEdit*>(u"obsPasswordField"_s)->text(), u"Xy12"_s);
        // Values that were read go through the same connection step as typed ones before the test
        // looks for them in the store.
        dialog.findChild<QPushButton*>(u"obsConnectButton"_s)->click();
        QTRY_VERIFY(dialog.connected());
        QCOMPARE(obs::get_obs_port(), 4499);
        QCOMPARE(obs::get_obs_password(), std::optional(u"Xy12"_s));
    }

    // A kind of -1 means the scripted OBS does not fail. The first row therefore shows that the
    // dialog opens because nothing is saved, and without a note.
    void ensure_opens_the_dialog_with_a_note_data() {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("note");
        QTest::newRow("nothing saved") << false << -1 << QString();
        QTest::newRow("saved password rejected")
            << true << int(obs::ObsErrorKind::Authentication)
            << u"A senha salva não foi aceita pelo OBS. Informe a senha atual do servidor WebSocket."_s;
        QTest::newRow("obs closed")
            << true << int(obs::ObsErrorKind::NotFound)
            << u"Verifique se o OBS Studio está aberto. Se o servidor WebSocket estiver "
               u"desativado, ative em Ferramentas → Configurações do servidor WebSocket no OBS."_s;
    }
    // The note depends on the kind of error, so a saved connection has to be tried before the
    // dialog opens. The caller gets no answer until the user closes that dialog.
    void ensure_opens_the_dialog_with_a_note() {
        QFETCH(bool, saved);
        QFETCH(int, kind);
        QFETCH(QString, note);
        // Only the password is saved here, not the configured flag, and that is enough for the
        // saved connection to be tried.
        if (saved) obs::set_obs_password(u"antiga"_s);
        if (kind >= 0) obs_->failure = obs::ObsErrorKind(kind);
        QWidget parent;
        // Starts empty so that "not answered yet" differs from an answer of false.
        std::optional<bool> answer;
        ensure_obs_connection(&parent, hooks(), [&](bool connected) { answer = connected; });
        ObsConnectionDialog* dialog = nullptr;
        // The dialog appears later as a child of the parent, so the lookup is repeated. The
        // assignment inside the condition leaves the pointer set once it succeeds.
        QTRY_VERIFY((dialog = parent.findChild<ObsConnectionDialog*>()) != nullptr);
        auto* note_label = dialog->findChild<QLabel*>(u"obsConnectNote"_s);
        // A missing label counts as an empty note, which is what the first row expects.
        QCOMPARE(note_label ? note_label->text() : QString(), note);
        QVERIFY(!answer);
        dialog->reject();
        QTRY_COMPARE(answer, std::optional(false));
    }

    // The configured flag alone, with no port or password saved, is enough to try a connection.
    // When that works the caller gets true after a single client has been used.
    void ensure_with_a_working_saved_connection_asks_nothing() {
        obs::set_obs_connection_configured(true);
        QWidget parent;
        std::optional<bool> answer;
        ensure_obs_connection(&parent, hooks(), [&](bool connected) { answer = connected; });
        QTRY_COMPARE(answer, std::optional(true));
        // Looked up after the answer has arrived, since an earlier check would pass even if a
        // dialog were still to open.
        QVERIFY(parent.findChild<ObsConnectionDialog*>() == nullptr);
        QCOMPARE(obs_->seen_options().size(), 1);
        // No port is passed on, unlike a test started from the connection dialog, so the choice of
        // port is left to the client.
        QCOMPARE(obs_->seen_options().first().port, std::nullopt);
    }

    // The rows differ only in the button name. The stored action is compared with the same text in
    // both, so it must not be translated.
    void action_dialog_saves_a_scene_switch_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::newRow("pt-BR") << u"pt-BR"_s << u"Cena: Intro"_s;
        QTest::newRow("en") << u"en"_s << u"Scene: Intro"_s;
    }
    // Follows the dialog from its default action to a saved scene switch. The scene list is hidden
    // until its action is chosen and is filled when OBS answers.
    void action_dialog_saves_a_scene_switch() {
        QFETCH(QString, language);
        QFETCH(QString, name);
        ConfigStore::set_language(language);
        obs_->scenes = {u"Main"_s, u"Intro"_s};
        int saved = 0;
        ObsConfigDialog dialog(
            store_.button(), [&] { ++saved; }, std::make_shared<StudioButtonPictures>(), hooks());
        dialog.show();
        auto* action = dialog.findChild<QComboBox*>(u"obsActionCombo"_s);
        QCOMPARE(action->currentData().toString(), model::OBS_ACTION_TOGGLE_STREAM);
        // These tests pick actions by position: 3 switches the scene, 4 takes an audio input and 5
        // toggles a source. Reordering the six entries breaks them.
        QCOMPARE(action->count(), 6);
        auto* scene = dialog.findChild<QComboBox*>(u"obsSceneCombo"_s);
        QVERIFY(!scene->isVisible());
        action->setCurrentIndex(3);
        QVERIFY(scene->isVisible());
        // Wait for the list before picking from it. Index 1 in an empty combo box selects nothing,
        // and the save would then have no scene.
        QTRY_COMPARE(items_of(scene), (QStringList{u"Main"_s, u"Intro"_s}));
        scene->setCurrentIndex(1);
        dialog.findChild<QPushButton*>(u"obsSaveButton"_s)->click();
        // Checked without waiting, so the callback has to run within the click, and only once.
        QCOMPARE(saved, 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Asked for again after the save, so the name comes from the saved button.
        const model::Button button = store_.button();
        QCOMPARE(button.name, std::optional(name));
        const QList<model::Action> actions = store::get_actions_for_button(button.id);
        QCOMPARE(actions.size(), 1);
        // An exact text comparison, so key order and the spaces after colons and commas matter
        // too.
        QCOMPARE(actions.first().value,
                 std::optional(uR"({"obs_action": "switch_scene", "scene_name": "Intro"})"_s));
    }

    // The first scene loads its sources without being picked, and changing the scene replaces the
    // list. Scene index 1 is "B" and source index 1 is then "Logo", which are the two names in the
    // stored action.
    void action_dialog_loads_sources_of_the_chosen_scene() {
        obs_->scenes = {u"A"_s, u"B"_s};
        obs_->sources = {{u"A"_s, {u"Cam"_s}}, {u"B"_s, {u"Tela"_s, u"Logo"_s}}};
        // No saved callback is given here, and saving still has to run to the end.
        ObsConfigDialog dialog(store_.button(), {}, std::make_shared<StudioButtonPictures>(), hooks());
        dialog.findChild<QComboBox*>(u"obsActionCombo"_s)->setCurrentIndex(5);
        auto* scene = dialog.findChild<QComboBox*>(u"obsSourceSceneCombo"_s);
        auto* source = dialog.findChild<QComboBox*>(u"obsSourceCombo"_s);
        QTRY_COMPARE(items_of(source), QStringList{u"Cam"_s});
        scene->setCurrentIndex(1);
        // Until the new list arrives the old one may still be there, with "Cam" as its only entry
        // and nothing at index 1.
        QTRY_COMPARE(items_of(source), (QStringList{u"Tela"_s, u"Logo"_s}));
        source->setCurrentIndex(1);
        dialog.findChild<QPushButton*>(u"obsSaveButton"_s)->click();
        QCOMPARE(
            store::get_actions_for_button(store_.button_id()).first().value,
            std::optional(
                uR"({"obs_action": "toggle_source_visibility", "scene_name": "B", "source_name": "Logo"})"_s));
        // The name is built from the source alone; the scene appears only in the action.
        QCOMPARE(store_.button().name, std::optional(u"Fonte: Logo"_s));
    }

    // A failed load leaves the lists empty without a message of its own. The one message comes
    // from trying to save with nothing selected.
    void action_dialog_with_obs_closed_asks_for_a_selection() {
        obs_->failure = obs::ObsErrorKind::NotFound;
        ObsConfigDialog dialog(store_.button(), {}, std::make_shared<StudioButtonPictures>(), hooks());
        dialog.findChild<QComboBox*>(u"obsActionCombo"_s)->setCurrentIndex(5);
        // Empty lists prove nothing while a load is still running, so wait until none is pending.
        QTRY_COMPARE(dialog.pending_loads(), 0);
        QCOMPARE(dialog.findChild<QComboBox*>(u"obsSourceSceneCombo"_s)->count(), 0);
        QCOMPARE(dialog.findChild<QComboBox*>(u"obsSourceCombo"_s)->count(), 0);
        dialog.findChild<QPushButton*>(u"obsSaveButton"_s)->click();
        QCOMPARE(messages_,
                 (QList<QPair<QString, QString>>{{u"Seleção necessária"_s, u"Selecionar fonte"_s}}));
        // Rejected is also the result of a QDialog that has not been closed, so this shows that
        // the save was not accepted, not that the dialog went away.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(store::get_actions_for_button(store_.button_id()).isEmpty());
    }

    // Follows the whole chain: the card checks the connection, the action dialog opens on top, its
    // save reaches the outer callback, and the outer dialog then accepts as well.
    void obs_card_checks_the_connection_then_configures_the_button() {
        // With the flag set and a working script, no connection dialog comes between the card and
        // the action dialog.
        obs::set_obs_connection_configured(true);
        obs_->inputs = {u"Mic/Aux"_s};
        ButtonConfigServices services;
        services.broadcast = [] {};
        services.pictures = std::make_shared<StudioButtonPictures>();
        services.obs = hooks();
        int saved = 0;
        ButtonConfigDialog dialog(
            store_.button(), [&] { ++saved; }, services);
        dialog.show();
        auto* card = dialog.findChild<QPushButton*>(u"cardObs"_s);
        QVERIFY(card->isEnabled());
        card->click();
        ObsConfigDialog* obs_dialog = nullptr;
        QTRY_VERIFY((obs_dialog = dialog.findChild<ObsConfigDialog*>()) != nullptr);
        obs_dialog->findChild<QComboBox*>(u"obsActionCombo"_s)->setCurrentIndex(4);
        QTRY_COMPARE(obs_dialog->findChild<QComboBox*>(u"obsInputCombo"_s)->count(), 1);
        obs_dialog->findChild<QPushButton*>(u"obsSaveButton"_s)->click();
        QCOMPARE(saved, 1);
        // The outer dialog may close a little after the inner save, so its result is waited for
        // while the callback count is not.
        QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(store_.button().name, std::optional(u"Áudio: Mic/Aux"_s));
    }

    // Nothing is saved, so the card leads to the connection dialog. Turning that down must end the
    // flow but keep the outer dialog open, so the user can choose another card.
    void obs_card_stops_when_no_connection_is_made() {
        ButtonConfigServices services;
        services.broadcast = [] {};
        services.obs = hooks();
        ButtonConfigDialog dialog(store_.button(), {}, services);
        dialog.show();
        dialog.findChild<QPushButton*>(u"cardObs"_s)->click();
        ObsConnectionDialog* connection = nullptr;
        QTRY_VERIFY((connection = dialog.findChild<ObsConnectionDialog*>()) != nullptr);
        connection->reject();
        // Rejecting a QDialog only hides it, so this waits until it is no longer a child of the
        // outer dialog.
        QTRY_VERIFY(dialog.findChild<ObsConnectionDialog*>() == nullptr);
        QVERIFY(dialog.findChild<ObsConfigDialog*>() == nullptr);
        QVERIFY(dialog.isVisible());
    }

    // Blank entries add no button. The first row gives three fixed buttons, mute, source and
    // scenes A and B, seven in all. In the second, the blank input and empty source drop out and "
    // C " is trimmed, which leaves four.
    void stream_panel_buttons_data() {
        QTest::addColumn<QStringList>("scenes");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("all, Portuguese") << QStringList{u"A"_s, u"   "_s, u"B"_s} << u"Mic"_s << u"Cam"_s
                                         << u"pt-BR"_s << QStringList{u"Transmissão"_s,
                                                                      u"Gravação"_s,
                                                                      u"Pausar gravação"_s,
                                                                      u"Mutar áudio"_s,
                                                                      u"Mostrar fonte"_s,
                                                                      u"A"_s,
                                                                      u"B"_s};
        QTest::newRow("nothing, English")
            << QStringList{u" C "_s} << u"  "_s << QString() << u"en"_s
            << QStringList{u"Streaming"_s, u"Recording"_s, u"Pause Rec."_s, u"C"_s};
    }
    void stream_panel_buttons() {
        QFETCH(QStringList, scenes);
        QFETCH(QString, input);
        QFETCH(QString, source);
        QFETCH(QString, language);
        QFETCH(QStringList, names);
        // The fields are given by position: scenes, input, the source's scene, source, language
        // and limit. An empty limit means that no scenes are cut.
        const QList<QVariantMap> buttons =
            obs::build_obs_stream_panel_buttons({scenes, input, u"A"_s, source, language, std::nullopt});
        QCOMPARE(names_of(buttons), names);
        for (const QVariantMap& button : buttons) {
            QCOMPARE(button.value(u"action_type"_s).toString(), u"obs_control"_s);
            QVERIFY(model::is_valid_obs_action(button.value(u"action_value"_s).toString()));
        }
        // Scenes come last, so the last name also gives the expected action. It proves that the
        // trimmed "C" is what gets stored, not just what is displayed.
        QCOMPARE(buttons.last().value(u"action_value"_s).toString(),
                 uR"({"obs_action": "switch_scene", "scene_name": ")"_s + names.last() + uR"("})"_s);
    }

    // The five other buttons are kept whatever the limit. With 24, that leaves 24 - 5 = 19 places,
    // so the last scene is "Cena 19". With 2 there is no place left for scenes, yet all five
    // remain.
    void stream_panel_limit_cuts_scenes_only() {
        QStringList scenes;
        for (int i = 1; i <= 30; ++i) scenes.append(u"Cena %1"_s.arg(i));
        const auto buttons =
            obs::build_obs_stream_panel_buttons({scenes, u"Mic"_s, u"A"_s, u"Cam"_s, u"pt-BR"_s, 24});
        QCOMPARE(buttons.size(), 24);
        QCOMPARE(names_of(buttons).last(), u"Cena 19"_s);
        QCOMPARE(
            obs::build_obs_stream_panel_buttons({scenes, u"Mic"_s, u"A"_s, u"Cam"_s, u"pt-BR"_s, 2}).size(),
            5);
    }

    // The blank scene is left out of both the preview and the panel, so the result is five fixed
    // buttons and three scenes.
    void panel_dialog_builds_from_what_obs_has() {
        obs_->scenes = {u"A"_s, u"B"_s, u"  "_s, u"C"_s};
        obs_->inputs = {u"Mic"_s};
        obs_->sources = {{u"A"_s, {u"Cam"_s}}};
        ObsPanelTemplateDialog dialog(nullptr, hooks(), 24);
        dialog.show();
        auto* create = dialog.findChild<QPushButton*>(u"obsPanelCreateButton"_s);
        // Checked before the event loop has run for the loads, when there is nothing to build from
        // yet.
        QVERIFY(!create->isEnabled());
        // The preview and the button are checked right after this without waiting, so both have to
        // be ready by the time the source list is filled.
        QTRY_COMPARE(items_of(dialog.findChild<QComboBox*>(u"obsPanelSourceCombo"_s)), QStringList{u"Cam"_s});
        QCOMPARE(dialog.findChild<QLabel*>(u"obsPanelScenesPreview"_s)->text(),
                 u"Cenas encontradas: A, B, C"_s);
        QVERIFY(create->isEnabled());
        create->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(names_of(dialog.panel_buttons()),
                 (QStringList{u"Transmissão"_s, u"Gravação"_s, u"Pausar gravação"_s, u"Mutar áudio"_s,
                              u"Mostrar fonte"_s, u"A"_s, u"B"_s, u"C"_s}));
    }

    // Missing inputs and sources bring a warning but do not block the panel. It is built from the
    // three fixed buttons and the scene, without mute or source.
    void panel_dialog_without_inputs_or_sources_warns() {
        obs_->scenes = {u"A"_s};
        ObsPanelTemplateDialog dialog(nullptr, hooks(), 24);
        QTRY_COMPARE(dialog.findChild<QLabel*>(u"obsPanelSourceWarning"_s)->text(),
                     u"Não há fontes disponíveis nesta cena."_s);
        QCOMPARE(dialog.findChild<QLabel*>(u"obsPanelInputWarning"_s)->text(),
                 u"Não há entradas de áudio disponíveis no OBS."_s);
        // click() does nothing on a disabled button, so the list below also proves that the button
        // was enabled.
        dialog.findChild<QPushButton*>(u"obsPanelCreateButton"_s)->click();
        QCOMPARE(names_of(dialog.panel_buttons()),
                 (QStringList{u"Transmissão"_s, u"Gravação"_s, u"Pausar gravação"_s, u"A"_s}));
    }

    void panel_dialog_closes_when_obs_cannot_be_read() {
        obs_->failure = obs::ObsErrorKind::NotFound;
        ObsPanelTemplateDialog dialog(nullptr, hooks(), 24);
        dialog.show();
        // Set up before the event loop runs again, so the rejection that follows the failed load
        // is not missed.
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        QTRY_COMPARE(rejected.size(), 1);
        QCOMPARE(messages_.first().first, u"Não foi possível acessar o OBS"_s);
        QVERIFY(dialog.panel_buttons().isEmpty());
    }
};

}  // namespace nuvero::ui

// Creates main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(nuvero::ui::TestObsDialogs)
#include "test_obs_dialogs.moc"
