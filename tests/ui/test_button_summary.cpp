// The texts of the configuration dialog's left side: automatic names and the state summary.

#include "config_test_support.h"

#include "model/action_types.h"
#include "model/key_group.h"
#include "ui/config/button_summary.h"

#include <QApplication>

using namespace nuvero;
using namespace nuvero::ui;
using namespace Qt::StringLiterals;

namespace {

// Sets only the type and the value; the other fields keep their defaults.
model::Action action(const QString& type, const QString& value) {
    model::Action record;
    record.type = type;
    record.value = value;
    return record;
}

// Uses the model's serializer so the rows name keys without repeating the stored format.
QString keys(const QStringList& names) {
    return model::serialize_key_group(names);
}

// Two shapes of program target. This one has a path, from which the name "editor" is taken; the
// packaged one has no path and is shown by its display name, "Notes".
const QString PROGRAM_TARGET =
    u"{\"args\": [], \"path\": \"/opt/tools/editor.bin\", \"shortcut_path\": \"\", "
    u"\"target_kind\": \"win32_path\", \"working_dir\": \"/opt/tools\"}"_s;
const QString PACKAGED_TARGET =
    u"{\"app_user_model_id\": \"Vendor.Notes_abc!App\", \"display_name\": \"Notes\", "
    u"\"target_kind\": \"packaged_app\"}"_s;

}  // namespace

// Checks plain functions that turn a list of actions into text, so no dialog is built. The data
// functions supply rows of language, actions and expected text, and the matching test sets the
// language before calling the function. Several actions appear in both languages or in both
// tables, which shows where the automatic name and the summary of the same kind of action differ.
class TestButtonSummary : public QObject {
    Q_OBJECT

private:
    testing::ConfigStore store_;

private Q_SLOTS:
    // Runs before each data row as well, so a language chosen by one row does not carry over
    // through the store.
    void init() { store_.renew(); }

    void shortening_keeps_the_end() {
        const QString folder = u"/"_s + QString(79, u'a');
        QCOMPARE(folder.size(), 80);
        // The limit is 72 characters including the dots: of 80 characters the last 69 are kept,
        // and 3 + 69 = 72. The end is kept because it tells paths apart.
        QCOMPARE(shorten_summary_text(folder), u"..."_s + folder.right(69));
        const QString fits = QString(72, u'b');
        // Exactly at the limit nothing is cut, which pins the boundary from the other side.
        QCOMPARE(shorten_summary_text(fits), fits);
        // Characters outside the basic plane count once and are never split.
        const QString emoji = QString(80, u'x').replace(0, 1, u"\U0001F600"_s);
        // The text has 80 characters in 81 code units, as the emoji takes two. The 69 kept at the
        // end are all plain letters, so the size in code units is 72 again.
        QCOMPARE(shorten_summary_text(emoji).size(), 72);
    }

