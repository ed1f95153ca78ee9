// The open_program and system_action kinds over recording fakes of the launcher, the window activator, the
// opener and the session control; a press of whole buttons for the confirmation rule; and one run through
// the real launcher that reads back the arguments and folder a started program received.

#include "actions/confirmation.h"
#include "actions/dispatch.h"
#include "actions/open_program_action.h"
#include "actions/program_arguments.h"
#include "actions/system_action.h"
#include "actions_fixture.h"
#include "model/program_target.h"
#include "platform/fake/fake_opener.h"
#include "platform/fake/fake_process_launcher.h"
#include "platform/fake/fake_session_control.h"
#include "platform/fake/fake_window_activator.h"
#include "platform/linux/desktop_process_launcher.h"
#include "platform/recording_program.h"
#include "support/captured_log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace nuvero;
using actions::testing::action;
using actions::testing::member_text;
using nuvero::testing::CapturedLog;
using platform::FakeProcessLauncher;
using platform::FakeSessionControl;
using shell::OrderedJson;
using Call = FakeProcessLauncher::Call;
using Request = FakeProcessLauncher::Request;

namespace {

// Checks what a stored program value or system action turns into: which seam is asked, with what
// arguments and folder, and which status and Portuguese message come back. Fresh fakes go into one
// action environment before every test, and the tests script them, run an action and then read the
// recorded calls. Table slots ending in _data feed the slot of the same name. The final tests run
// whole buttons through the store and start a real recorder program. This limit bounds the wait
// for a result that arrives through a callback.
constexpr int RESULT_TIMEOUT_MS = 10000;

// Writes a tiny shell script and returns false if opening, writing or setting the permissions
// fails. The content is the same for both kinds, so the owner's execute bit is the one thing that
// tells a program from a document.
bool make_file(const QString& path, bool executable) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\nexit 0\n") < 0) return false;
    file.close();
    // setPermissions replaces the whole set, so the outcome doesn't depend on the umask: without
    // ExeOwner the file surely isn't executable.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable) permissions |= QFile::ExeOwner;
    return file.setPermissions(permissions);
}

// Gives the JSON text open_program reads for a classic program. The arguments are stored tokens,
// still in command line quoting, so a test passes \"My File.txt\" with its quotes and expects My
// File.txt at the launcher.
QString win32_value(const QString& path, const QStringList& args = {}, const QString& working_dir = {}) {
    return model::program_target_to_json(model::build_win32_target(path, args, working_dir));
}

}  // namespace

class TestProgramAndSystemActions : public QObject {
    Q_OBJECT

private:
    // PATH as it was before the first test. It is process-wide, so cleanup puts it back after
    // every test, including one that failed halfway.
    QByteArray original_path_;
    // Owns the test's files. QTemporaryDir removes its folder when destroyed, so replacing the
    // pointer in init also clears away what the previous test left.
    std::unique_ptr<QTemporaryDir> folder_;
    std::shared_ptr<FakeProcessLauncher> launcher_;
    std::shared_ptr<platform::FakeWindowActivator> windows_;
    std::shared_ptr<platform::FakeOpener> opener_;
    std::shared_ptr<FakeSessionControl> session_;
    actions::ActionEnvironment environment_;

    QString path_of(const QString& name) const { return folder_->filePath(name); }
    QString executable(const QString& name) const {
        const QString path = path_of(name);
        [&] { QVERIFY(make_file(path, true)); }();
        return path;
    }
    OrderedJson open_program(const QString& value) const {
        return actions::execute_open_program(value, environment_);
    }

