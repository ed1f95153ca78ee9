// Result records: constructors, member order, the button status rule and the button result shapes.

#include "actions/result.h"
#include "actions_fixture.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using nuvero::shell::OrderedJson;
namespace actions = nuvero::actions;
using nuvero::actions::testing::serialized;

namespace {

// Inserts the members in list order. The tests compare serialized text, so the order written here
// is the order the expected JSON must show.
OrderedJson extras(std::initializer_list<std::pair<QString, OrderedJson>> members) {
    OrderedJson object = OrderedJson::object();
    for (const auto& [key, value] : members) object.insert(key, value);
    return object;
}

// Such a record has no message or error member. The status rule and is_success are expected to
// work from the status alone.
OrderedJson record_with_status(const QString& status) {
    return extras({{u"status"_s, status}});
}

}  // namespace

// Each slot ending in _data fills the table for the slot of the same name, and QtTest runs that
// slot once per row. Most record checks compare the complete JSON text, so a moved, missing or
// additional member fails just as a wrong value does.
class TestActionResults : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void constructors_keep_member_order_data() {
        QTest::addColumn<OrderedJson>("record");
        QTest::addColumn<QString>("json");

        QTest::newRow("success without message")
            << actions::success() << uR"({"status":"success","message":"","error":null})"_s;
        // Extras come after the three fixed members and keep their own order: obs_action, then n,
        // both behind error.
        QTest::newRow("success with extras after error")
            << actions::success(u"Site aberto"_s,
                                extras({{u"obs_action"_s, u"toggle_stream"_s}, {u"n"_s, 3}}))
            << uR"({"status":"success","message":"Site aberto","error":null,"obs_action":"toggle_stream","n":3})"_s;
        QTest::newRow("failed without error")
            << actions::failed(u"Nao foi possivel abrir site"_s)
            << uR"({"status":"failed","message":"Nao foi possivel abrir site","error":null})"_s;
        QTest::newRow("failed with error text")
            << actions::failed(u"Erro ao abrir arquivo"_s, u"sem permissão"_s)
            << uR"({"status":"failed","message":"Erro ao abrir arquivo","error":"sem permissão"})"_s;
        // Passing an error text, even a null QString, differs from leaving the argument out: here
        // error is "" while the row without the argument gives null.
        QTest::newRow("failed with an empty error text keeps it")
            << actions::failed(u"Erro ao aguardar"_s, QString())
            << uR"({"status":"failed","message":"Erro ao aguardar","error":""})"_s;
        // The id is a qint64 and must come out as the JSON number 42, without quotes.
        QTest::newRow("invalid with button id")
            << actions::invalid(u"Nenhuma acao encontrada"_s, extras({{u"button_id"_s, qint64(42)}}))
            << uR"({"status":"invalid","message":"Nenhuma acao encontrada","error":null,"button_id":42})"_s;
        // A JSON text has no members to append, so the record keeps just status, message and
        // error.
        QTest::newRow("extras that are not an object are ignored")
            << actions::invalid(u"Acao invalida"_s, OrderedJson(u"x"_s))
            << uR"({"status":"invalid","message":"Acao invalida","error":null})"_s;
    }
    void constructors_keep_member_order() {
        QFETCH(OrderedJson, record);
        QFETCH(QString, json);
        QCOMPARE(serialized(record), json);
    }

    // Only an object whose status is exactly the text "success" counts. Every other shape must
    // give false without failing, so callers can pass a record that may be absent.
    void is_success_needs_a_present_success_status_data() {
        QTest::addColumn<OrderedJson>("record");
        QTest::addColumn<bool>("expected");
        QTest::newRow("success") << actions::success() << true;
        QTest::newRow("failed") << actions::failed(u"x"_s) << false;
        QTest::newRow("invalid") << actions::invalid(u"x"_s) << false;
        // A default-constructed value stands for no record at all, unlike the next row, which is a
        // real object with no members.
        QTest::newRow("absent") << OrderedJson() << false;
        QTest::newRow("no status") << OrderedJson::object() << false;
        // A true value is not read as success; the member has to be text.
        QTest::newRow("status not text") << extras({{u"status"_s, true}}) << false;
        QTest::newRow("status in capitals") << record_with_status(u"SUCCESS"_s) << false;
        QTest::newRow("a text, not a record") << OrderedJson(u"success"_s) << false;
    }
    void is_success_needs_a_present_success_status() {
        QFETCH(OrderedJson, record);
        QFETCH(bool, expected);
        QCOMPARE(actions::is_success(record), expected);
    }

    // Only "failed" and "invalid" have their own message, and any other text falls through to
    // "Botao executado". The match is case-sensitive, so "Failed" takes the fallback too.
    void result_message_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("failed") << u"failed"_s << u"Falha ao executar botao"_s;
        QTest::newRow("invalid") << u"invalid"_s << u"Botao invalido"_s;
        QTest::newRow("success") << u"success"_s << u"Botao executado"_s;
        QTest::newRow("anything else") << u"Failed"_s << u"Botao executado"_s;
        QTest::newRow("empty") << QString() << u"Botao executado"_s;
    }
    void result_message() {
        QFETCH(QString, status);
        QFETCH(QString, message);
        QCOMPARE(actions::result_message(status), message);
    }

    // The entry is the action's id, type and position followed by the members of its result. The
    // action's value is set here on purpose of the comparison: it must not appear in the entry.
    void action_entry_puts_identity_in_front() {
        nuvero::model::Action action;
        action.id = 77;
        action.type = u"open_url"_s;
        action.value = u"https://example.com"_s;
        action.position = 3;
        const OrderedJson entry =
            actions::action_result_entry(action, actions::failed(u"Erro ao abrir site"_s, u"boom"_s));
        QCOMPARE(
            serialized(entry),
            uR"({"action_id":77,"action_type":"open_url","position":3,"status":"failed","message":"Erro ao abrir site","error":"boom"})"_s);
    }

    // The worst status wins, whatever its place in the list: failed beats invalid, and invalid
    // beats success. The rows put the same statuses in different orders to show that neither the
    // first nor the last entry decides.
    void button_status_rule_data() {
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QString>("expected");
        QTest::newRow("all success") << QStringList{u"success"_s, u"success"_s} << u"success"_s;
        QTest::newRow("one failed") << QStringList{u"success"_s, u"failed"_s, u"success"_s} << u"failed"_s;
        QTest::newRow("invalid then success") << QStringList{u"invalid"_s, u"success"_s} << u"invalid"_s;
        QTest::newRow("failed then invalid")
            << QStringList{u"success"_s, u"failed"_s, u"invalid"_s} << u"failed"_s;
        QTest::newRow("invalid then failed") << QStringList{u"invalid"_s, u"failed"_s} << u"failed"_s;
        QTest::newRow("single invalid") << QStringList{u"invalid"_s} << u"invalid"_s;
    }
    // Checks two functions against one table: button_status picks the status, and button_result
    // must carry the message for that same status. For invalid then success, that is "invalid"
    // with "Botao invalido".
    void button_status_rule() {
        QFETCH(QStringList, statuses);
        QFETCH(QString, expected);
        QList<OrderedJson> entries;
        for (const QString& status : statuses) entries.append(record_with_status(status));
        QCOMPARE(actions::button_status(entries), expected);
        QCOMPARE(actions::button_result(5, entries).value(u"message"_s).to_string(),
                 actions::result_message(expected));
    }

    // With at least one entry the record is status, button_id, message, actions. It has no error
    // member of its own; errors stay inside the entries.
    void button_result_members_in_order() {
        nuvero::model::Action first;
        first.id = 10;
        first.type = u"wait"_s;
        first.position = 1;
        const QList<OrderedJson> entries{
            actions::action_result_entry(first, actions::success(u"Espera concluida"_s))};
        QCOMPARE(
            serialized(actions::button_result(9, entries)),
            uR"({"status":"success","button_id":9,"message":"Botao executado","actions":[)"_s
            uR"({"action_id":10,"action_type":"wait","position":1,"status":"success","message":"Espera concluida","error":null}]})"_s);
    }

    // These three records have another shape: error comes before button_id and there is no actions
    // member. Code reading a button result therefore can't count on actions being present.
    void button_results_without_actions() {
        QCOMPARE(serialized(actions::button_result(9, {})),
                 uR"({"status":"invalid","message":"Nenhuma acao valida","error":null,"button_id":9})"_s);
        // The id is copied as given, so -1 comes back as -1.
        QCOMPARE(
            serialized(actions::nothing_to_run_result(-1)),
            uR"({"status":"invalid","message":"Nenhuma acao encontrada","error":null,"button_id":-1})"_s);
        // The given text goes to error, while message keeps the general wording for a failed
        // button.
        QCOMPARE(
            serialized(actions::execution_error_result(3, u"database is locked"_s)),
            uR"({"status":"failed","message":"Falha ao executar botao","error":"database is locked","button_id":3})"_s);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestActionResults)
#include "test_action_results.moc"
