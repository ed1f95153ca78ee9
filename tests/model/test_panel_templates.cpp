// Panel templates: the fixed list, validation order and messages, payloads and the new panel's name.

#include "core_test_support.h"
#include "model/action_types.h"
#include "model/action_validity.h"
#include "model/icon_templates.h"
#include "model/panel_templates.h"

#include <QtTest>

using namespace nuvero::model;
using core_testing::raised;

// The tests pin the built-in templates first and then the path of a new panel: finding a template,
// validating it, turning its buttons into payloads and choosing a free name.
class TestPanelTemplates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Gives each test and data row its own temporary data home, released again in `cleanup()`
    // before the next one is made.
    void init() { home_ = std::make_unique<core_testing::TemporaryDataHome>(); }
    void cleanup() { home_.reset(); }

    void templates_in_order();
    void every_fixed_button_is_valid();
    void lookup();
    void validation_data();
    void validation();
    void payloads_keep_slot_order();
    void panel_names_data();
    void panel_names();

private:
    std::unique_ptr<core_testing::TemporaryDataHome> home_;
};

// Position, names and stored values are compared literally, so reordering the templates or
// rewording a text has to be matched here.
void TestPanelTemplates::templates_in_order() {
    const QList<PanelTemplate>& templates = get_panel_templates();
    QCOMPARE(templates.size(), 3);
    QCOMPARE(templates.at(0).template_id, PANEL_TEMPLATE_SYSTEM);
    QCOMPARE(templates.at(0).name, QStringLiteral("Sistema"));
    QCOMPARE(templates.at(0).description, QStringLiteral("Ações rápidas para controlar o computador."));
    QCOMPARE(templates.at(1).template_id, PANEL_TEMPLATE_MULTIMEDIA);
    QCOMPARE(templates.at(1).name, QStringLiteral("Multimídia"));
    QCOMPARE(templates.at(1).description, QStringLiteral("Controles essenciais de mídia e volume."));
    QCOMPARE(templates.at(2).template_id, PANEL_TEMPLATE_OBS_STREAM);
    QCOMPARE(templates.at(2).name, QStringLiteral("OBS / Stream"));
    QCOMPARE(templates.at(2).description,
             QStringLiteral("Controles essenciais para transmissão e gravação no OBS."));
    // The OBS template has no buttons on purpose as far as the other tests go: it must still
    // validate and must produce an empty payload list.
    QVERIFY(templates.at(2).buttons.isEmpty());

    const QStringList system_names = {QStringLiteral("Bloquear PC"), QStringLiteral("Encerrar sessão"),
                                      QStringLiteral("Desligar PC")};
    const QStringList system_values = {QStringLiteral("lock"), QStringLiteral("logoff"),
                                       QStringLiteral("shutdown")};
    // The size is checked first because `at(i)` asserts on an index outside the list. A failed
    // QCOMPARE leaves the function, so the loop is not reached with too few buttons.
    QCOMPARE(templates.at(0).buttons.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(templates.at(0).buttons.at(i),
                 (PanelTemplateButton{system_names.at(i), ACTION_TYPE_SYSTEM_ACTION, system_values.at(i)}));
    }
    const QStringList media_names = {QStringLiteral("Anterior"), QStringLiteral("Play/Pause"),
                                     QStringLiteral("Próxima"),  QStringLiteral("Volume -"),
                                     QStringLiteral("Mudo"),     QStringLiteral("Volume +")};
    const QStringList media_values = {QStringLiteral("previous_track"), QStringLiteral("play_pause"),
                                      QStringLiteral("next_track"),     QStringLiteral("volume_down"),
                                      QStringLiteral("mute"),           QStringLiteral("volume_up")};
    QCOMPARE(templates.at(1).buttons.size(), 6);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(templates.at(1).buttons.at(i),
                 (PanelTemplateButton{media_names.at(i), ACTION_TYPE_MEDIA_CONTROL, media_values.at(i)}));
    }
}

// Goes through the built-in list itself, so a template added later is checked here without a
// change to this test.
void TestPanelTemplates::every_fixed_button_is_valid() {
    for (const PanelTemplate& entry : get_panel_templates()) {
        QVERIFY2(get_nuvero_icon_template(entry.representative_icon_id).has_value(),
                 qPrintable(entry.template_id));
        QVERIFY(can_use_panel_template(entry));
        // Uses the default button limit. The template without buttons passes too, so an empty list
        // is valid.
        QVERIFY(validate_panel_template(entry, true));
        for (const PanelTemplateButton& button : entry.buttons) {
            // Checks the buttons one by one as well, because the message then names the button at
            // fault, where validation reports just one general error.
            QVERIFY2(is_valid_action(Action{button.action_type, button.action_value}),
                     qPrintable(button.name));
        }
    }
}

void TestPanelTemplates::lookup() {
    QCOMPARE(get_panel_template(QStringLiteral("multimedia"))->name, QStringLiteral("Multimídia"));
    // Ids are matched by exact case, and an unknown id gives an empty optional, not an error.
    QCOMPARE(get_panel_template(QStringLiteral("MULTIMEDIA")), std::nullopt);
    QCOMPARE(get_panel_template(QStringLiteral("games")), std::nullopt);
    QVERIFY(!can_use_panel_template(std::nullopt));
}