    // Compares the two members that every outcome here is judged by. A failed comparison leaves
    // this helper but not its caller, so the test goes on to its later checks while already marked
    // as failed.
    static void check_result(const OrderedJson& result, const QString& status, const QString& message) {
        QCOMPARE(member_text(result, u"status"_s), status);
        QCOMPARE(member_text(result, u"message"_s), message);
    }

private Q_SLOTS:
    void initTestCase() { original_path_ = qgetenv("PATH"); }
    // Qt Test calls this before each test function and again for each data row, so recorded calls
    // and scripted behaviour never carry over from one row to the next.
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        // Points the data home into the temporary folder, so whatever is resolved through this
        // variable lands there and goes away with the folder.
        qputenv(shell::DATA_HOME_ENV_VAR, folder_->filePath(u"data-home"_s).toUtf8());
        launcher_ = std::make_shared<FakeProcessLauncher>();
        windows_ = std::make_shared<platform::FakeWindowActivator>();
        opener_ = std::make_shared<platform::FakeOpener>();
        session_ = std::make_shared<FakeSessionControl>();
        // Clears the whole environment before the four fakes go in. A test that removed the
        // launcher or put the real one in its place would otherwise affect the next.
        environment_ = {};
        environment_.process_launcher = launcher_;
        environment_.window_activator = windows_;
        environment_.opener = opener_;
        environment_.session_control = session_;
    }
    void cleanup() { qputenv("PATH", original_path_); }

    // ---- arguments ----

    void stored_tokens_become_arguments_by_the_command_line_rules_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("argument");
        QTest::newRow("plain") << u"--verbose"_s << u"--verbose"_s;
        QTest::newRow("quoted path with a space")
            << u"\"C:\\Program Files\\App\\app.exe\""_s << u"C:\\Program Files\\App\\app.exe"_s;
        QTest::newRow("quotes in the middle") << u"--name=\"My App\""_s << u"--name=My App"_s;
        QTest::newRow("escaped quote") << u"say\\\"hi\\\""_s << u"say\"hi\""_s;
        QTest::newRow("even backslashes before a quote") << u"\"a\\\\\" b"_s << u"a\\ b"_s;
        QTest::newRow("odd backslashes before a quote") << u"a\\\\\\\"b"_s << u"a\\\"b"_s;
        QTest::newRow("backslashes elsewhere are literal")
            << u"\\\\server\\share\\"_s << u"\\\\server\\share\\"_s;
        QTest::newRow("doubled quote inside quotes") << u"\"a\"\"b\""_s << u"a\"b"_s;
        QTest::newRow("empty quotes") << u"\"\""_s << QString();
        QTest::newRow("blank kept inside one argument") << u"a b"_s << u"a b"_s;
    }
    void stored_tokens_become_arguments_by_the_command_line_rules() {
        QFETCH(QString, token);
        QFETCH(QString, argument);
        QCOMPARE(actions::windows_command_line_argument(token), argument);
    }

    void process_candidates_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("candidates");
        QTest::newRow("updater naming its program")
            << u"C:/Apps/Update.exe"_s << QStringList{u"--processStart"_s, u"\"App.exe\""_s}
            << QStringList{u"app.exe"_s};
        QTest::newRow("path in a token")
            << u"/opt/launcher"_s << QStringList{u"\"C:\\Games\\Game.EXE\""_s, u"game.exe"_s}
            << QStringList{u"game.exe"_s};
        QTest::newRow("own executable only")
            << u"C:\\Apps\\App.exe"_s << QStringList{u"app.exe"_s} << QStringList{};
        QTest::newRow("no program tokens")
            << u"/usr/bin/tool"_s << QStringList{u"--x"_s, u"file.txt"_s} << QStringList{};
    }
    void process_candidates() {
        QFETCH(QString, path);
        QFETCH(QStringList, args);
        QFETCH(QStringList, candidates);
        QCOMPARE(actions::process_name_candidates_for_target(model::build_win32_target(path, args)),
                 candidates);
    }

    void executable_file_by_absolute_path_is_a_candidate() {
        const QString real = executable(u"realapp"_s);
        QVERIFY(make_file(path_of(u"notes.txt"_s), false));
        const model::ProgramTarget target = model::build_win32_target(
            u"/usr/bin/env"_s, QStringList{u"\"%1\""_s.arg(real), path_of(u"notes.txt"_s)});
        QCOMPARE(actions::process_name_candidates_for_target(target), QStringList{u"realapp"_s});
    }

    void desktop_entry_candidates_data() {
        QTest::addColumn<QString>("aumid");
        QTest::addColumn<QStringList>("candidates");
        QTest::newRow("same on both sides")
            << u"org.gnome.Calculator!org.gnome.Calculator"_s << QStringList{u"org.gnome.Calculator"_s};
        QTest::newRow("family and app")
            << u"Vendor.App_pub!App"_s << QStringList{u"App"_s, u"Vendor.App_pub"_s};
        QTest::newRow("desktop file name")
            << u" x!org.example.Tool.desktop "_s << QStringList{u"org.example.Tool.desktop"_s, u"x"_s};
        QTest::newRow("empty side") << u"!tool"_s << QStringList{u"tool"_s};
    }
    void desktop_entry_candidates() {
        QFETCH(QString, aumid);
        QFETCH(QStringList, candidates);
        QCOMPARE(actions::desktop_entry_candidates(aumid), candidates);
    }

    // ---- open_program: what cannot run ----

    void values_without_a_program_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << u"invalid"_s << u"Programa vazio"_s;
        QTest::newRow("blank") << u"  \n"_s << u"invalid"_s << u"Programa vazio"_s;
        QTest::newRow("record without path")
            << u"{\"target_kind\": \"win32_path\", \"path\": \" \"}"_s << u"invalid"_s << u"Programa vazio"_s;
        QTest::newRow("missing file") << u"/nonexistent/folder/tool"_s << u"invalid"_s
                                      << u"O programa nao foi encontrado neste computador."_s;
        QTest::newRow("windows path") << u"C:\\Tools\\app.exe"_s << u"invalid"_s
                                      << u"O programa nao foi encontrado neste computador."_s;
        QTest::newRow("bare name not on PATH") << u"nuvero-no-such-program"_s << u"invalid"_s
                                               << u"O programa nao foi encontrado neste computador."_s;
        QTest::newRow("windowsapps path of a removed app")
            << win32_value(u"C:\\Program Files\\WindowsApps\\Vendor.App_1.2.3.0_x64__pubid\\App.exe"_s)
            << u"invalid"_s << u"O aplicativo nao esta instalado ou nao esta disponivel neste computador."_s;
        QTest::newRow("malformed packaged app")
            << u"{\"target_kind\": \"packaged_app\", \"app_user_model_id\": \"sem-exclamacao\"}"_s
            << u"failed"_s << u"Erro ao abrir programa"_s;
        QTest::newRow("refused launcher link")
            << u"{\"target_kind\": \"launcher_uri\", \"uri\": \"javascript:void\"}"_s << u"failed"_s
            << u"Erro ao abrir programa"_s;
    }
    void values_without_a_program() {
        QFETCH(QString, value);
        QFETCH(QString, status);
        QFETCH(QString, message);
        const OrderedJson result = open_program(value);
        check_result(result, status, message);
        QVERIFY(launcher_->calls().isEmpty());
        QVERIFY(windows_->requests().isEmpty());
        QVERIFY(opener_->calls().isEmpty());
    }

    void malformed_record_reports_the_refusal() {
        const CapturedLog errors;
        const OrderedJson result =
            open_program(u"{\"target_kind\": \"packaged_app\", \"app_user_model_id\": \"x\"}"_s);
        QCOMPARE(member_text(result, u"error"_s), u"Aplicativo instalado invalido"_s);
        if (errors.started()) {
            QTRY_VERIFY(
                errors.err_lines().contains(u"Erro ao abrir programa: Aplicativo instalado invalido"_s));
        }
    }

    // ---- open_program: classic programs ----

    void program_with_arguments_starts_directly() {
        const QString program = executable(u"tool"_s);
        const QString work = path_of(u"work"_s);
        QVERIFY(QDir().mkpath(work));
        const OrderedJson result =
            open_program(win32_value(program, {u"--open"_s, u"\"My File.txt\""_s, u"say\\\"hi\\\""_s}, work));
        check_result(result, u"success"_s, u"Programa iniciado"_s);
        QCOMPARE(launcher_->calls(),
                 (QList<Call>{
                     {Request::Program, program, {u"--open"_s, u"My File.txt"_s, u"say\"hi\""_s}, work}}));
    }

    void working_folder_falls_back_to_the_programs_folder_data() {
        QTest::addColumn<QString>("working_dir");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("stored folder gone") << u"gone"_s << QStringList{u"-x"_s};
        QTest::newRow("no stored folder") << QString() << QStringList{u"-x"_s};
    }
    void working_folder_falls_back_to_the_programs_folder() {
        QFETCH(QString, working_dir);
        QFETCH(QStringList, args);
        QVERIFY(QDir().mkpath(path_of(u"bin"_s)));
        const QString program = executable(u"bin/tool"_s);
        const QString stored = working_dir.isEmpty() ? QString() : path_of(working_dir);
        check_result(open_program(win32_value(program, args, stored)), u"success"_s, u"Programa iniciado"_s);
        QCOMPARE(launcher_->calls(), (QList<Call>{{Request::Program, program, args, path_of(u"bin"_s)}}));
    }

    // Without arguments a program starts where the Studio itself is, unless a stored folder still exists.
    void without_arguments_only_a_stored_folder_is_given_data() {
        QTest::addColumn<bool>("on_path");
        QTest::addColumn<QString>("working_dir");
        QTest::addColumn<bool>("stored_used");
        QTest::newRow("path, no stored folder") << false << QString() << false;
        QTest::newRow("path, stored folder gone") << false << u"gone"_s << false;
        QTest::newRow("path, stored folder") << false << u"work"_s << true;
        QTest::newRow("search path, no stored folder") << true << QString() << false;
        QTest::newRow("search path, stored folder gone") << true << u"gone"_s << false;
        QTest::newRow("search path, stored folder") << true << u"work"_s << true;
    }
    void without_arguments_only_a_stored_folder_is_given() {
        QFETCH(bool, on_path);
        QFETCH(QString, working_dir);
        QFETCH(bool, stored_used);
        QVERIFY(QDir().mkpath(path_of(u"bin"_s)));
        QVERIFY(QDir().mkpath(path_of(u"work"_s)));
        const QString program = executable(u"bin/nuvero-tool"_s);
        qputenv("PATH", QFile::encodeName(path_of(u"bin"_s)) + ':' + original_path_);
        const QString stored = working_dir.isEmpty() ? QString() : path_of(working_dir);
        const QString value = win32_value(on_path ? u"nuvero-tool"_s : program, {}, stored);
        check_result(open_program(value), u"success"_s, u"Programa iniciado"_s);
        const QString expected = stored_used ? path_of(u"work"_s) : QString();
        QCOMPARE(launcher_->calls(), (QList<Call>{{Request::Program, program, {}, expected}}));
    }

    // The launcher should be given an absolute path, whatever form was stored, so that the start
    // doesn't hang on the current folder. ./tool in the test's folder must arrive as that folder
    // plus tool.
    void relative_path_is_started_by_its_absolute_path() {
        const QString program = executable(u"tool"_s);
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder_->path()));
        const OrderedJson result = open_program(win32_value(u"./tool"_s, {u"-x"_s}));
        // Goes back before anything is compared, because a failed comparison returns at once and
        // would leave the later tests in a folder that is about to be deleted.
        QVERIFY(QDir::setCurrent(previous));
        check_result(result, u"success"_s, u"Programa iniciado"_s);
        QCOMPARE(launcher_->calls(), (QList<Call>{{Request::Program, program, {u"-x"_s}, folder_->path()}}));
    }

    void bare_name_is_found_on_the_search_path() {
        QVERIFY(QDir().mkpath(path_of(u"bin"_s)));
        const QString program = executable(u"bin/nuvero-tool"_s);
        qputenv("PATH", QFile::encodeName(path_of(u"bin"_s)) + ':' + original_path_);
        check_result(open_program(u"nuvero-tool"_s), u"success"_s, u"Programa iniciado"_s);
        QCOMPARE(launcher_->calls(), (QList<Call>{{Request::Program, program, {}, QString()}}));
    }

    void without_arguments_an_existing_path_opens_like_a_double_click_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");  // 0 program, 1 desktop entry, 2 file, 3 folder
        QTest::newRow("executable") << u"tool"_s << 0;
        QTest::newRow("desktop file") << u"app.desktop"_s << 1;
        QTest::newRow("document") << u"notes.txt"_s << 2;
        QTest::newRow("folder") << u"projects"_s << 3;
    }
    void without_arguments_an_existing_path_opens_like_a_double_click() {
        QFETCH(QString, name);
        QFETCH(int, kind);
        const QString path = path_of(name);
        if (kind == 3)
            QVERIFY(QDir().mkpath(path));
        else
            QVERIFY(make_file(path, kind == 0));
        check_result(open_program(win32_value(path)), u"success"_s, u"Programa iniciado"_s);
        using Target = platform::FakeOpener::Target;
        switch (kind) {
            case 0:
                QCOMPARE(launcher_->calls(), (QList<Call>{{Request::Program, path, {}, QString()}}));
                break;
            case 1:
                QCOMPARE(launcher_->calls(), (QList<Call>{{Request::DesktopEntry, path, {}, {}}}));
                break;
            default:
                QVERIFY(launcher_->calls().isEmpty());
                QCOMPARE(
                    opener_->calls(),
                    (QList<platform::FakeOpener::Call>{{kind == 2 ? Target::File : Target::Folder, path}}));
        }
    }

    void program_that_does_not_start_fails_data() {
        QTest::addColumn<int>("behaviour");
        QTest::newRow("start refused") << int(FakeProcessLauncher::Behaviour::Fail);
        QTest::newRow("launcher throws") << int(FakeProcessLauncher::Behaviour::Throw);
    }
    void program_that_does_not_start_fails() {
        QFETCH(int, behaviour);
        const CapturedLog errors;
        launcher_->script(FakeProcessLauncher::Behaviour(behaviour), u"permissao negada"_s);
        const OrderedJson result = open_program(win32_value(executable(u"tool"_s), {u"-x"_s}));
        check_result(result, u"failed"_s, u"Erro ao abrir programa"_s);
        QCOMPARE(member_text(result, u"error"_s), u"permissao negada"_s);
        if (errors.started())
            QTRY_VERIFY(errors.err_lines().contains(u"Erro ao abrir programa: permissao negada"_s));
    }

    // The opener's reason lands in the error member just as the launcher's does, so a document and
    // a program fail in the same shape.
    void document_the_opener_refuses_fails() {
        QVERIFY(make_file(path_of(u"notes.txt"_s), false));
        opener_->script(platform::FakeOpener::Behaviour::Refuse, u"sem programa"_s);
        const OrderedJson result = open_program(win32_value(path_of(u"notes.txt"_s)));
        check_result(result, u"failed"_s, u"Erro ao abrir programa"_s);
        QCOMPARE(member_text(result, u"error"_s), u"sem programa"_s);
    }

    // The program exists and could be started, so the missing launcher is the only cause. The
    // result is failed and names the action kind, with no null pointer being followed.
    void environment_without_launcher_fails_honestly() {
        environment_.process_launcher.reset();
        const OrderedJson result = open_program(win32_value(executable(u"tool"_s), {u"-x"_s}));
        check_result(result, u"failed"_s, u"Acao ainda nao disponivel neste computador: open_program"_s);
    }

    // ---- open_program: a running instance comes forward ----

    void updater_of_a_running_program_brings_its_window_forward() {
        CapturedLog output;
        windows_->add_window(u"App"_s, u"app.exe"_s);
        const QString updater = executable(u"Update.exe"_s);
        const OrderedJson result =
            open_program(win32_value(updater, {u"--processStart"_s, u"\"App.exe\""_s}));
        check_result(result, u"success"_s, u"Programa iniciado"_s);
        QCOMPARE(windows_->requests(), QList<QStringList>{{u"app.exe"_s}});
        QCOMPARE(windows_->activations().size(), 1);
        QVERIFY(launcher_->calls().isEmpty());
        if (output.started()) QTRY_VERIFY(output.out_lines().contains(u"[WINDOW_ACTIVATION] ACTIVATED"_s));
    }

    void updater_of_a_stopped_program_starts_in_its_folder() {
        const QString updater = executable(u"Update.exe"_s);
        const QString work = path_of(u"app"_s);
        QVERIFY(QDir().mkpath(work));
        const OrderedJson result =
            open_program(win32_value(updater, {u"--processStart"_s, u"\"App.exe\""_s}, work));
        check_result(result, u"success"_s, u"Programa iniciado"_s);
        QCOMPARE(windows_->requests().size(), 1);
        QCOMPARE(launcher_->calls(),
                 (QList<Call>{{Request::Program, updater, {u"--processStart"_s, u"App.exe"_s}, work}}));
    }

    void plain_program_already_running_is_started_again() {
        windows_->add_window(u"Tool"_s, u"tool"_s);
        const QString program = executable(u"tool"_s);
        check_result(open_program(win32_value(program)), u"success"_s, u"Programa iniciado"_s);
        check_result(open_program(win32_value(program, {u"tool"_s, u"tool.exe"_s})), u"success"_s,
                     u"Programa iniciado"_s);
        QCOMPARE(windows_->requests(),
                 QList<QStringList>{{u"tool.exe"_s}});  // only the .exe token asked about
        QCOMPARE(launcher_->calls().size(), 2);
    }

    void failed_window_search_still_starts_the_program_data() {
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QString>("line");
        QTest::newRow("no display") << false << u"[WINDOW_ACTIVATION] FAILED reason=no_display"_s;
        QTest::newRow("activator throws") << true << u"[WINDOW_ACTIVATION] FAILED reason=exception"_s;
    }
    void failed_window_search_still_starts_the_program() {
        QFETCH(bool, throws);
        QFETCH(QString, line);
        CapturedLog output;
        windows_->fail_with(u"no_display"_s, u"sem tela"_s, throws);
        const QString updater = executable(u"Update.exe"_s);
        check_result(open_program(win32_value(updater, {u"App.exe"_s})), u"success"_s,
                     u"Programa iniciado"_s);
        QCOMPARE(launcher_->calls().size(), 1);
        if (output.started()) QTRY_VERIFY(output.out_lines().contains(line));
    }

    // ---- open_program: packaged apps and launcher links ----

    void packaged_app_starts_its_desktop_entry() {
        const QString value =
            model::program_target_to_json(model::build_packaged_app_target(u"Vendor.App_pub!App"_s));
        launcher_->script(FakeProcessLauncher::Behaviour::NotFound, u"sem App"_s);
        check_result(open_program(value), u"success"_s, u"Programa iniciado"_s);
        QCOMPARE(launcher_->calls(), (QList<Call>{{Request::DesktopEntry, u"App"_s, {}, {}},
                                                  {Request::DesktopEntry, u"Vendor.App_pub"_s, {}, {}}}));
    }

    void packaged_app_that_is_not_there_data() {
        QTest::addColumn<QList<int>>("behaviours");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("attempts");
        const int not_found = int(FakeProcessLauncher::Behaviour::NotFound);
        const int fail = int(FakeProcessLauncher::Behaviour::Fail);
        QTest::newRow("not installed")
            << QList<int>{not_found, not_found} << u"desktop_entry_not_found"_s << 2;
        QTest::newRow("does not start") << QList<int>{fail} << u"desktop_entry_start_failed"_s << 1;
    }
    void packaged_app_that_is_not_there() {
        QFETCH(QList<int>, behaviours);
        QFETCH(QString, kind);
        QFETCH(int, attempts);
        CapturedLog output;
        for (const int behaviour : behaviours)
            launcher_->script(FakeProcessLauncher::Behaviour(behaviour), u"motivo"_s);
        const QString value =
            model::program_target_to_json(model::build_packaged_app_target(u"Vendor.App_pub!App"_s));
        check_result(open_program(value), u"invalid"_s,
                     u"O aplicativo nao esta instalado ou nao esta disponivel neste computador."_s);
        QCOMPARE(launcher_->calls().size(), attempts);
        if (output.started())
            QTRY_VERIFY(output.out_lines().contains(u"[PACKAGED_APP] ACTIVATE_FAILED="_s + kind));
    }

    void launcher_link_data() {
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("handled") << int(FakeProcessLauncher::Behaviour::Start) << u"success"_s
                                 << u"Programa iniciado"_s;
        QTest::newRow("no handler")
            << int(FakeProcessLauncher::Behaviour::NotFound) << u"invalid"_s
            << u"O aplicativo necessário para abrir este atalho não está instalado ou não está disponível."_s;
        QTest::newRow("opener failed")
            << int(FakeProcessLauncher::Behaviour::Fail) << u"failed"_s << u"Erro ao abrir atalho"_s;
        QTest::newRow("launcher throws")
            << int(FakeProcessLauncher::Behaviour::Throw) << u"failed"_s << u"Erro ao abrir atalho"_s;
    }
    void launcher_link() {
        QFETCH(int, behaviour);
        QFETCH(QString, status);
        QFETCH(QString, message);
        const CapturedLog errors;
        launcher_->script(FakeProcessLauncher::Behaviour(behaviour), u"xdg-open sumiu"_s);
        const OrderedJson result =
            open_program(u"{\"target_kind\": \"launcher_uri\", \"uri\": \"'gamelauncher://rungame/42'\"}"_s);
        check_result(result, status, message);
        QCOMPARE(launcher_->calls(),
                 (QList<Call>{{Request::SchemeLink, u"gamelauncher://rungame/42"_s, {}, {}}}));
        if (status == u"failed"_s) {
            QCOMPARE(member_text(result, u"error"_s), u"xdg-open sumiu"_s);
            if (errors.started()) {
                QTRY_VERIFY(
                    errors.err_lines().contains(u"Erro ao abrir atalho de launcher: xdg-open sumiu"_s));
            }
        }
    }

    // ---- system actions ----

    void system_action_runs_through_the_session_control_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QList<FakeSessionControl::Request>>("requests");
        using R = FakeSessionControl::Request;
        QTest::newRow("lock needs no confirmation") << u"lock"_s << false << QList<R>{R::Lock};
        QTest::newRow("logoff with spaces, confirmed") << u"  logoff "_s << true << QList<R>{R::SignOut};
        QTest::newRow("shutdown confirmed") << u"shutdown"_s << true << QList<R>{R::ShutDown};
    }
    void system_action_runs_through_the_session_control() {
        QFETCH(QString, value);
        QFETCH(bool, confirmed);
        QFETCH(QList<FakeSessionControl::Request>, requests);
        CapturedLog output;
        const OrderedJson result =
            actions::execute_system_action(value, u"android"_s, confirmed, session_.get());
        check_result(result, u"success"_s, u"Ação de sistema iniciada"_s);
        QCOMPARE(member_text(result, u"error"_s), u"<null>"_s);
        QCOMPARE(member_text(result, u"system_action"_s), value.trimmed());
        QCOMPARE(session_->requests(), requests);
        if (output.started()) {
            const QStringList expected{u"[SYSTEM_ACTION] REQUEST="_s + value.trimmed(),
                                       u"[SYSTEM_ACTION] SOURCE=android"_s,
                                       u"[SYSTEM_ACTION] CONFIRMED="_s + (confirmed ? u"true"_s : u"false"_s),
                                       u"[SYSTEM_ACTION] EXECUTION=started"_s,
                                       u"[SYSTEM_ACTION] EXECUTION=success"_s,
                                       u"[SYSTEM_ACTION] ERROR=none"_s};
            FLUSH_CAPTURED_LOG(output);
            const QStringList printed = output.out_lines();
            QVERIFY(printed.size() >= expected.size());
            QCOMPARE(printed.mid(printed.indexOf(expected.front()), expected.size()), expected);
        }
    }

    void refused_system_actions_run_nothing_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("message");
        QTest::newRow("shutdown unconfirmed") << u"shutdown"_s << false << u"Confirmação obrigatória"_s;
        QTest::newRow("logoff unconfirmed") << u"logoff"_s << false << u"Confirmação obrigatória"_s;
        QTest::newRow("unknown value") << u"reboot"_s << true << u"Ação de sistema inválida"_s;
        QTest::newRow("capitals") << u"Shutdown"_s << true << u"Ação de sistema inválida"_s;
    }
    void refused_system_actions_run_nothing() {
        QFETCH(QString, value);
        QFETCH(bool, confirmed);
        QFETCH(QString, message);
        const OrderedJson result =
            actions::execute_system_action(value, u"studio"_s, confirmed, session_.get());
        check_result(result, u"invalid"_s, message);
        QCOMPARE(member_text(result, u"system_action"_s), value);
        QVERIFY(session_->requests().isEmpty());
    }

    void failing_session_control_fails_the_action_data() {
        QTest::addColumn<int>("behaviour");
        QTest::newRow("refused") << int(FakeSessionControl::Behaviour::Fail);
        QTest::newRow("throws") << int(FakeSessionControl::Behaviour::Throw);
    }
    void failing_session_control_fails_the_action() {
        QFETCH(int, behaviour);
        CapturedLog output;
        session_->script(FakeSessionControl::Behaviour(behaviour),
                         u"Nenhum servico conseguiu bloquear a tela"_s);
        const OrderedJson result =
            actions::execute_system_action(u"lock"_s, u"studio"_s, false, session_.get());
        check_result(result, u"failed"_s, u"Falha ao executar ação de sistema"_s);
        QCOMPARE(member_text(result, u"error"_s), u"Nenhum servico conseguiu bloquear a tela"_s);
        QCOMPARE(member_text(result, u"system_action"_s), u"lock"_s);
        if (output.started()) {
            // Read back all that was printed, so a success line still in the pipe cannot slip past the check.
            FLUSH_CAPTURED_LOG(output);
            QVERIFY(output.out_lines().contains(
                u"[SYSTEM_ACTION] ERROR=Nenhum servico conseguiu bloquear a tela"_s));
            QVERIFY(!output.out_lines().contains(u"[SYSTEM_ACTION] EXECUTION=success"_s));
        }
    }

    void dispatch_reaches_the_environments_seams() {
        const OrderedJson locked = actions::execute_action(
            action(u"system_action"_s, u"lock"_s), actions::PressContext{u"studio"_s, false}, environment_);
        check_result(locked, u"success"_s, u"Ação de sistema iniciada"_s);
        const OrderedJson started = actions::execute_action(
            action(u"open_program"_s, u"{\"target_kind\": \"launcher_uri\", \"uri\": \"steam://run/1\"}"_s),
            actions::PressContext{u"studio"_s, false}, environment_);
        check_result(started, u"success"_s, u"Programa iniciado"_s);
        QCOMPARE(session_->requests().size(), 1);
        QCOMPARE(launcher_->calls().size(), 1);
    }

    // ---- whole presses: the confirmation covers every sign-out and shutdown of the button ----

    void unconfirmed_press_runs_no_sign_out_or_shutdown_anywhere() {
        actions::testing::ButtonBench bench;
        const QString program = executable(u"tool"_s);
        const qint64 button_id = bench.add_button(
            u"Sair"_s, {action(u"system_action"_s, u"lock"_s),
                        action(u"open_program"_s, win32_value(program, {u"-x"_s})),
                        action(u"system_action"_s, u"logoff"_s), action(u"system_action"_s, u"shutdown"_s)});
        QVERIFY(actions::button_requires_confirmation(store::get_actions_for_button(button_id)));

        const OrderedJson result = actions::run_button(button_id, u"studio"_s, false, environment_);
        QCOMPARE(member_text(result, u"status"_s), u"invalid"_s);
        const OrderedJson entries = result.value(u"actions"_s);
        QCOMPARE(member_text(entries.at(0), u"status"_s), u"success"_s);
        QCOMPARE(member_text(entries.at(1), u"status"_s), u"success"_s);
        QCOMPARE(member_text(entries.at(2), u"message"_s), u"Confirmação obrigatória"_s);
        QCOMPARE(member_text(entries.at(3), u"message"_s), u"Confirmação obrigatória"_s);
        QCOMPARE(session_->requests(), QList<FakeSessionControl::Request>{FakeSessionControl::Request::Lock});
        QCOMPARE(launcher_->calls().size(), 1);
    }

    void confirmed_press_runs_every_system_action() {
        actions::testing::ButtonBench bench;
        // execute_button takes no environment, unlike run_button, so the fakes have to be
        // installed beforehand for the press to find them.
        actions::install_action_environment(environment_);
        const qint64 button_id = bench.add_button(
            u"Sair"_s, {action(u"system_action"_s, u"lock"_s), action(u"system_action"_s, u"logoff"_s),
                        action(u"system_action"_s, u"shutdown"_s)});
        actions::testing::ResultCollector results;
        actions::execute_button(button_id, results.callback(), u"android"_s, true);
        // The result comes through the callback, possibly after execute_button has returned, so
        // the test keeps the event loop running until one result for the whole button is there.
        QTRY_COMPARE_WITH_TIMEOUT(results.count(), 1, RESULT_TIMEOUT_MS);
        QCOMPARE(member_text(results.at(0), u"status"_s), u"success"_s);
        using R = FakeSessionControl::Request;
        // One confirmation covers all three actions, and they run in the order in which they were
        // added.
        QCOMPARE(session_->requests(), (QList<R>{R::Lock, R::SignOut, R::ShutDown}));
    }

    // ---- a real start ----

    void stored_arguments_reach_a_real_program_exactly() {
        const testing::RecordingProgram program(path_of(u"recorder"_s), path_of(u"recorder.record"_s));
        QVERIFY(program.written());
        const QString work = path_of(u"pasta de trabalho"_s);
        QVERIFY(QDir().mkpath(work));
        environment_.process_launcher = std::make_shared<platform::DesktopProcessLauncher>();
        // As split from a shortcut's argument string: quotes kept inside the tokens.
        const QString value =
            win32_value(program.path(),
                        QStringList{u"--title=\"Meu Arquivo\""_s, u"\"C:\\Program Files\\x.txt\""_s,
                                    u"aspas\\\"dentro"_s, u"ação"_s, u"$HOME"_s},
                        work);
        check_result(open_program(value), u"success"_s, u"Programa iniciado"_s);
        const testing::ProgramRecord record = program.wait_for_record();
        QCOMPARE(record.arguments, (QStringList{u"--title=Meu Arquivo"_s, u"C:\\Program Files\\x.txt"_s,
                                                u"aspas\"dentro"_s, u"ação"_s, u"$HOME"_s}));
        QCOMPARE(record.working_dir, testing::physical_path(work));
        QCOMPARE(record.streams, (QStringList{u"/dev/null"_s, u"/dev/null"_s, u"/dev/null"_s}));
    }

    void command_on_the_search_path_starts_in_the_studios_folder() {
        QVERIFY(QDir().mkpath(path_of(u"bin"_s)));
        const testing::RecordingProgram program(path_of(u"bin/nuvero-recorder"_s),
                                                path_of(u"recorder.record"_s));
        QVERIFY(program.written());
        qputenv("PATH", QFile::encodeName(path_of(u"bin"_s)) + ':' + original_path_);
        environment_.process_launcher = std::make_shared<platform::DesktopProcessLauncher>();
        check_result(open_program(u"nuvero-recorder"_s), u"success"_s, u"Programa iniciado"_s);
        const testing::ProgramRecord record = program.wait_for_record();
        QVERIFY(record.arguments.isEmpty());
        QCOMPARE(record.working_dir, testing::physical_path(QDir::currentPath()));
    }
};

// Creates a QCoreApplication without a graphical interface: the tests need an event loop but no
// display.
QTEST_GUILESS_MAIN(TestProgramAndSystemActions)
#include "test_program_and_system_actions.moc"
