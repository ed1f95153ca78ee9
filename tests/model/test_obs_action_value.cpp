// The stored value of OBS actions: writing, reading, validity and default names.

#include "core_test_support.h"
#include "model/obs_action_value.h"

#include <QJsonObject>
#include <QtTest>

using namespace nuvero::model;

// The tests compare the stored text exactly, then read texts back, and finally derive button names
// from them.
class TestObsActionValue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test and each data row, so no run sees data left by the one before;
    // `cleanup()` removes the directory object first.
    void init() { home_ = std::make_unique<core_testing::TemporaryDataHome>(); }
    void cleanup() { home_.reset(); }

    void value_text_is_sorted_and_unescaped();
    void parsing_data();
    void parsing();
    void default_names_data();
    void default_names();

private:
    std::unique_ptr<core_testing::TemporaryDataHome> home_;
};

void TestObsActionValue::value_text_is_sorted_and_unescaped() {
    // The operation and the scene name carry outer spaces that must be trimmed, the null
    // `input_name` must disappear, and the number 3 must be stored as the text "3".
    const QString text = obs_action_value_text(
        QStringLiteral(" switch_scene "), {{QStringLiteral("scene_name"), QStringLiteral(" Cena \"Ação\" ")},
                                           {QStringLiteral("input_name"), QString()},
                                           {QStringLiteral("count"), 3}});
    QCOMPARE(text,
             QStringLiteral("{\"count\": \"3\", \"obs_action\": \"switch_scene\", \"scene_name\": \"Cena "
                            "\\\"Ação\\\"\"}"));
    const Action action = build_obs_action(QStringLiteral("toggle_stream"));
    QCOMPARE(action.type, QStringLiteral("obs_control"));
    QCOMPARE(action.value, std::optional<QString>(QStringLiteral("{\"obs_action\": \"toggle_stream\"}")));
    // What is written reads back.
    QCOMPARE(parse_obs_action(text)->value(OBS_SCENE_NAME_KEY), QStringLiteral("Cena \"Ação\""));
}

void TestObsActionValue::parsing_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("action");  // "" when it does not parse
    // Lists the member names that survive reading, in sorted order, so dropped members show up as
    // missing.
    QTest::addColumn<QStringList>("members");
    QTest::newRow("trimmed operation") << "{\"obs_action\": \" toggle_record \"}"
                                       << "toggle_record" << QStringList{QStringLiteral("obs_action")};
    // A blank value counts as absent after trimming, just like a JSON null. The payload still
    // parses, although a scene switch is left without its scene.
    QTest::newRow("blank and null members dropped")
        << "{\"obs_action\": \"switch_scene\", \"scene_name\": \" \", \"input_name\": null}"
        << "switch_scene" << QStringList{QStringLiteral("obs_action")};
    QTest::newRow("numbers become text")
        << "{\"obs_action\": \"switch_scene\", \"scene_name\": 7}"
        << "switch_scene" << QStringList{QStringLiteral("obs_action"), QStringLiteral("scene_name")};
    // The operation must be a known one; an unknown name makes the whole value unreadable, as a
    // missing operation does.
    QTest::newRow("unknown operation") << "{\"obs_action\": \"explode\"}"
                                       << "" << QStringList{};
    QTest::newRow("missing operation") << "{\"scene_name\": \"x\"}"
                                       << "" << QStringList{};
    QTest::newRow("list") << "[\"toggle_stream\"]"
                          << "" << QStringList{};
    QTest::newRow("not json") << "toggle_stream"
                              << "" << QStringList{};
}

void TestObsActionValue::parsing() {
    QFETCH(QString, value);
    QFETCH(QString, action);
    QFETCH(QStringList, members);
    const auto payload = parse_obs_action(value);
    // An empty `action` column marks the rows that must not parse. The return below then ends
    // those rows before the payload is dereferenced.
    QCOMPARE(payload.has_value(), !action.isEmpty());
    if (!payload) return;
    QCOMPARE(payload->value(OBS_ACTION_KEY), action);
    QCOMPARE(payload->keys(), members);
    // The one row that keeps a scene name gives it as the number 7, so this checks the conversion
    // to text.
    if (members.contains(QStringLiteral("scene_name")))
        QCOMPARE(payload->value(OBS_SCENE_NAME_KEY), QStringLiteral("7"));
}

void TestObsActionValue::default_names_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("portuguese");
    QTest::addColumn<QString>("english");
    QTest::newRow("stream") << "{\"obs_action\": \"toggle_stream\"}"
                            << "Iniciar/Parar transmissão"
                            << "Start/Stop Streaming";
    QTest::newRow("record") << "{\"obs_action\": \"toggle_record\"}"
                            << "Iniciar/Parar gravação"
                            << "Start/Stop Recording";
    QTest::newRow("pause") << "{\"obs_action\": \"toggle_record_pause\"}"
                           << "Pausar/Retomar gravação"
                           << "Pause/Resume Recording";
    QTest::newRow("scene") << "{\"obs_action\": \"switch_scene\", \"scene_name\": \"Intro\"}"
                           << "Cena: Intro"
                           << "Scene: Intro";
    // A missing scene name leaves the prefix with its trailing space and does not fall back to the
    // general name.
    QTest::newRow("scene without name") << "{\"obs_action\": \"switch_scene\"}"
                                        << "Cena: "
                                        << "Scene: ";
    QTest::newRow("input") << "{\"obs_action\": \"toggle_input_mute\", \"input_name\": \"Mic/Aux\"}"
                           << "Áudio: Mic/Aux"
                           << "Audio: Mic/Aux";
    // Both a scene and a source are stored, but the name is built from the source.
    QTest::newRow("source") << "{\"obs_action\": \"toggle_source_visibility\", \"scene_name\": \"Main\", "
                               "\"source_name\": \"Câmera\"}"
                            << "Fonte: Câmera"
                            << "Source: Câmera";
    // Unreadable JSON gives a general name, the same in both languages, and not an error.
    QTest::newRow("unreadable") << "{"
                                << "OBS / Stream"
                                << "OBS / Stream";
}

void TestObsActionValue::default_names() {
    QFETCH(QString, value);
    QFETCH(QString, portuguese);
    QFETCH(QString, english);
    QCOMPARE(obs_action_default_name(value), portuguese);
    QCOMPARE(obs_action_default_name(value, QStringLiteral("pt-BR")), portuguese);
    QCOMPARE(obs_action_default_name(value, QStringLiteral("en")), english);
    // A language without its own texts falls back to Portuguese, which is also what a call without
    // a language gives.
    QCOMPARE(obs_action_default_name(value, QStringLiteral("fr")), portuguese);
}

QTEST_GUILESS_MAIN(TestObsActionValue)
#include "test_obs_action_value.moc"