    void automatic_names_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QList<model::Action>>("actions");
        QTest::addColumn<QString>("name");
        using model::Action;
        // The functions take a whole list of actions, because the name of a macro depends on how
        // many there are; this wraps a single one.
        const auto one = [](const QString& type, const QString& value) {
            return QList<Action>{action(type, value)};
        };
        QTest::newRow("url") << LANGUAGE_PT_BR
                             << one(model::ACTION_TYPE_OPEN_URL, u"https://www.site.test/a/b"_s)
                             << u"www.site.test"_s;
        // The trailing slash must not produce an empty name; the last real part of the path is
        // used.
        QTest::newRow("folder") << LANGUAGE_PT_BR
                                << one(model::ACTION_TYPE_OPEN_FOLDER, u"/home/ana/Projetos/"_s)
                                << u"Projetos"_s;
        // Backslashes separate folders here too, whichever system the test runs on.
        QTest::newRow("windows folder")
            << LANGUAGE_PT_BR << one(model::ACTION_TYPE_OPEN_FOLDER, u"C:\\Dados\\Fotos"_s) << u"Fotos"_s;
        // Only the last extension is removed, so the inner dot of "relatorio.final" survives.
        QTest::newRow("file") << LANGUAGE_PT_BR
                              << one(model::ACTION_TYPE_OPEN_FILE, u"/docs/relatorio.final.pdf"_s)
                              << u"relatorio.final"_s;
        QTest::newRow("program") << LANGUAGE_PT_BR << one(model::ACTION_TYPE_OPEN_PROGRAM, PROGRAM_TARGET)
                                 << u"editor"_s;
        QTest::newRow("packaged app")
            << LANGUAGE_PT_BR << one(model::ACTION_TYPE_OPEN_PROGRAM, PACKAGED_TARGET) << u"Notes"_s;
        // The line break and the two spaces after it collapse into one space, so the 18 typed
        // characters give a name of 16.
        QTest::newRow("text of 18") << LANGUAGE_PT_BR
                                    << one(model::ACTION_TYPE_INSERT_TEXT, u"Bom dia\n  equipe!!"_s)
                                    << u"Bom dia equipe!!"_s;
        // One character more and the text is no longer used as a name; the translated name of the
        // action type takes its place, as the English row below also shows.
        QTest::newRow("text of 19 pt")
            << LANGUAGE_PT_BR << one(model::ACTION_TYPE_INSERT_TEXT, QString(19, u'x')) << u"Inserir texto"_s;
        QTest::newRow("text of 19 en")
            << LANGUAGE_EN << one(model::ACTION_TYPE_INSERT_TEXT, QString(19, u'x')) << u"Insert text"_s;
        QTest::newRow("media next pt")
            << LANGUAGE_PT_BR << one(model::ACTION_TYPE_MEDIA_CONTROL, u"next_track"_s) << u"Próxima"_s;
        QTest::newRow("media next en")
            << LANGUAGE_EN << one(model::ACTION_TYPE_MEDIA_CONTROL, u"next_track"_s) << u"Next"_s;
        QTest::newRow("volume") << LANGUAGE_EN << one(model::ACTION_TYPE_MEDIA_CONTROL, u"set_volume:35"_s)
                                << u"Vol 35%"_s;
        QTest::newRow("audio output en") << LANGUAGE_EN
                                         << one(model::ACTION_TYPE_SET_AUDIO_OUTPUT,
                                                u"{\"device_id\": \"x\", \"display_name\": \"Fones\"}"_s)
                                         << u"Output: Fones"_s;
        // Without a display name the general text is used; the device id is never shown as a name.
        QTest::newRow("audio output without name")
            << LANGUAGE_PT_BR << one(model::ACTION_TYPE_SET_AUDIO_OUTPUT, u"{\"device_id\": \"x\"}"_s)
            << u"Saída de áudio"_s;
        QTest::newRow("logoff en") << LANGUAGE_EN << one(model::ACTION_TYPE_SYSTEM_ACTION, u"logoff"_s)
                                   << u"Sign out"_s;
        QTest::newRow("one-key macro")
            << LANGUAGE_PT_BR << one(model::ACTION_TYPE_KEYBOARD_SHORTCUT, keys({u"Ctrl"_s, u"C"_s}))
            << u"Ctrl + C"_s;
        // A second action is enough for the general name, even when it is only a wait.
        QTest::newRow("longer macro en")
            << LANGUAGE_EN
            << QList<Action>{action(model::ACTION_TYPE_KEYBOARD_SHORTCUT, keys({u"Ctrl"_s, u"C"_s})),
                             action(model::ACTION_TYPE_WAIT, u"500"_s)}
            << u"Shortcut / Macro"_s;
        QTest::newRow("obs scene en")
            << LANGUAGE_EN
            << one(model::ACTION_TYPE_OBS_CONTROL,
                   u"{\"obs_action\": \"switch_scene\", \"scene_name\": \"Jogo\"}"_s)
            << u"Scene: Jogo"_s;
    }

    void automatic_names() {
        QFETCH(QString, language);
        QFETCH(QList<model::Action>, actions);
        QFETCH(QString, name);
        // The language must be set before the name is computed, since the text is translated in
        // that call: "next_track" gives "Próxima" or "Next".
        testing::ConfigStore::set_language(language);
        QCOMPARE(automatic_button_name(actions), name);
    }

    void summaries_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QList<model::Action>>("actions");
        QTest::addColumn<QStringList>("texts");  // type, detail label, detail value
        const auto one = [](const QString& type, const QString& value) {
            return QList<model::Action>{action(type, value)};
        };
        // Every action takes a numbered line, waits included, so the numbers follow the stored
        // order.
        QTest::newRow("macro steps numbered")
            << LANGUAGE_PT_BR
            << QList<model::Action>{action(model::ACTION_TYPE_KEYBOARD_SHORTCUT, keys({u"Ctrl"_s, u"C"_s})),
                                    action(model::ACTION_TYPE_WAIT, u"500"_s),
                                    action(model::ACTION_TYPE_KEYBOARD_SHORTCUT, keys({u"Ctrl"_s, u"V"_s}))}
            << QStringList{u"Atalho / Macro"_s, u"Etapas"_s,
                           u"1. Ctrl + C\n2. Esperar 500 ms\n3. Ctrl + V"_s};
        // The summary shows the complete address, unlike the automatic name, which keeps only the
        // host.
        QTest::newRow("url en") << LANGUAGE_EN << one(model::ACTION_TYPE_OPEN_URL, u"https://site.test"_s)
                                << QStringList{u"Open website"_s, u"Website"_s, u"https://site.test"_s};
        // The path has 80 characters, so it is shortened to the dots and the last 69, by the same
        // rule as in shortening_keeps_the_end().
        QTest::newRow("long folder") << LANGUAGE_PT_BR
                                     << one(model::ACTION_TYPE_OPEN_FOLDER, u"/"_s + QString(79, u'p'))
                                     << QStringList{u"Abrir pasta"_s, u"Destino"_s,
                                                    u"..."_s + QString(69, u'p')};
        QTest::newRow("media en") << LANGUAGE_EN << one(model::ACTION_TYPE_MEDIA_CONTROL, u"volume_down"_s)
                                  << QStringList{u"Media control"_s, u"Command"_s, u"Volume down"_s};
        QTest::newRow("packaged program")
            << LANGUAGE_PT_BR << one(model::ACTION_TYPE_OPEN_PROGRAM, PACKAGED_TARGET)
            << QStringList{u"Abrir programa"_s, u"Destino"_s, u"Notes"_s};
        // Scene and source are both shown, joined by an arrow, because a source name means little
        // without its scene.
        QTest::newRow("obs source")
            << LANGUAGE_PT_BR
            << one(model::ACTION_TYPE_OBS_CONTROL,
                   u"{\"obs_action\": \"toggle_source_visibility\", \"scene_name\": \"Cena\", \"source_name\": \"Cam\"}"_s)
            << QStringList{u"OBS / Stream"_s, u"Ação OBS"_s, u"Cena → Cam"_s};
        // Both line breaks collapse into one space, which keeps the summary on a single line.
        QTest::newRow("text collapsed")
            << LANGUAGE_PT_BR << one(model::ACTION_TYPE_INSERT_TEXT, u"linha 1\n\nlinha 2"_s)
            << QStringList{u"Inserir texto"_s, u"Texto"_s, u"linha 1 linha 2"_s};
    }

    void summaries() {
        QFETCH(QString, language);
        QFETCH(QList<model::Action>, actions);
        QFETCH(QStringList, texts);
        testing::ConfigStore::set_language(language);
        model::Button button;
        button.name = u"Meu botão"_s;
        const ButtonStateSummary summary = summarize_button_state(button, actions);
        // Comparing the three texts as one list lets a failure report the index of the one that
        // differs, in the order noted in summaries_data().
        QCOMPARE((QStringList{summary.type_text, summary.detail_label, summary.detail_value}), texts);
        QCOMPARE(summary.name_text, u"Meu botão"_s);
    }

    void a_nameless_button_is_called_button() {
        testing::ConfigStore::set_language(LANGUAGE_EN);
        // The fallback is the translated word for a button, not the automatic name, which would be
        // "a.test" for this action.
        const auto summary = summarize_button_state(
            model::Button{}, {action(model::ACTION_TYPE_OPEN_URL, u"https://a.test"_s)});
        QCOMPARE(summary.name_text, u"Button"_s);
    }

    void macro_detection() {
        // An empty list is no macro, a lone wait is one, and a single action of another kind
        // spoils the whole list.
        QVERIFY(!is_macro_button({}));
        QVERIFY(is_macro_button({action(model::ACTION_TYPE_WAIT, u"10"_s)}));
        QVERIFY(!is_macro_button(
            {action(model::ACTION_TYPE_WAIT, u"10"_s), action(model::ACTION_TYPE_OPEN_URL, u"x"_s)}));
    }
};

QTEST_MAIN(TestButtonSummary)
#include "test_button_summary.moc"
