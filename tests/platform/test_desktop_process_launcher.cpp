// The freedesktop ProcessLauncher starting real processes: recording stand-in programs write back the
// arguments, working folder and standard streams they got. Desktop entries live in temporary XDG folders;
// the desktop's opener is a recording stand-in first on PATH, so no link is opened for real.

#include "platform/linux/desktop_process_launcher.h"
#include "platform/recording_program.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using nuvero::platform::DesktopProcessLauncher;
using nuvero::platform::LaunchOutcome;
using nuvero::testing::physical_path;
using nuvero::testing::ProgramRecord;
using nuvero::testing::RecordingProgram;

namespace {

// Makes missing parent folders first, so tests can write entries into sub-folders straight away.
// The file is flushed and closed when it goes out of scope, before the caller goes on.
bool write_file(const QString& path, const QByteArray& text) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Quoted for an Exec line: our temporary paths hold no characters that need escaping inside quotes.
QByteArray quoted(const QString& path) {
    return '"' + QFile::encodeName(path) + '"';
}

}  // namespace

class TestDesktopProcessLauncher : public QObject {
    Q_OBJECT

private:
    QByteArray original_path_;
    QByteArray original_home_;
    std::unique_ptr<QTemporaryDir> root_;
    // Lives in "programs", which is not on PATH, so it is reached by its full path; programs to be
    // found by name come from stand_in().
    std::unique_ptr<RecordingProgram> program_;
    // Built once, before init() sets any variable, so the tests rely on it reading PATH and the
    // XDG folders at each call and not when it is constructed.
    DesktopProcessLauncher launcher_;

    // Creates the folder as well as naming it. Calling it again for the same name is fine, as
    // mkpath succeeds on a folder that exists.
    QString folder(const QString& name) const {
        const QString path = root_->filePath(name);
        QDir().mkpath(path);
        return path;
    }
    // init() points XDG_DATA_HOME at "data" under the root, and entries are looked up in its
    // "applications" folder.
    QString application_file(const QString& relative) const {
        return root_->filePath(u"data/applications/"_s + relative);
    }

    // A recording stand-in named `name` in the bin folder, which is the only folder on PATH.
    std::unique_ptr<RecordingProgram> stand_in(const QString& name) const {
        return std::make_unique<RecordingProgram>(folder(u"bin"_s) + u'/' + name,
                                                  root_->filePath(name + u".record"_s));
    }

private Q_SLOTS:
    void initTestCase() {
        original_path_ = qgetenv("PATH");
        original_home_ = qgetenv("HOME");
    }
    void init() {
        root_ = std::make_unique<QTemporaryDir>();
        QVERIFY(root_->isValid());
        // All four XDG variables lead into the temporary root. Otherwise entries and link handlers
        // installed on the machine could be found, and a test that expects NotFound would depend
        // on it.
        qputenv("XDG_DATA_HOME", root_->filePath(u"data"_s).toUtf8());
        qputenv("XDG_DATA_DIRS", root_->filePath(u"system-data"_s).toUtf8());
        qputenv("XDG_CONFIG_HOME", root_->filePath(u"config"_s).toUtf8());
        qputenv("XDG_CONFIG_DIRS", root_->filePath(u"config-dirs"_s).toUtf8());
        qputenv("HOME", folder(u"home"_s).toUtf8());
        // The system folders are left out, so a terminal or opener exists for the launcher only
        // when a test installs one.
        qputenv("PATH", QFile::encodeName(folder(u"bin"_s)));
        program_ = std::make_unique<RecordingProgram>(folder(u"programs"_s) + u"/recorder"_s,
                                                      root_->filePath(u"recorder.record"_s));
        QVERIFY(program_->written());
    }
    void cleanup() {
        qputenv("PATH", original_path_);
        qputenv("HOME", original_home_);
    }

    void program_gets_each_argument_exactly() {
        // Each of these is lost or changed if the list passes through a shell or is joined and
        // split again: the empty argument vanishes, $HOME and * expand, and the quotes and
        // backslash are eaten.
        const QStringList arguments{u"two words"_s,   u"with \"quotes\""_s, QString(),
                                    u"--x=a'b"_s,     u"$HOME"_s,           u"*"_s,
                                    u"back\\slash"_s, u"ação ✓"_s,          u"-e"_s};
        const QString work = folder(u"work folder"_s);
        QVERIFY(launcher_.start_program(program_->path(), arguments, work).started());
        const ProgramRecord record = program_->wait_for_record();
        QCOMPARE(record.arguments, arguments);
        QCOMPARE(record.working_dir, physical_path(work));
        QCOMPARE(record.streams, (QStringList{u"/dev/null"_s, u"/dev/null"_s, u"/dev/null"_s}));
    }

