// Each action kind on its own: its messages, what it hands to the desktop, and the confirmation rule.

#include "actions/confirmation.h"
#include "actions/dispatch.h"
#include "actions/open_file_action.h"
#include "actions/open_folder_action.h"
#include "actions/open_url_action.h"
#include "actions/result.h"
#include "actions/system_action.h"
#include "actions/wait_action.h"
#include "actions_fixture.h"
#include "support/captured_log.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using namespace Qt::StringLiterals;
using nuvero::platform::FakeOpener;
using nuvero::shell::OrderedJson;
namespace actions = nuvero::actions;
namespace model = nuvero::model;
using actions::testing::action;
using actions::testing::member_text;

namespace {

// What member_text returns for a member that is present and null. A row that expects it therefore
// also demands that "error" exists, since a missing member would read as "<absent>".
const QString NULL_TEXT = u"<null>"_s;
const QString ABSENT = u"<absent>"_s;

// How the fake opener answers the one request of a row.
void script_opener(FakeOpener& opener, const QString& behaviour) {
    // An empty behaviour scripts nothing, and the success rows rely on the fake's unscripted
    // answer. The texts given here are the ones the file and folder rows expect back in "error".
    if (behaviour == u"refuse"_s) opener.script(FakeOpener::Behaviour::Refuse, u"nenhum programa"_s);
    if (behaviour == u"throw"_s) opener.script(FakeOpener::Behaviour::Throw, u"boom"_s);
}

// Keeps the order of the calls. Requests that were refused or that threw are listed too, which the
// rows for those cases depend on.
QStringList opened_values(const FakeOpener& opener) {
    QStringList values;
    for (const FakeOpener::Call& call : opener.calls()) values.append(call.value);
    return values;
}

}  // namespace

// Qt Test runs each private slot as a test, once per row of the slot with the same name plus
// "_data", and runs initTestCase before them. The three tables about opening share one set of
// columns and one check(), while the others declare their own.
class TestActionKinds : public QObject {
    Q_OBJECT

private:
    // Removed with its contents when the test object is destroyed, so the paths built from it hold
    // for every row.
    QTemporaryDir files_;
    QString existing_file_;
    QString existing_folder_;

    // Replaces {file}, {folder} and {missing} by paths inside the test's own folder.
    QString with_paths(QString text) const {
        // Works on its own copy of the text and leaves text without placeholders unchanged, so web
        // addresses pass through as they are. The name behind {missing} is not created by any test
        // here.
        return text.replace(u"{file}"_s, existing_file_)
            .replace(u"{folder}"_s, existing_folder_)
            .replace(u"{missing}"_s, files_.filePath(u"sumiu"_s));
    }

    // The order of these calls fixes the order in which each row must stream its values: value,
    // behaviour, status, message, error, opened.
    void add_expectation_columns() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("behaviour");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("opened");
    }

    // QFETCH reads from the row being run, so this works only in tests whose table was built with
    // add_expectation_columns(). A failed QCOMPARE leaves check() but not its caller, which is why
    // the tests call it as their last step.
    void check(const OrderedJson& result, const FakeOpener& opener) {
        QFETCH(QString, status);
        QFETCH(QString, message);
        QFETCH(QString, error);
        QFETCH(QStringList, opened);
        QCOMPARE(member_text(result, u"status"_s), status);
        QCOMPARE(member_text(result, u"message"_s), message);
        QCOMPARE(member_text(result, u"error"_s), error);
        QStringList expected_opened;
        for (const QString& target : opened) expected_opened.append(with_paths(target));
        // Compares whole lists, so an extra, missing or repeated request fails the row just as a
        // wrong target does. For rows that expect no request the list must be empty.
        QCOMPARE(opened_values(opener), expected_opened);
    }