// Several rows break more than one rule at once. The expected message then shows which check comes
// first, so changing the order of the checks fails the test even if each check still works.
void TestPanelTemplates::validation_data() {
    QTest::addColumn<bool>("has_template");
    QTest::addColumn<QList<PanelTemplateButton>>("buttons");
    QTest::addColumn<bool>("can_create");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("outcome");

    // One valid button and two faulty ones, each with a single defect: a name made of spaces, and
    // an action value that the system action type does not accept.
    const PanelTemplateButton lock{QStringLiteral("Bloquear"), ACTION_TYPE_SYSTEM_ACTION,
                                   QStringLiteral("lock")};
    const PanelTemplateButton nameless{QStringLiteral("  "), ACTION_TYPE_SYSTEM_ACTION,
                                       QStringLiteral("lock")};
    const PanelTemplateButton broken{QStringLiteral("Reiniciar"), ACTION_TYPE_SYSTEM_ACTION,
                                     QStringLiteral("reboot")};

    QTest::newRow("valid") << true << QList<PanelTemplateButton>{lock} << true << 24 << "<no error>";
    // The panel limit is also reached here, yet the missing template is the one reported.
    QTest::newRow("no template beats every other check")
        << false << QList<PanelTemplateButton>{} << false << 24
        << "ValidationError: Modelo de painel inválido";
    // The button is broken too, but the limit on panels is checked before the buttons and raises a
    // different kind of error.
    QTest::newRow("panel limit reached") << true << QList<PanelTemplateButton>{broken} << false << 24
                                         << "PermissionError: Limite de painéis atingido";
    // Three valid buttons against a limit of 2, so the count alone causes the rejection.
    QTest::newRow("more buttons than slots")
        << true << QList<PanelTemplateButton>{lock, lock, lock} << true << 2
        << "ValidationError: Quantidade de botoes do modelo invalida";
    // The second button has no name and the third has a bad action. The missing name is reported,
    // as it comes earlier in the list.
    QTest::newRow("button without name") << true << QList<PanelTemplateButton>{lock, nameless, broken} << true
                                         << 24 << "ValidationError: O modelo contém um botão sem nome";
    QTest::newRow("invalid action") << true << QList<PanelTemplateButton>{lock, broken} << true << 24
                                    << "ValidationError: O modelo contém uma ação inválida";
}

void TestPanelTemplates::validation() {
    QFETCH(bool, has_template);
    QFETCH(QList<PanelTemplateButton>, buttons);
    QFETCH(bool, can_create);
    QFETCH(int, limit);
    QFETCH(QString, outcome);
    std::optional<PanelTemplate> candidate;
    if (has_template) {
        // Built only for rows with a template; otherwise the optional stays empty and stands for a
        // failed lookup.
        candidate = PanelTemplate{QStringLiteral("custom"), QStringLiteral("Meu"), QString(),
                                  icon_ids::ICON_APP, buttons};
    }
    bool result = false;
    QCOMPARE(raised([&] { result = validate_panel_template(candidate, can_create, limit); }), outcome);
    // `result` is assigned just when the call returns. After an error it keeps its starting value
    // of false, so it must be true exactly for the row without an error.
    QCOMPARE(result, outcome == QStringLiteral("<no error>"));
}

// Payload positions match button positions: index 1 is the second button, "logoff", and index 2
// the third, "shutdown".
void TestPanelTemplates::payloads_keep_slot_order() {
    const QList<QVariantMap> payloads =
        panel_template_button_payloads(*get_panel_template(PANEL_TEMPLATE_SYSTEM));
    QCOMPARE(payloads.size(), 3);
    QCOMPARE(payloads.at(1).value(QStringLiteral("name")).toString(), QStringLiteral("Encerrar sessão"));
    QCOMPARE(payloads.at(1).value(QStringLiteral("action_type")).toString(), ACTION_TYPE_SYSTEM_ACTION);
    QCOMPARE(payloads.at(1).value(QStringLiteral("action_value")).toString(), QStringLiteral("logoff"));
    QCOMPARE(payloads.at(2).value(QStringLiteral("action_value")).toString(), QStringLiteral("shutdown"));
    QVERIFY(panel_template_button_payloads(*get_panel_template(PANEL_TEMPLATE_OBS_STREAM)).isEmpty());
}

// A free name is used unchanged. Otherwise a number in brackets is added, starting at 2, because
// the existing panel counts as the first.
void TestPanelTemplates::panel_names_data() {
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    QTest::newRow("free name") << QStringList{QStringLiteral("Painel 1")} << "Multimídia";
    QTest::newRow("second copy") << QStringList{QStringLiteral("Multimídia")} << "Multimídia (2)";
    QTest::newRow("third copy") << QStringList{QStringLiteral("Multimídia"), QStringLiteral("Multimídia (2)")}
                                << "Multimídia (3)";
    // The comparison ignores case for accented letters too, so "MULTIMÍDIA" blocks the plain name
    // and "multimídia (2)" blocks the number 2, which leaves 3.
    QTest::newRow("letter case ignored")
        << QStringList{QStringLiteral("MULTIMÍDIA"), QStringLiteral("multimídia (2)")} << "Multimídia (3)";
    // The number is the lowest free one and not one above the highest: with the plain name and (3)
    // taken, the result is (2).
    QTest::newRow("first gap is used")
        << QStringList{QStringLiteral("Multimídia"), QStringLiteral("Multimídia (3)")} << "Multimídia (2)";
}

void TestPanelTemplates::panel_names() {
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    QCOMPARE(unique_panel_name(QStringLiteral("Multimídia"), existing), expected);
}

// A console application object is enough here, since the templates are tested as data and no
// window is opened.
QTEST_GUILESS_MAIN(TestPanelTemplates)
#include "test_panel_templates.moc"
