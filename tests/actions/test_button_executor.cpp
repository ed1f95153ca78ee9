// Pressing buttons stored in a real store: the button result rules, every action running, presses side by
// side, and failures that still reach the caller.

#include "actions/executor.h"
#include "actions/result.h"
#include "actions_fixture.h"
#include "store/connection.h"
#include "support/captured_log.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using nuvero::platform::FakeOpener;
using nuvero::shell::OrderedJson;
namespace actions = nuvero::actions;
namespace model = nuvero::model;
using actions::testing::action;
using actions::testing::ButtonBench;
using actions::testing::member_text;
using actions::testing::ResultCollector;
using actions::testing::serialized;

namespace {

// Upper limit for every polled wait in this class. The QTRY macros return as soon as their
// condition holds, so a passing test does not spend these ten seconds; only a failing one does.
constexpr int RESULT_TIMEOUT_MS = 10000;

// Statuses of the entries of a button result.
QStringList entry_statuses(const OrderedJson& result) {
    QStringList statuses;
    // A result without an "actions" member gives an empty list here, so rows that expect no
    // entries can use the same comparison as the others.
    const OrderedJson entries = result.value(u"actions"_s);
    for (qsizetype i = 0; i < entries.size(); ++i) statuses.append(member_text(entries.at(i), u"status"_s));
    return statuses;
}

// A sleeper that blocks every wait until the test opens the gate, counting who is inside.
struct Gate {
    // Atomic because the press threads raise it while the test thread polls it.
    std::atomic<int> inside{0};
    // Must stay declared before the future below, which is taken from it during member
    // initialisation. The shared future lets several sleepers wait on this one promise.
    std::promise<void> open_promise;
    std::shared_future<void> opened = open_promise.get_future().share();
    std::atomic<bool> is_open{false};

    // The lambda holds the gate by shared pointer, so a press thread that still owns the sleeper
    // keeps the promise and future alive after the test function has returned. Callers therefore
    // pass the same gate they call this on.
    actions::Sleeper sleeper(const std::shared_ptr<Gate>& self) {
        return [self](std::chrono::milliseconds) {
            // Counted before blocking and never lowered, so a value of 2 means that two waits have
            // been entered. The requested duration is ignored: opening the gate is what ends a
            // wait.
            ++self->inside;
            self->opened.wait();
        };
    }
    void open() {
        // A promise accepts one value and throws on a second. The exchange lets the first call
        // through and turns later ones into no-ops.
        if (!is_open.exchange(true)) open_promise.set_value();
    }
};

}  // namespace