private Q_SLOTS:
    void initTestCase() {
        // A failure in initTestCase makes Qt Test skip all the other tests, so none of them runs
        // on missing paths.
        QVERIFY(files_.isValid());
        // The space and the non-ASCII letter show that the path reaches the opener whole and
        // correctly encoded.
        existing_folder_ = files_.filePath(u"pasta com espaço"_s);
        QVERIFY(QDir().mkpath(existing_folder_));
        // The name holds a semicolon, spaces and a command substitution. A shell would split or
        // run it, so the rows with {file} pass only if the path is handed over as one plain value.
        existing_file_ = files_.filePath(u"notas; $(touch x).txt"_s);
        QFile file(existing_file_);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("oi");
    }

    // The rows tell three outcomes apart: blank input is "invalid", an address that is not
    // accepted is "failed", and neither reaches the opener. Only an accepted address may show up
    // in the last column, even when opening it fails afterwards.
    void open_url_data() {
        add_expectation_columns();
        const QString refused = u"Nao foi possivel abrir site"_s;
        QTest::newRow("empty") << u""_s << u""_s << u"invalid"_s << u"Site vazio"_s << NULL_TEXT
                               << QStringList{};
        QTest::newRow("blank") << u"  \n"_s << u""_s << u"invalid"_s << u"Site vazio"_s << NULL_TEXT
                               << QStringList{};
        QTest::newRow("https") << u"https://example.com/a?b=1"_s << u""_s << u"success"_s << u"Site aberto"_s
                               << NULL_TEXT << QStringList{u"https://example.com/a?b=1"_s};
        QTest::newRow("scheme in capitals")
            << u"HTTP://Example.com/Caminho"_s << u""_s << u"success"_s << u"Site aberto"_s << NULL_TEXT
            << QStringList{u"http://example.com/Caminho"_s};
        // The space is encoded as %20 and the semicolon stays, and the list still has a single
        // entry.
        QTest::newRow("shell characters stay in the one address")
            << u"https://x/?a=1;touch /tmp/pwned"_s << u""_s << u"success"_s << u"Site aberto"_s << NULL_TEXT
            << QStringList{u"https://x/?a=1;touch%20/tmp/pwned"_s};
        QTest::newRow("local file address")
            << u"file:///etc/passwd"_s << u""_s << u"failed"_s << refused << NULL_TEXT << QStringList{};
        QTest::newRow("bare path") << u"/usr/bin/xterm"_s << u""_s << u"failed"_s << refused << NULL_TEXT
                                   << QStringList{};
        QTest::newRow("script address")
            << u"javascript:alert(1)"_s << u""_s << u"failed"_s << refused << NULL_TEXT << QStringList{};
        QTest::newRow("other scheme")
            << u"ftp://example.com"_s << u""_s << u"failed"_s << refused << NULL_TEXT << QStringList{};
        QTest::newRow("no scheme") << u"example.com"_s << u""_s << u"failed"_s << refused << NULL_TEXT
                                   << QStringList{};
        // Three slashes leave the host empty and make "/etc/passwd" the path, so an accepted
        // scheme alone is not enough.
        QTest::newRow("no host") << u"https:///etc/passwd"_s << u""_s << u"failed"_s << refused << NULL_TEXT
                                 << QStringList{};
        QTest::newRow("scheme only") << u"https://"_s << u""_s << u"failed"_s << refused << NULL_TEXT
                                     << QStringList{};
        // A program started with this text could take it for an option; having no scheme, it never
        // gets that far.
        QTest::newRow("option-like text")
            << u"--help"_s << u""_s << u"failed"_s << refused << NULL_TEXT << QStringList{};
        // A refusal gives the same message as a rejected address and a null "error"; the recorded
        // request is what sets the two apart.
        QTest::newRow("nothing could open it")
            << u"https://example.com"_s << u"refuse"_s << u"failed"_s << refused << NULL_TEXT
            << QStringList{u"https://example.com"_s};
        // An exception has its own message, and its text ends up in "error".
        QTest::newRow("the attempt broke")
            << u"https://example.com"_s << u"throw"_s << u"failed"_s << u"Erro ao abrir site"_s << u"boom"_s
            << QStringList{u"https://example.com"_s};
    }
    // Each row gets a new fake, so requests from an earlier row cannot appear in this one.
    void open_url() {
        QFETCH(QString, value);
        QFETCH(QString, behaviour);
        FakeOpener opener;
        script_opener(opener, behaviour);
        check(actions::execute_open_url(value, &opener), opener);
    }

    void refused_address_is_logged_in_one_line() {
        nuvero::testing::CapturedLog errors;
        // Without a working capture the count below would say nothing about the log, so the test
        // stops here.
        QVERIFY(errors.started());
        FakeOpener opener;
        const OrderedJson result = actions::execute_open_url(u"file:///etc/passwd"_s, &opener);
        QCOMPARE(member_text(result, u"message"_s), u"Nao foi possivel abrir site"_s);
        // QTRY_COMPARE repeats the check until it holds or times out, so a message that shows up
        // shortly after the call still counts.
        QTRY_COMPARE(errors.err({u"Nao foi possivel abrir site"_s}).size(), 1);
    }

    // A path that does not exist and one of the wrong kind give the same status and message, and
    // the opener is not asked in either case.
    void open_file_data() {
        add_expectation_columns();
        const QString missing = u"O arquivo não foi encontrado neste computador."_s;
        QTest::newRow("empty") << u""_s << u""_s << u"invalid"_s << u"Arquivo vazio"_s << NULL_TEXT
                               << QStringList{};
        QTest::newRow("blank") << u"   "_s << u""_s << u"invalid"_s << u"Arquivo vazio"_s << NULL_TEXT
                               << QStringList{};
        QTest::newRow("missing") << u"{missing}"_s << u""_s << u"invalid"_s << missing << NULL_TEXT
                                 << QStringList{};
        // The folder does exist, so this row fails if the code tests only for existence and not
        // for a regular file.
        QTest::newRow("a folder is not a file")
            << u"{folder}"_s << u""_s << u"invalid"_s << missing << NULL_TEXT << QStringList{};
        QTest::newRow("existing") << u"{file}"_s << u""_s << u"success"_s << u"Arquivo aberto"_s << NULL_TEXT
                                  << QStringList{u"{file}"_s};
        // Unlike for web addresses, a refusal and an exception share one message here; only the
        // text in "error" tells them apart, "nenhum programa" against "boom".
        QTest::newRow("nothing could open it")
            << u"{file}"_s << u"refuse"_s << u"failed"_s << u"Erro ao abrir arquivo"_s << u"nenhum programa"_s
            << QStringList{u"{file}"_s};
        QTest::newRow("the attempt broke")
            << u"{file}"_s << u"throw"_s << u"failed"_s << u"Erro ao abrir arquivo"_s << u"boom"_s
            << QStringList{u"{file}"_s};
    }
    void open_file() {
        QFETCH(QString, value);
        QFETCH(QString, behaviour);
        FakeOpener opener;
        script_opener(opener, behaviour);
        // The placeholder is replaced before the call, and check() does the same for the expected
        // list, so both sides hold the same real path.
        check(actions::execute_open_file(with_paths(value), &opener), opener);
    }

    // Mirrors the file table with the kinds swapped: {file} is now the wrong kind and {folder} the
    // one that opens.
    void open_folder_data() {
        add_expectation_columns();
        const QString missing = u"A pasta não foi encontrada neste computador."_s;
        QTest::newRow("empty") << u""_s << u""_s << u"invalid"_s << u"Pasta vazia"_s << NULL_TEXT
                               << QStringList{};
        QTest::newRow("missing") << u"{missing}"_s << u""_s << u"invalid"_s << missing << NULL_TEXT
                                 << QStringList{};
        QTest::newRow("a file is not a folder")
            << u"{file}"_s << u""_s << u"invalid"_s << missing << NULL_TEXT << QStringList{};
        QTest::newRow("existing") << u"{folder}"_s << u""_s << u"success"_s << u"Pasta aberta"_s << NULL_TEXT
                                  << QStringList{u"{folder}"_s};
        QTest::newRow("nothing could open it")
            << u"{folder}"_s << u"refuse"_s << u"failed"_s << u"Erro ao abrir pasta"_s << u"nenhum programa"_s
            << QStringList{u"{folder}"_s};
        QTest::newRow("the attempt broke")
            << u"{folder}"_s << u"throw"_s << u"failed"_s << u"Erro ao abrir pasta"_s << u"boom"_s
            << QStringList{u"{folder}"_s};
    }
    void open_folder() {
        QFETCH(QString, value);
        QFETCH(QString, behaviour);
        FakeOpener opener;
        script_opener(opener, behaviour);
        check(actions::execute_open_folder(with_paths(value), &opener), opener);
    }

    void relative_paths_reach_the_desktop_absolute() {
        FakeOpener opener;
        const QString previous = QDir::currentPath();
        // The working directory belongs to the whole process. It is changed so that the relative
        // name resolves inside the test's own folder.
        QVERIFY(QDir::setCurrent(existing_folder_));
        // The leading dash makes the bare name look like an option. As an absolute path it starts
        // with a slash and can no longer be mistaken for one.
        QDir().mkdir(u"-sub"_s);
        const OrderedJson result = actions::execute_open_folder(u"-sub"_s, &opener);
        // Restored before the comparisons, because a failed QCOMPARE returns at once and would
        // leave the later tests in the wrong directory.
        QVERIFY(QDir::setCurrent(previous));
        QCOMPARE(member_text(result, u"status"_s), u"success"_s);
        QCOMPARE(opened_values(opener), QStringList{QDir(existing_folder_).filePath(u"-sub"_s)});
    }

    // The address is acceptable and both paths exist, so the null opener is the only thing left
    // that can cause the failure.
    void without_an_opener_nothing_pretends_success() {
        QCOMPARE(member_text(actions::execute_open_url(u"https://example.com"_s, nullptr), u"message"_s),
                 u"Nao foi possivel abrir site"_s);
        QCOMPARE(member_text(actions::execute_open_file(existing_file_, nullptr), u"message"_s),
                 u"Erro ao abrir arquivo"_s);
        QCOMPARE(member_text(actions::execute_open_folder(existing_folder_, nullptr), u"status"_s),
                 u"failed"_s);
    }

    // The accepted range is 1 to 60000 milliseconds with both ends included; the rows 0 and 60001
    // sit just outside it.
    void wait_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("slept_ms");  // -1: the sleeper is not called
        const QString bad = u"Tempo de espera invalido"_s;
        QTest::newRow("one") << u"1"_s << u"success"_s << u"Espera concluida"_s << 1;
        // Spaces around the number are dropped before it is read, so " 500 " waits 500.
        QTest::newRow("spaces around") << u" 500 "_s << u"success"_s << u"Espera concluida"_s << 500;
        QTest::newRow("longest") << u"60000"_s << u"success"_s << u"Espera concluida"_s << 60000;
        QTest::newRow("zero") << u"0"_s << u"invalid"_s << bad << -1;
        QTest::newRow("too long") << u"60001"_s << u"invalid"_s << bad << -1;
        QTest::newRow("negative") << u"-5"_s << u"invalid"_s << bad << -1;
        // A fraction is rejected as a whole, not cut to 1 or rounded to 2.
        QTest::newRow("fraction") << u"1.5"_s << u"invalid"_s << bad << -1;
        QTest::newRow("letters") << u"abc"_s << u"invalid"_s << bad << -1;
        QTest::newRow("empty") << u""_s << u"invalid"_s << bad << -1;
        // The number has 23 digits, more than 64 bits can hold, so it must be rejected as
        // unreadable and not wrap around to a value that happens to be in range.
        QTest::newRow("huge") << u"99999999999999999999999"_s << u"invalid"_s << bad << -1;
    }
    void wait() {
        QFETCH(QString, value);
        QFETCH(QString, status);
        QFETCH(QString, message);
        QFETCH(int, slept_ms);
        // Only the sleeper changes this value, so a row that still finds -1 at the end proves that
        // no wait was started.
        int slept = -1;
        // The sleeper notes the duration and returns at once, so the row for 60000 does not take a
        // minute.
        const OrderedJson result = actions::execute_wait(
            value, [&slept](std::chrono::milliseconds duration) { slept = int(duration.count()); });
        QCOMPARE(member_text(result, u"status"_s), status);
        QCOMPARE(member_text(result, u"message"_s), message);
        QCOMPARE(slept, slept_ms);
    }

    // Without a sleeper argument the wait really takes place. Only the lower bound is checked,
    // because a busy machine may take longer than 20 milliseconds.
    void wait_on_the_real_clock() {
        QElapsedTimer timer;
        timer.start();
        const OrderedJson result = actions::execute_wait(u"20"_s);
        QCOMPARE(member_text(result, u"message"_s), u"Espera concluida"_s);
        QVERIFY(timer.elapsed() >= 20);
    }

    // The exception must be caught inside execute_wait and turned into a result: the message stays
    // general and the exception's own text goes to "error".
    void broken_sleep_fails() {
        const OrderedJson result = actions::execute_wait(
            u"10"_s, [](std::chrono::milliseconds) { throw std::runtime_error("relogio quebrado"); });
        QCOMPARE(member_text(result, u"status"_s), u"failed"_s);
        QCOMPARE(member_text(result, u"message"_s), u"Erro ao aguardar"_s);
        QCOMPARE(member_text(result, u"error"_s), u"relogio quebrado"_s);
    }

    // The extra columns name a further member to compare. The open_program row leaves them empty
    // because it has none to check.
    void kinds_without_a_backend_fail_honestly_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("extra_key");
        QTest::addColumn<QString>("extra_value");
        QTest::newRow("open_program")
            << u"open_program"_s << uR"({"path": "/usr/bin/true"})"_s << QString() << QString();
        QTest::newRow("system_action lock")
            << u"system_action"_s << u"lock"_s << u"system_action"_s << u"lock"_s;
    }
    void kinds_without_a_backend_fail_honestly() {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(QString, extra_key);
        QFETCH(QString, extra_value);
        const OrderedJson result = actions::execute_action(
            action(type, value), actions::PressContext{u"android"_s, true}, actions::ActionEnvironment{});
        QCOMPARE(member_text(result, u"status"_s), u"failed"_s);
        // The message ends with the action's type, for example "Acao ainda nao disponivel neste
        // computador: open_program".
        QCOMPARE(member_text(result, u"message"_s), u"Acao ainda nao disponivel neste computador: "_s + type);
        QVERIFY(!actions::is_success(result));
        // A null QString counts as empty, so rows without an extra member skip this comparison.
        if (!extra_key.isEmpty()) QCOMPARE(member_text(result, extra_key), extra_value);
    }

    // Together the rows fix the order of the checks: first whether the value is known, then
    // whether it is confirmed, then whether it can run. "shutdown" stops at the second step when
    // unconfirmed and reaches the third when confirmed.
    void system_action_checks_before_running_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("system_action");
        const QString unavailable = u"Acao ainda nao disponivel neste computador: system_action"_s;
        QTest::newRow("shutdown unconfirmed")
            << u"shutdown"_s << false << u"invalid"_s << u"Confirmação obrigatória"_s << u"shutdown"_s;
        // The spaces are gone from the reported value too: "  logoff " comes back as "logoff".
        QTest::newRow("logoff with spaces unconfirmed")
            << u"  logoff "_s << false << u"invalid"_s << u"Confirmação obrigatória"_s << u"logoff"_s;
        QTest::newRow("shutdown confirmed")
            << u"shutdown"_s << true << u"failed"_s << unavailable << u"shutdown"_s;
        QTest::newRow("lock needs no confirmation")
            << u"lock"_s << false << u"failed"_s << unavailable << u"lock"_s;
        // Confirmation is given here, so the row shows that it does not make an unknown value
        // acceptable.
        QTest::newRow("unknown value")
            << u"reboot"_s << true << u"invalid"_s << u"Ação de sistema inválida"_s << u"reboot"_s;
    }
    void system_action_checks_before_running() {
        QFETCH(QString, value);
        QFETCH(bool, confirmed);
        QFETCH(QString, status);
        QFETCH(QString, message);
        QFETCH(QString, system_action);
        const OrderedJson result = actions::execute_system_action(value, u"studio"_s, confirmed);
        QCOMPARE(member_text(result, u"status"_s), status);
        QCOMPARE(member_text(result, u"message"_s), message);
        QCOMPARE(member_text(result, u"system_action"_s), system_action);
    }

    // A type that nobody knows is "invalid", whereas a known type that cannot run on this computer
    // is "failed".
    void unknown_type_is_invalid() {
        const OrderedJson result =
            actions::execute_action(action(u"format_disk"_s, u"c"_s),
                                    actions::PressContext{u"studio"_s, false}, actions::ActionEnvironment{});
        QCOMPARE(member_text(result, u"status"_s), u"invalid"_s);
        QCOMPARE(member_text(result, u"message"_s), u"Acao desconhecida"_s);
    }

    void requires_confirmation_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("logoff") << u"logoff"_s << true;
        // Surrounding white space, the line break included, does not get a value past the rule.
        QTest::newRow("shutdown with spaces") << u" shutdown\n"_s << true;
        QTest::newRow("lock") << u"lock"_s << false;
        // The comparison is case-sensitive, so "Shutdown" is not the known value and asks for no
        // confirmation.
        QTest::newRow("capitals") << u"Shutdown"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void requires_confirmation() {
        QFETCH(QString, value);
        QFETCH(bool, expected);
        QCOMPARE(actions::requires_confirmation(value), expected);
    }

    // One action that needs confirmation is enough for the whole button, wherever it stands in the
    // list.
    void button_requires_confirmation_data() {
        QTest::addColumn<QList<model::Action>>("button_actions");
        QTest::addColumn<bool>("expected");
        const model::Action url = action(u"open_url"_s, u"https://example.com"_s);
        QTest::newRow("no actions") << QList<model::Action>{} << false;
        QTest::newRow("lock only") << QList<model::Action>{action(u"system_action"_s, u"lock"_s)} << false;
        QTest::newRow("shutdown first")
            << QList<model::Action>{action(u"system_action"_s, u"shutdown"_s), url} << true;
        QTest::newRow("logoff after another action")
            << QList<model::Action>{url, action(u"system_action"_s, u" logoff "_s)} << true;
        QTest::newRow("invalid system value")
            << QList<model::Action>{action(u"system_action"_s, u"reboot"_s)} << false;
        // The type is looked at as well as the value: the word "shutdown" as text to insert is
        // harmless.
        QTest::newRow("shutdown text in another kind")
            << QList<model::Action>{action(u"insert_text"_s, u"shutdown"_s)} << false;
        // The value is deliberately left unset, as opposed to empty, and the rule must cope with
        // that and answer false.
        model::Action no_value;
        no_value.type = u"system_action"_s;
        QTest::newRow("system action without value") << QList<model::Action>{no_value, url} << false;
    }
    void button_requires_confirmation() {
        QFETCH(QList<model::Action>, button_actions);
        QFETCH(bool, expected);
        QCOMPARE(actions::button_requires_confirmation(button_actions), expected);
    }
};

// Creates a QCoreApplication without a GUI, so the test runs without a display. The moc include
// below is needed because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestActionKinds)
#include "test_action_kinds.moc"
