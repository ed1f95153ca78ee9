// Panels made from templates through the tab bar: the templates dialog and its cards, the fixed
// templates with their free names, and the OBS stream panel built against a scripted OBS.

#include "deck_test_support.h"
#include "model/panel_templates.h"
#include "obs/obs_settings.h"
#include "obs_test_support.h"
#include "store/buttons.h"
#include "ui/i18n/language.h"
#include "ui/obs/obs_connection_dialog.h"
#include "ui/obs/obs_panel_template_dialog.h"
#include "ui/tabs/panel_tab_bar.h"
#include "ui/tabs/panel_templates_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

using namespace nuvero;
using namespace nuvero::ui;
using namespace nuvero::ui::testing;
using namespace Qt::StringLiterals;

// Clicks through panel creation as a user would: open the templates dialog, press a card's create
// button, then read the stored panels and buttons back. init() gives each test a fresh store,
// Portuguese texts and an empty scripted OBS, which make_bar() hands to the bar through its hooks;
// a test therefore fills in obs_ before it needs the answers. The OBS template goes on through
// further dialogs that may open later, so those steps poll instead of checking once.
class TestPanelTemplates : public QObject {
    Q_OBJECT

    std::unique_ptr<FreshStudioStore> store_;
    std::shared_ptr<ScriptedObs> obs_;
    QStringList lines_;
    // Title and text of each warning the bar asked to show, in order.
    QList<QPair<QString, QString>> warnings_;

    std::unique_ptr<PanelTabBar> make_bar() {
        PanelTabBarHooks hooks;
        hooks.broadcast = [] {};
        hooks.log = [this](const QString& line) { lines_ << line; };
        hooks.pictures = std::make_shared<NoButtonPictures>();
        hooks.obs.client_factory = obs_->factory();
        hooks.obs.show_message = [this](QWidget*, const QString& title, const QString& text) {
            warnings_.append({title, text});
        };
        // Both warning hooks end in the same recorder, so neither opens a real box and an empty
        // warnings_ covers the two.
        hooks.show_warning = hooks.obs.show_message;
        auto bar = std::make_unique<PanelTabBar>(std::move(hooks));
        bar->resize(900, 40);
        bar->show();
        return bar;
    }

    // Chooses a card of the templates dialog.
    static void choose(PanelTabBar& bar, const QString& template_id) {
        // The call hands back the open dialog instead of blocking until it is answered, so the
        // click can follow at once.
        PanelTemplatesDialog* dialog = bar.open_panel_templates();
        QVERIFY(dialog != nullptr);
        dialog->findChild<QPushButton*>(u"PanelTemplateCreate_"_s + template_id)->click();
    }

private Q_SLOTS:
    void init() {
        store_ = std::make_unique<FreshStudioStore>();
        set_language_preference(LANGUAGE_PT_BR);
        obs_ = std::make_shared<ScriptedObs>();
        lines_.clear();
        warnings_.clear();
    }