// Each test stores a button through the bench, presses it by identifier and then checks both the
// JSON result and the calls the fake opener recorded. Results arrive through a callback from
// another thread, so checks on them poll first. Tests that need a special sleeper or usage hook
// install a second environment and must replace opener_ with the opener it returns.
class TestButtonExecutor : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ButtonBench> bench_;
    std::shared_ptr<FakeOpener> opener_;

    // Turns the asynchronous press into a blocking call: the callback fills the collector and this
    // thread polls until one result is there. The defaults describe an unconfirmed press from the
    // studio.
    OrderedJson press_and_wait(qint64 button_id, const QString& source = u"studio"_s,
                               bool confirmed = false) {
        ResultCollector collector;
        actions::execute_button(button_id, collector.callback(), source, confirmed);
        // On failure QTRY_COMPARE leaves the enclosing function with a plain return, which would
        // not compile in a function that returns JSON. The lambda gives it a void function to
        // leave; the timeout is still recorded as a test failure and control goes on below.
        [&] { QTRY_COMPARE_WITH_TIMEOUT(collector.count(), 1, RESULT_TIMEOUT_MS); }();
        // After a timeout there is no element 0 to read, so the caller gets an empty value and its
        // own comparisons fail as well.
        return collector.count() ? collector.at(0) : OrderedJson();
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and again before every data row, so neither
    // stored buttons nor scripted opener answers carry over from one row to the next.
    void init() {
        bench_ = std::make_unique<ButtonBench>();
        opener_ = actions::testing::install_fake_environment();
    }
    // Also runs after a failed check. It releases in the reverse order of init().
    void cleanup() {
        opener_.reset();
        bench_.reset();
    }

    // Together the rows fix how entry statuses combine: one failed entry makes the button failed,
    // otherwise one invalid entry makes it invalid, otherwise it is a success. They also cover the
    // buttons that have nothing to run.
    void button_result_rules_data() {
        // Each action is "type|value"; {folder} is an existing folder, {missing} a deleted one.
        QTest::addColumn<QString>("name");  // "<missing>": the identifier names no button
        QTest::addColumn<QStringList>("action_specs");
        QTest::addColumn<QStringList>("opener_script");  // per opener call: "open", "refuse", "throw"
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("entries");  // empty: no "actions" member
        QTest::addColumn<QStringList>("opened");

        // The wait produces an entry like the other actions but never reaches the opener, hence
        // three entries and two opened targets.
        QTest::newRow("all success") << u"Tudo"_s
                                     << QStringList{u"open_url|https://example.com"_s,
                                                    u"open_folder|{folder}"_s, u"wait|5"_s}
                                     << QStringList{} << u"success"_s << u"Botao executado"_s
                                     << QStringList{u"success"_s, u"success"_s, u"success"_s}
                                     << QStringList{u"https://example.com"_s, u"{folder}"_s};
        // One scripted answer for two calls: the first URL is refused and the second, with the
        // script used up, opens normally. The refused URL is still listed as opened because the
        // fake records the attempt.
        QTest::newRow("one failed") << u"Um falha"_s
                                    << QStringList{u"open_url|https://a.example"_s,
                                                   u"open_url|https://b.example"_s}
                                    << QStringList{u"refuse"_s} << u"failed"_s << u"Falha ao executar botao"_s
                                    << QStringList{u"failed"_s, u"success"_s}
                                    << QStringList{u"https://a.example"_s, u"https://b.example"_s};
        // The missing folder is rejected before the opener is asked, so only the URL is recorded.
        // Invalid outweighs the success that follows it.
        QTest::newRow("invalid then success")
            << u"Pasta sumiu"_s << QStringList{u"open_folder|{missing}"_s, u"open_url|https://example.com"_s}
            << QStringList{} << u"invalid"_s << u"Botao invalido"_s << QStringList{u"invalid"_s, u"success"_s}
            << QStringList{u"https://example.com"_s};
        // Failed outweighs invalid even when the invalid entry comes last, so the button status
        // does not depend on the order of the actions.
        QTest::newRow("failed then invalid")
            << u"Misto"_s
            << QStringList{u"open_url|https://a.example"_s, u"open_url|https://b.example"_s,
                           u"open_file|{missing}"_s}
            << QStringList{u"open"_s, u"throw"_s} << u"failed"_s << u"Falha ao executar botao"_s
            << QStringList{u"success"_s, u"failed"_s, u"invalid"_s}
            << QStringList{u"https://a.example"_s, u"https://b.example"_s};
        // A zero wait and a blank URL do not count as actions at all. With none left, the result
        // carries its own message and no entries, unlike the missing folder above, which does get
        // an entry.
        QTest::newRow("only invalid actions")
            << u"Sem acao"_s << QStringList{u"wait|0"_s, u"open_url|   "_s} << QStringList{} << u"invalid"_s
            << u"Nenhuma acao encontrada"_s << QStringList{} << QStringList{};
        // A blank name stops the press although the action is good: nothing is opened.
        QTest::newRow("valid actions but no name")
            << u"   "_s << QStringList{u"open_url|https://example.com"_s} << QStringList{} << u"invalid"_s
            << u"Nenhuma acao encontrada"_s << QStringList{} << QStringList{};
        // The null QString becomes an absent name in the store, a different case from the blank
        // name in the row above.
        QTest::newRow("empty slot") << QString() << QStringList{} << QStringList{} << u"invalid"_s
                                    << u"Nenhuma acao encontrada"_s << QStringList{} << QStringList{};
        QTest::newRow("missing button") << u"<missing>"_s << QStringList{} << QStringList{} << u"invalid"_s
                                        << u"Nenhuma acao encontrada"_s << QStringList{} << QStringList{};
    }
    void button_result_rules() {
        QFETCH(QString, name);
        QFETCH(QStringList, action_specs);
        QFETCH(QStringList, opener_script);
        QFETCH(QString, status);
        QFETCH(QString, message);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, opened);

        const QString folder = bench_->home();
        // Nothing creates this path, so it stands for a target that no longer exists.
        const QString missing = QDir(bench_->home()).filePath(u"apagada"_s);
        // Takes the text by value because QString::replace changes the string in place, and the
        // row data must stay as written.
        const auto with_paths = [&](QString text) {
            return text.replace(u"{folder}"_s, folder).replace(u"{missing}"_s, missing);
        };
        QList<model::Action> stored;
        for (const QString& entry : action_specs) {
            // Splits at the first bar, so a value may itself contain bars. "wait|5" gives the type
            // "wait" and the value "5".
            const qsizetype bar = entry.indexOf(u'|');
            stored.append(action(entry.left(bar), with_paths(entry.mid(bar + 1))));
        }
        // The script has to be complete before the press, because the opener is called from the
        // press thread. Answers are consumed in order, one for each opener call and not one for
        // each action.
        for (const QString& step : opener_script) {
            if (step == u"refuse"_s) opener_->script(FakeOpener::Behaviour::Refuse, u"recusado"_s);
            if (step == u"throw"_s) opener_->script(FakeOpener::Behaviour::Throw, u"boom"_s);
            if (step == u"open"_s) opener_->script(FakeOpener::Behaviour::Open);
        }
        // The store is new for each row, so 999999 matches no button. The test is isNull() and not
        // isEmpty(), so that only the empty slot loses its name and the blank one is stored as
        // given.
        const qint64 button_id =
            name == u"<missing>"_s
                ? 999999
                : bench_->add_button(name.isNull() ? std::nullopt : std::optional(name), stored);

        const OrderedJson result = press_and_wait(button_id);
        QCOMPARE(member_text(result, u"status"_s), status);
        QCOMPARE(member_text(result, u"message"_s), message);
        // The identifier is echoed back even when it names no button, so a caller can still match
        // the result to its press.
        QCOMPARE(result.value(u"button_id"_s).to_integer(), button_id);
        // Without entries the member must be absent, not present as an empty array.
        QCOMPARE(result.contains(u"actions"_s), !entries.isEmpty());
        QCOMPARE(entry_statuses(result), entries);
        QStringList expected_opened;
        for (const QString& target : opened) expected_opened.append(with_paths(target));
        QStringList actually_opened;
        // Compares attempts, not successes: refused and throwing calls are in this list too, in
        // the order they were made.
        for (const FakeOpener::Call& call : opener_->calls()) actually_opened.append(call.value);
        QCOMPARE(actually_opened, expected_opened);
    }

    void button_result_has_the_documented_shape() {
        const QString missing = QDir(bench_->home()).filePath(u"apagada"_s);
        // Of the three actions, "abc" is no valid duration and gets no entry. The other two keep
        // their stored positions, so the result shows 1 and 3 and is not renumbered to 1 and 2.
        const qint64 button_id =
            bench_->add_button(u"Forma"_s, {action(u"open_folder"_s, missing), action(u"wait"_s, u"abc"_s),
                                            action(u"open_url"_s, u"https://x.example"_s)});
        // The identifiers are assigned by the store, so they are read back to build the expected
        // text.
        const QList<model::Action> stored = nuvero::store::get_actions_for_button(button_id);
        QCOMPARE(stored.size(), 3);

        const OrderedJson result = press_and_wait(button_id);
        // Comparing the serialized text also pins the order of the members and an explicit null
        // for "error", which member-by-member checks would miss. The markers take the button
        // identifier, then the identifiers of the first and third stored actions.
        QCOMPARE(
            serialized(result),
            uR"({"status":"invalid","button_id":%1,"message":"Botao invalido","actions":[)"_s
            uR"({"action_id":%2,"action_type":"open_folder","position":1,"status":"invalid",)"_s
            uR"("message":"A pasta não foi encontrada neste computador.","error":null},)"_s
            uR"({"action_id":%3,"action_type":"open_url","position":3,"status":"success","message":"Site aberto","error":null}]})"_s
                .arg(button_id)
                .arg(stored.at(0).id)
                .arg(stored.at(2).id));
    }

    void every_action_runs_after_a_failure() {
        // Two answers for four actions: the first URL takes the throw, the missing file takes
        // none, the second URL takes the refusal and the third runs unscripted.
        opener_->script(FakeOpener::Behaviour::Throw, u"boom"_s);
        opener_->script(FakeOpener::Behaviour::Refuse, u"sem navegador"_s);
        const qint64 button_id = bench_->add_button(
            u"Tres"_s,
            {action(u"open_url"_s, u"https://1.example"_s), action(u"open_file"_s, u"/nao/existe.txt"_s),
             action(u"open_url"_s, u"https://2.example"_s), action(u"open_url"_s, u"https://3.example"_s)});
        const OrderedJson result = press_and_wait(button_id);
        QCOMPARE(entry_statuses(result), (QStringList{u"failed"_s, u"invalid"_s, u"failed"_s, u"success"_s}));
        const OrderedJson entries = result.value(u"actions"_s);
        // An opener that throws and one that refuses both count as failed but have different
        // messages; the exception text ends up in "error".
        QCOMPARE(member_text(entries.at(0), u"message"_s), u"Erro ao abrir site"_s);
        QCOMPARE(member_text(entries.at(0), u"error"_s), u"boom"_s);
        QCOMPARE(member_text(entries.at(1), u"message"_s),
                 u"O arquivo não foi encontrado neste computador."_s);
        QCOMPARE(member_text(entries.at(2), u"message"_s), u"Nao foi possivel abrir site"_s);
        // Four actions but three calls, because the missing file is rejected before the opener.
        QCOMPARE(opener_->calls().size(), 3);
        QCOMPARE(member_text(result, u"status"_s), u"failed"_s);
    }

    void long_wait_does_not_block_another_press() {
        // 60000 ms is well above the 10000 ms timeout, so even a slow but passing quick press
        // finishes while this one is still waiting.
        const qint64 waiting = bench_->add_button(u"Espera"_s, {action(u"wait"_s, u"60000"_s)});
        const qint64 quick = bench_->add_button(u"Site"_s, {action(u"open_url"_s, u"https://example.com"_s)});
        ResultCollector waiting_results;
        ResultCollector quick_results;
        // Real clock: this press stays asleep on its detached thread long after the test.
        actions::execute_button(waiting, waiting_results.callback());
        actions::execute_button(quick, quick_results.callback());
        QTRY_COMPARE_WITH_TIMEOUT(quick_results.count(), 1, RESULT_TIMEOUT_MS);
        QCOMPARE(member_text(quick_results.at(0), u"status"_s), u"success"_s);
        // Still nothing from the first press, which shows that the second one overtook it and did
        // not merely follow it.
        QCOMPARE(waiting_results.count(), 0);
    }

    void same_button_pressed_twice_runs_side_by_side() {
        auto gate = std::make_shared<Gate>();
        // Replaces the environment from init(), and the opener with it; checking the old opener
        // would show no calls. The stored 500 ms are not slept, since the gate decides when a wait
        // ends.
        opener_ = actions::testing::install_fake_environment(gate->sleeper(gate));
        const qint64 button_id = bench_->add_button(
            u"Macro"_s, {action(u"wait"_s, u"500"_s), action(u"open_url"_s, u"https://example.com"_s)});
        ResultCollector results;
        actions::execute_button(button_id, results.callback());
        actions::execute_button(button_id, results.callback());
        // Both presses are inside their wait at the same time: neither queues behind the other.
        QTRY_COMPARE_WITH_TIMEOUT(gate->inside.load(), 2, RESULT_TIMEOUT_MS);
        // Both presses are held at the gate, so a result at this point would mean that the wait
        // had been skipped.
        QCOMPARE(results.count(), 0);
        gate->open();
        QTRY_COMPARE_WITH_TIMEOUT(results.count(), 2, RESULT_TIMEOUT_MS);
        for (int i = 0; i < 2; ++i) QCOMPARE(member_text(results.at(i), u"status"_s), u"success"_s);
        QCOMPARE(opener_->calls().size(), 2);
    }

    void throwing_callback_is_logged_and_later_presses_work() {
        // Capture has to start before the press, or the line logged by the press thread could be
        // missed.
        nuvero::testing::CapturedLog errors;
        QVERIFY(errors.started());
        const qint64 button_id =
            bench_->add_button(u"Site"_s, {action(u"open_url"_s, u"https://example.com"_s)});
        actions::execute_button(button_id,
                                [](const OrderedJson&) { throw std::runtime_error("callback quebrado"); });
        QTRY_COMPARE_WITH_TIMEOUT(errors.err({u"Erro no callback de execucao: callback quebrado"_s}).size(),
                                  1, RESULT_TIMEOUT_MS);

        // An int is not a std::exception and so has no text to log. The prefix alone matches both
        // this line and the earlier one, hence the expected count of 2.
        actions::execute_button(button_id, [](const OrderedJson&) { throw 42; });
        QTRY_COMPARE_WITH_TIMEOUT(errors.err({u"Erro no callback de execucao: "_s}).size(), 2,
                                  RESULT_TIMEOUT_MS);

        const OrderedJson result = press_and_wait(button_id);
        QCOMPARE(member_text(result, u"status"_s), u"success"_s);
        // Three opens: the two presses whose callbacks threw had already run their actions, and
        // the last one is the normal press.
        QCOMPARE(opener_->calls().size(), 3);
    }

    void unreadable_store_gives_a_failed_result() {
        nuvero::testing::CapturedLog errors;
        QVERIFY(errors.started());
        const qint64 button_id =
            bench_->add_button(u"Site"_s, {action(u"open_url"_s, u"https://example.com"_s)});
        {
            // The inner block destroys the QFile, which flushes and closes it, before the press
            // reads the database. The button is added first, so its identifier is a real one and
            // the failure comes from reading.
            QFile database(nuvero::store::db_path());
            QVERIFY(database.open(QIODevice::WriteOnly | QIODevice::Truncate));
            database.write(QByteArray(4096, 'x'));
        }
        const OrderedJson result = press_and_wait(button_id, u"android"_s, true);
        // This result is built differently from a normal one: "error" sits at the top level, the
        // identifier comes last and there is no "actions" member.
        QCOMPARE(result.keys(), (QList<QString>{u"status"_s, u"message"_s, u"error"_s, u"button_id"_s}));
        QCOMPARE(member_text(result, u"status"_s), u"failed"_s);
        QCOMPARE(member_text(result, u"message"_s), u"Falha ao executar botao"_s);
        QCOMPARE(result.value(u"button_id"_s).to_integer(), button_id);
        // The wording comes from the database layer, so the test asks only that some text is
        // given.
        QVERIFY(!member_text(result, u"error"_s).isEmpty());
        QVERIFY(opener_->calls().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(errors.err({u"Erro ao executar botao %1: "_s.arg(button_id)}).size(), 1,
                                  RESULT_TIMEOUT_MS);
    }

    void usage_attempt_counts_valid_actions_only() {
        // The hook may be called on a press thread, so the list is guarded by a mutex on both the
        // writing and the reading side.
        struct Seen {
            QMutex mutex;
            QList<QStringList> presses;
        };
        // Shared with the hook, which the installed environment can keep longer than this function
        // runs.
        auto seen = std::make_shared<Seen>();
        opener_ = actions::testing::install_fake_environment({}, [seen](const QList<model::Action>& valid) {
            QStringList types;
            for (const model::Action& one : valid) types.append(one.type);
            QMutexLocker lock(&seen->mutex);
            seen->presses.append(types);
        });
        const qint64 mixed =
            bench_->add_button(u"Dois"_s, {action(u"open_url"_s, u"https://example.com"_s),
                                           action(u"wait"_s, u"0"_s), action(u"wait"_s, u"1"_s)});
        const qint64 only_invalid = bench_->add_button(u"Nada"_s, {action(u"wait"_s, u"0"_s)});

        QCOMPARE(entry_statuses(press_and_wait(mixed)), (QStringList{u"success"_s, u"success"_s}));
        QCOMPARE(member_text(press_and_wait(only_invalid), u"message"_s), u"Nenhuma acao encontrada"_s);
        QMutexLocker lock(&seen->mutex);
        // One record for two presses: the hook is not called for a button without valid actions,
        // and the zero wait is missing from the types of the other. Reading it now relies on the
        // hook having run before the result was delivered.
        QCOMPARE(seen->presses, (QList<QStringList>{{u"open_url"_s, u"wait"_s}}));
    }

    // Usage statistics are a side task: an exception from the hook must not change the result or
    // keep the action from running.
    void usage_hook_that_throws_does_not_fail_the_press() {
        opener_ = actions::testing::install_fake_environment(
            {}, [](const QList<model::Action>&) { throw std::runtime_error("estatisticas quebradas"); });
        const qint64 button_id =
            bench_->add_button(u"Site"_s, {action(u"open_url"_s, u"https://example.com"_s)});
        QCOMPARE(member_text(press_and_wait(button_id), u"status"_s), u"success"_s);
        QCOMPARE(opener_->calls().size(), 1);
    }

    void confirmation_flag_reaches_every_system_action() {
        const qint64 button_id = bench_->add_button(
            u"Desligar"_s,
            {action(u"open_url"_s, u"https://example.com"_s), action(u"system_action"_s, u"shutdown"_s)});

        // Without confirmation the system action is invalid while the URL succeeds, so the button
        // as a whole is invalid.
        const OrderedJson from_studio = press_and_wait(button_id, u"studio"_s, false);
        QCOMPARE(member_text(from_studio, u"status"_s), u"invalid"_s);
        QCOMPARE(member_text(from_studio.value(u"actions"_s).at(1), u"message"_s),
                 u"Confirmação obrigatória"_s);

        // With the flag set the message changes, which shows that the confirmation check was
        // passed and the action was refused at a later point. That counts as failed, not invalid.
        const OrderedJson from_phone = press_and_wait(button_id, u"android"_s, true);
        QCOMPARE(member_text(from_phone.value(u"actions"_s).at(1), u"message"_s),
                 u"Acao ainda nao disponivel neste computador: system_action"_s);
        QCOMPARE(member_text(from_phone, u"status"_s), u"failed"_s);
    }

    void press_without_callback_still_runs() {
        const qint64 button_id =
            bench_->add_button(u"Site"_s, {action(u"open_url"_s, u"https://example.com"_s)});
        // With no callback there is no result to wait for; the recorded opener call is the one
        // sign that the press ran.
        actions::execute_button(button_id);
        QTRY_COMPARE_WITH_TIMEOUT(opener_->calls().size(), 1, RESULT_TIMEOUT_MS);
    }
};

// Builds a main with a QCoreApplication, so the test needs no display. The .moc include below is
// needed because a Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestButtonExecutor)
#include "test_button_executor.moc"