    void empty_working_folder_keeps_the_current_one() {
        QVERIFY(launcher_.start_program(program_->path(), {}, {}).started());
        const ProgramRecord record = program_->wait_for_record();
        // With no folder given the child inherits the one the test itself runs in.
        QCOMPARE(record.working_dir, physical_path(QDir::currentPath()));
        QCOMPARE(record.arguments, QStringList());
    }

    void program_that_cannot_start_fails_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("working_dir");
        QTest::newRow("missing program") << u"missing"_s << QString();
        QTest::newRow("missing working folder") << u"recorder"_s << u"gone"_s;
        // The file is there but has no execute permission, so finding the path is not enough.
        QTest::newRow("not executable") << u"document.txt"_s << QString();
    }
    void program_that_cannot_start_fails() {
        QFETCH(QString, program);
        QFETCH(QString, working_dir);
        // Written for every row, though only the last one names it.
        QVERIFY(write_file(folder(u"programs"_s) + u"/document.txt"_s, "texto"));
        const QString path = folder(u"programs"_s) + u'/' + program;
        const QString work = working_dir.isEmpty() ? QString() : root_->filePath(working_dir);
        const LaunchOutcome outcome = launcher_.start_program(path, {}, work);
        QCOMPARE(outcome.state, LaunchOutcome::State::Failed);
        // The error starts with the program path even in the row where the working folder is what
        // is missing.
        QVERIFY2(outcome.error.startsWith(path), qPrintable(outcome.error));
    }

    void desktop_entry_starts_its_exec_line() {
        const QString work = folder(u"entry folder"_s);
        // Covers the field codes. The quoted "arg one" stays one argument, %U disappears because
        // no files are given, %c becomes the name inside its argument, %i turns into the two
        // arguments --icon and rec, and %% becomes a single percent sign.
        QVERIFY(write_file(application_file(u"org.example.Recorder.desktop"_s),
                           "[Desktop Entry]\nType=Application\nName=Gravador\nIcon=rec\n"
                           "Exec=" +
                               quoted(program_->path()) +
                               " \"arg one\" %U --name=%c %i \"100%%\"\n"
                               "Path=" +
                               QFile::encodeName(work) + "\n"));
        // The id is given without its ".desktop" ending; another test gives it with the ending,
        // and both forms must work.
        QVERIFY(launcher_.start_desktop_entry(u"org.example.Recorder"_s).started());
        const ProgramRecord record = program_->wait_for_record();
        QCOMPARE(record.arguments,
                 (QStringList{u"arg one"_s, u"--name=Gravador"_s, u"--icon"_s, u"rec"_s, u"100%"_s}));
        QCOMPARE(record.working_dir, physical_path(work));
        QCOMPARE(record.streams, (QStringList{u"/dev/null"_s, u"/dev/null"_s, u"/dev/null"_s}));
    }

    void desktop_entry_by_file_name_in_sub_folder_starts_in_home() {
        // Exec names the program by name: it is looked up on PATH.
        const auto on_path = stand_in(u"tool"_s);
        QVERIFY(on_path->written());
        // An entry in a sub-folder has the folder name in its id, joined with a dash:
        // vendor/tool.desktop is "vendor-tool.desktop". Its Path does not exist, which here means
        // starting in the home folder, whereas start_program() fails on a missing working folder.
        QVERIFY(write_file(
            application_file(u"vendor/tool.desktop"_s),
            "[Desktop Entry]\nType=Application\nName=Tool\nExec=tool --flag\nPath=/nonexistent/folder\n"));
        QVERIFY(launcher_.start_desktop_entry(u"vendor-tool.desktop"_s).started());
        const ProgramRecord record = on_path->wait_for_record();
        QCOMPARE(record.arguments, QStringList{u"--flag"_s});
        QCOMPARE(record.working_dir, physical_path(root_->filePath(u"home"_s)));
    }

    void desktop_file_by_absolute_path() {
        // Outside every applications folder, so it can only be found by its path.
        const QString entry = root_->filePath(u"elsewhere/recorder.desktop"_s);
        // The code %k stands for the location of the desktop file, so the program receives the
        // path of the entry itself.
        QVERIFY(write_file(
            entry, "[Desktop Entry]\nType=Application\nName=R\nExec=" + quoted(program_->path()) + " %k\n"));
        QVERIFY(launcher_.start_desktop_entry(entry).started());
        QCOMPARE(program_->wait_for_record().arguments, QStringList{entry});
    }

    void terminal_application_runs_in_the_terminal() {
        const auto terminal = stand_in(u"x-terminal-emulator"_s);
        QVERIFY(terminal->written());
        // Terminal=true puts the terminal in front of the expanded command: x-terminal-emulator
        // -e, the program, -d, 1.
        QVERIFY(write_file(application_file(u"top.desktop"_s),
                           "[Desktop Entry]\nType=Application\nName=Top\nTerminal=true\nExec=" +
                               quoted(program_->path()) + " -d 1\n"));
        QVERIFY(launcher_.start_desktop_entry(u"top"_s).started());
        QCOMPARE(terminal->wait_for_record().arguments,
                 (QStringList{u"-e"_s, program_->path(), u"-d"_s, u"1"_s}));
        QVERIFY(!program_->ran());
    }

    void terminal_application_without_terminal_fails() {
        QVERIFY(write_file(application_file(u"top.desktop"_s),
                           "[Desktop Entry]\nType=Application\nName=Top\nTerminal=true\nExec=" +
                               quoted(program_->path()) + "\n"));
        const LaunchOutcome outcome = launcher_.start_desktop_entry(u"top"_s);
        QCOMPARE(outcome.state, LaunchOutcome::State::Failed);
        QVERIFY(outcome.error.contains(u"x-terminal-emulator"_s));
    }

    void unusable_desktop_entries_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("state");
        const int not_found = int(LaunchOutcome::State::NotFound);
        const int failed = int(LaunchOutcome::State::Failed);
        QTest::newRow("no such id") << u"org.example.Missing"_s << QByteArray() << not_found;
        QTest::newRow("id with a folder") << u"../data/applications/app"_s << QByteArray() << not_found;
        // Hidden=true means the entry counts as deleted, although its Exec line would run.
        QTest::newRow("hidden") << u"app"_s
                                << QByteArray(
                                       "[Desktop Entry]\nType=Application\nHidden=true\nExec=/bin/true\n")
                                << not_found;
        QTest::newRow("link entry") << u"app"_s
                                    << QByteArray("[Desktop Entry]\nType=Link\nURL=https://example.com\n")
                                    << not_found;
        // The program named by TryExec is not on PATH, so the application counts as not installed
        // even though Exec names one that exists.
        QTest::newRow("try exec missing")
            << u"app"_s
            << QByteArray("[Desktop Entry]\nType=Application\nTryExec=not-installed\nExec=/bin/true\n")
            << not_found;
        QTest::newRow("exec program missing")
            << u"app"_s << QByteArray("[Desktop Entry]\nType=Application\nExec=not-installed --x\n")
            << not_found;
        // From here the entry exists but is broken, which is Failed. The rows above describe an
        // application that is not there, which is NotFound.
        QTest::newRow("no exec") << u"app"_s << QByteArray("[Desktop Entry]\nType=Application\nName=x\n")
                                 << failed;
        QTest::newRow("unclosed quote")
            << u"app"_s << QByteArray("[Desktop Entry]\nType=Application\nExec=\"/bin/true\n") << failed;
        // An existing absolute path is not enough; it must be that of a desktop file.
        QTest::newRow("not a desktop file path") << u"/etc/hostname"_s << QByteArray() << not_found;
    }
    void unusable_desktop_entries() {
        QFETCH(QString, entry);
        QFETCH(QByteArray, content);
        QFETCH(int, state);
        // Rows without content describe entries that do not exist, so nothing is written for them.
        if (!content.isEmpty()) QVERIFY(write_file(application_file(u"app.desktop"_s), content));
        const LaunchOutcome outcome = launcher_.start_desktop_entry(entry);
        QCOMPARE(int(outcome.state), state);
        QVERIFY(!outcome.error.isEmpty());
    }

    void link_goes_to_the_opener_when_a_handler_exists() {
        const auto opener = stand_in(u"xdg-open"_s);
        QVERIFY(opener->written());
        // The entry only shows that the scheme has a handler. Its Exec is not what runs; the link
        // goes to the desktop's opener, which the record proves.
        QVERIFY(write_file(application_file(u"launcher.desktop"_s),
                           "[Desktop Entry]\nType=Application\nExec=/bin/true "
                           "%u\nMimeType=x-scheme-handler/gamelauncher;\n"));
        // Spaces and quotes in the link must arrive unchanged, as one argument.
        const QString link = u"gamelauncher://rungame/42?x=\"a b\""_s;
        QVERIFY(launcher_.open_scheme_link(link).started());
        const ProgramRecord record = opener->wait_for_record();
        QCOMPARE(record.arguments, QStringList{link});
        QCOMPARE(record.streams, (QStringList{u"/dev/null"_s, u"/dev/null"_s, u"/dev/null"_s}));
    }

    void link_uses_gio_when_xdg_open_is_missing() {
        const auto gio = stand_in(u"gio"_s);
        QVERIFY(gio->written());
        // The bin folder holds gio alone, so the lookup of xdg-open comes up empty.
        QVERIFY(write_file(
            application_file(u"launcher.desktop"_s),
            "[Desktop Entry]\nType=Application\nExec=/bin/true %u\nMimeType=x-scheme-handler/chat;\n"));
        QVERIFY(launcher_.open_scheme_link(u"chat:join"_s).started());
        QCOMPARE(gio->wait_for_record().arguments, (QStringList{u"open"_s, u"chat:join"_s}));
    }

    void link_without_handler_is_not_found_and_opens_nothing() {
        const auto opener = stand_in(u"xdg-open"_s);
        QVERIFY(opener->written());
        const LaunchOutcome outcome = launcher_.open_scheme_link(u"unknownscheme://x"_s);
        QCOMPARE(outcome.state, LaunchOutcome::State::NotFound);
        // The opener is installed here, so the missing handler is the only reason left, and the
        // error names the scheme.
        QVERIFY(outcome.error.contains(u"unknownscheme"_s));
        QVERIFY(!opener->ran());  // nothing was started: the outcome came before any process
    }

    void link_without_any_opener_fails() {
        // The handler is registered and PATH is empty, so the missing opener alone decides. That
        // is Failed, while a missing handler is NotFound.
        QVERIFY(write_file(
            application_file(u"launcher.desktop"_s),
            "[Desktop Entry]\nType=Application\nExec=/bin/true %u\nMimeType=x-scheme-handler/chat;\n"));
        const LaunchOutcome outcome = launcher_.open_scheme_link(u"chat:join"_s);
        QCOMPARE(outcome.state, LaunchOutcome::State::Failed);
        QCOMPARE(outcome.error, u"xdg-open e gio nao encontrados no PATH"_s);
    }

    void link_scheme_data() {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("scheme");
        // Schemes do not depend on case and come back in lower case.
        QTest::newRow("game launcher") << u"Steam://run/1"_s << u"steam"_s;
        QTest::newRow("plus dot dash") << u"a+b.c-d:x"_s << u"a+b.c-d"_s;
        // A null string means that the text is no link; the rows below give the same answer for
        // malformed schemes.
        QTest::newRow("no colon") << u"steam"_s << QString();
        QTest::newRow("starts with a digit") << u"1abc:x"_s << QString();
        // A scheme must start with a letter. A leading dash could also be read as an option by the
        // program that gets the link.
        QTest::newRow("option-like") << u"-x:y"_s << QString();
        QTest::newRow("space in scheme") << u"a b:x"_s << QString();
        // Only ASCII letters count, so a general "is it a letter" test on the character would
        // wrongly accept this one.
        QTest::newRow("non-ascii letter") << u"ção:x"_s << QString();
    }
    void link_scheme() {
        QFETCH(QString, uri);
        QFETCH(QString, scheme);
        QCOMPARE(nuvero::platform::link_scheme(uri), scheme);
    }
};

QTEST_GUILESS_MAIN(TestDesktopProcessLauncher)
#include "test_desktop_process_launcher.moc"