    void dialog_shows_one_card_per_template_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("pt-BR") << u"pt-BR"_s << QStringList{u"Sistema"_s, u"Multimídia"_s, u"OBS / Stream"_s};
        QTest::newRow("en") << u"en"_s << QStringList{u"System"_s, u"Media"_s, u"OBS / Stream"_s};
    }
    void dialog_shows_one_card_per_template() {
        QFETCH(QString, language);
        QFETCH(QStringList, names);
        set_language_preference(language);
        PanelTemplatesDialog dialog;
        QStringList shown;
        for (QLabel* label : dialog.findChildren<QLabel*>(u"PanelTemplateName"_s)) shown << label->text();
        QCOMPARE(shown, names);
        QCOMPARE(dialog.width(), 760);
        dialog.show();
        // Closing without a choice must read as a rejection with no template id, which sets it
        // apart from a chosen card.
        dialog.close();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.selected_template_id(), std::nullopt);
    }

    void fixed_templates_get_free_names_in_portuguese() {
        // With English chosen, the expected names below are still Portuguese: stored panel and
        // button names do not follow the display language.
        set_language_preference(LANGUAGE_EN);
        auto bar = make_bar();
        choose(*bar, model::PANEL_TEMPLATE_MULTIMEDIA);
        choose(*bar, model::PANEL_TEMPLATE_MULTIMEDIA);
        choose(*bar, model::PANEL_TEMPLATE_SYSTEM);
        // The second Multimídia finds its name taken and becomes "Multimídia (2)", while Sistema
        // is free and stays as it is. "Meu painel" was there before the three clicks.
        QCOMPARE(panel_names(),
                 (QStringList{u"Meu painel"_s, u"Multimídia"_s, u"Multimídia (2)"_s, u"Sistema"_s}));
        const qint64 system_panel = panel_ids().last();
        QCOMPARE(bar->active_tab_id(), std::optional(system_panel));
        const QList<model::Button> buttons = store::get_buttons(system_panel);
        // Unnamed buttons are stored too: 24 come back, and the one at index 3 has no name.
        QCOMPARE(buttons.size(), 24);
        QCOMPARE(buttons.at(0).name, std::optional(u"Bloquear PC"_s));
        QCOMPARE(buttons.at(2).name, std::optional(u"Desligar PC"_s));
        QCOMPARE(buttons.at(3).name, std::nullopt);
    }

    void obs_stream_panel_is_built_from_the_running_obs() {
        obs::set_obs_connection_configured(true);
        obs_->scenes = {u"A"_s, u"B"_s, u"C"_s};
        obs_->inputs = {u"Mic"_s};
        // Only scene A has a source, which gives the source combo its single entry.
        obs_->sources = {{u"A"_s, {u"Cam"_s}}};
        auto bar = make_bar();
        for (int round = 0; round < 2; ++round) {
            choose(*bar, model::PANEL_TEMPLATE_OBS_STREAM);
            ObsPanelTemplateDialog* dialog = nullptr;
            // The dialog may open only after the event loop has run, so the lookup sits inside the
            // polled expression and sets the pointer on success.
            QTRY_VERIFY((dialog = bar->findChild<ObsPanelTemplateDialog*>()) != nullptr);
            QTRY_COMPARE(dialog->findChild<QComboBox*>(u"obsPanelSourceCombo"_s)->count(), 1);
            dialog->findChild<QPushButton*>(u"obsPanelCreateButton"_s)->click();
            // Without this wait the next round could find this round's dialog, not yet deleted,
            // and click in it.
            QTRY_VERIFY(bar->findChild<ObsPanelTemplateDialog*>() == nullptr);
        }
        QCOMPARE(panel_names(), (QStringList{u"Meu painel"_s, u"OBS / Stream"_s, u"OBS / Stream (2)"_s}));
        QStringList names;
        for (const model::Button& button : store::get_buttons(panel_ids().last())) {
            // Skipping unnamed buttons leaves the named ones in stored order: five fixed commands,
            // then the scenes A, B and C.
            if (button.name) names << *button.name;
        }
        QCOMPARE(names, (QStringList{u"Transmissão"_s, u"Gravação"_s, u"Pausar gravação"_s, u"Mutar áudio"_s,
                                     u"Mostrar fonte"_s, u"A"_s, u"B"_s, u"C"_s}));
        QVERIFY(warnings_.isEmpty());
    }

    void obs_stream_panel_needs_a_connection() {
        auto bar = make_bar();
        choose(*bar, model::PANEL_TEMPLATE_OBS_STREAM);
        ObsConnectionDialog* connection = nullptr;
        QTRY_VERIFY((connection = bar->findChild<ObsConnectionDialog*>()) != nullptr);
        connection->reject();
        QTRY_VERIFY(bar->findChild<ObsConnectionDialog*>() == nullptr);
        // Rejecting the connection ends the whole creation: no panel dialog follows and no panel
        // is added.
        QVERIFY(bar->findChild<ObsPanelTemplateDialog*>() == nullptr);
        QCOMPARE(panel_names(), QStringList{u"Meu painel"_s});
    }
};

QTEST_MAIN(TestPanelTemplates)
#include "test_panel_template_dialogs.moc"
