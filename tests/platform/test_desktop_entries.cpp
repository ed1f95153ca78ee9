// Desktop entries on freedesktop systems: reading the key file, turning Exec into arguments, finding an
// application by id in the XDG application folders, and knowing whether a link scheme has a handler. Each
// test points XDG_DATA_HOME, XDG_DATA_DIRS and XDG_CONFIG_HOME at fresh temporary folders.

#include "platform/linux/desktop_entry.h"
#include "platform/linux/desktop_entry_lookup.h"
#include "platform/linux/desktop_exec.h"
#include "platform/linux/scheme_handlers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace nuvero::platform;

namespace {

// Creates missing folders, replaces an existing file and reports any failure as false. The file is
// closed on return, so the code under test reads the complete text.
bool write_file(const QString& path, const QByteArray& text) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    return file.write(text) == text.size();
}

// The exec text goes in unescaped, so key-file escapes in it are still to be decoded. Extra lines
// land in the same group after Exec and must bring their own line ends.
QByteArray application(const QByteArray& exec, const QByteArray& extra = {}) {
    return "[Desktop Entry]\nType=Application\nName=Teste\nExec=" + exec + "\n" + extra;
}

}  // namespace

// Each test writes files below the folders set up by init() and then calls the lookup functions.
// Those have to follow the environment as it is at the time of the call, since some tests change
// it halfway.
class TestDesktopEntries : public QObject {
    Q_OBJECT

private:
    // Replaced before each test, which deletes the previous folder, so no entry carries over from
    // one test to the next.
    std::unique_ptr<QTemporaryDir> root_;
    QString home_;    // XDG_DATA_HOME
    QString system_;  // first XDG_DATA_DIRS folder
    QString vendor_;  // second XDG_DATA_DIRS folder
    QString config_;  // XDG_CONFIG_HOME

    QString app_path(const QString& data_dir, const QString& relative) const {
        return data_dir + u"/applications/"_s + relative;
    }

private Q_SLOTS:
    void init() {
        root_ = std::make_unique<QTemporaryDir>();
        QVERIFY(root_->isValid());
        home_ = root_->filePath(u"home-data"_s);
        system_ = root_->filePath(u"system-data"_s);
        vendor_ = root_->filePath(u"vendor-data"_s);
        config_ = root_->filePath(u"config"_s);
        qputenv("XDG_DATA_HOME", home_.toUtf8());
        // The order is the precedence: system_ wins over vendor_, which the lookup tests rely on.
        qputenv("XDG_DATA_DIRS", (system_ + u':' + vendor_).toUtf8());
        qputenv("XDG_CONFIG_HOME", config_.toUtf8());
        // This folder is never created. Setting it keeps the machine's own default, /etc/xdg, out
        // of the results.
        qputenv("XDG_CONFIG_DIRS", root_->filePath(u"config-dirs"_s).toUtf8());
        // Two names, so the order of the desktop-specific mimeapps files can be checked; their
        // file names use the lower-case form.
        qputenv("XDG_CURRENT_DESKTOP", "Test:Other");
    }

    void reads_the_desktop_entry_group() {
        const QString path = app_path(system_, u"viewer.desktop"_s);
        // The text is full of decoys: Exec in the groups before and after, a second Exec in the
        // right group, and a translated Name. Blanks around the equals sign are allowed.
        QVERIFY(write_file(path,
                           "# comment\n[Other Group]\nExec=wrong\n"
                           "[Desktop Entry]\nType = Application\nName=Visualizador\nName[pt_BR]=Traduzido\n"
                           "Exec=viewer --title=a\\sb %U\nExec=duplicate\nIcon=viewer-icon\nPath=/tmp\n"
                           "MimeType=image/png;x-scheme-handler/viewer;a\\;b;\nTerminal=true\nHidden=false\n"
                           "[Desktop Action New]\nExec=also-wrong\n"));
        const std::optional<DesktopEntry> entry = read_desktop_entry(path, u"viewer.desktop"_s);
        QVERIFY(entry);
        QCOMPARE(entry->type, u"Application"_s);
        QCOMPARE(entry->name, u"Visualizador"_s);
        // The file holds a\sb, where \s is the key-file escape for a blank. The first Exec wins
        // over the duplicate, and %U is still there because field codes are handled later.
        QCOMPARE(entry->exec, u"viewer --title=a b %U"_s);
        QCOMPARE(entry->icon, u"viewer-icon"_s);
        QCOMPARE(entry->path, u"/tmp"_s);
        // The escaped semicolon stays inside its item, giving "a;b", and the closing semicolon
        // adds no empty item.
        QCOMPARE(entry->mime_types, (QStringList{u"image/png"_s, u"x-scheme-handler/viewer"_s, u"a;b"_s}));
        QVERIFY(entry->terminal);
        QVERIFY(!entry->hidden);
        QCOMPARE(entry->id, u"viewer.desktop"_s);
        QCOMPARE(entry->file_path, QFileInfo(path).absoluteFilePath());
    }

    // A readable file without the group gives the same empty result as a file that does not exist.
    void file_without_the_group_or_missing_is_nothing() {
        const QString path = app_path(system_, u"plain.desktop"_s);
        QVERIFY(write_file(path, "Exec=ls\n"));
        QVERIFY(!read_desktop_entry(path));
        QVERIFY(!read_desktop_entry(app_path(system_, u"missing.desktop"_s)));
    }

    void exec_line_becomes_arguments_data() {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("plain") << u"gedit --new-window"_s << QStringList{u"gedit"_s, u"--new-window"_s};
        // An argument that consists only of a file code disappears completely and leaves no empty
        // string behind.
        QTest::newRow("file codes removed")
            << u"app %f %F %u %U %d %D %n %N %v %m"_s << QStringList{u"app"_s};
        // Inside double quotes a backslash is removed before a quote, a backtick, a dollar sign or
        // another backslash, so \$c becomes $c and \\d becomes \d.
        QTest::newRow("double quotes group")
            << u"app \"two words\" \"a \\\"q\\\" \\`b\\` \\$c \\\\d\""_s
            << QStringList{u"app"_s, u"two words"_s, u"a \"q\" `b` $c \\d"_s};
        QTest::newRow("single quotes") << u"app 'it is' x"_s << QStringList{u"app"_s, u"it is"_s, u"x"_s};
        QTest::newRow("backslash outside quotes") << u"app a\\ b"_s << QStringList{u"app"_s, u"a b"_s};
        // %i grows into two arguments, --icon and the icon name. The name put in for %c contains
        // blanks but stays within one argument, so codes must not be expanded before the line is
        // split.
        QTest::newRow("icon name and desktop file")
            << u"app %i --name=%c %k"_s
            << QStringList{u"app"_s, u"--icon"_s, u"app-icon"_s, u"--name=Nome do App"_s,
                           u"/apps/app.desktop"_s};
        // Here the code is only part of the argument, so it is cut out and --url= remains.
        QTest::newRow("percent sign")
            << u"app 100%% --url=%u"_s << QStringList{u"app"_s, u"100%"_s, u"--url="_s};
        QTest::newRow("extra blanks") << u"  app   x  "_s << QStringList{u"app"_s, u"x"_s};
        // Quotes make an empty argument deliberate, so it is kept, unlike one emptied by a file
        // code.
        QTest::newRow("empty quoted argument kept")
            << u"app \"\" x"_s << QStringList{u"app"_s, QString(), u"x"_s};
    }
    // The entry is filled in directly, so the exec strings of the rows are already past key-file
    // decoding.
    void exec_line_becomes_arguments() {
        QFETCH(QString, exec);
        QFETCH(QStringList, arguments);
        DesktopEntry entry;
        entry.exec = exec;
        entry.icon = u"app-icon"_s;
        entry.name = u"Nome do App"_s;
        entry.file_path = u"/apps/app.desktop"_s;
        QCOMPARE(desktop_exec_arguments(entry), std::optional<QStringList>(arguments));
    }

    // Once %U is removed no program name is left, so that line is refused just like a blank one.
    void broken_exec_lines_are_refused_data() {
        QTest::addColumn<QString>("exec");
        QTest::newRow("blank") << u"   "_s;
        QTest::newRow("only a file code") << u"%U"_s;
        QTest::newRow("unclosed double quote") << u"app \"open"_s;
        QTest::newRow("unclosed single quote") << u"app 'open"_s;
    }
    void broken_exec_lines_are_refused() {
        QFETCH(QString, exec);
        DesktopEntry entry;
        entry.exec = exec;
        QVERIFY(!desktop_exec_arguments(entry));
    }

    // Without an icon both parts of %i go, since a lone --icon would take x as its value.
    void icon_code_without_icon_is_dropped() {
        DesktopEntry entry;
        entry.exec = u"app %i x"_s;
        QCOMPARE(desktop_exec_arguments(entry), std::optional<QStringList>({u"app"_s, u"x"_s}));
    }

    void key_file_escapes_come_before_exec_quoting() {
        // Four backslashes in the file stand for one literal backslash inside a quoted argument.
        const QString path = app_path(system_, u"escapes.desktop"_s);
        // The C++ literal puts four backslashes in the file; key-file decoding leaves two and the
        // quoting rules leave one. In the second argument two backslashes become one, which then
        // escapes the quote. In the opposite order those two would pair up and the quote would
        // close the argument early.
        QVERIFY(write_file(path, application("app \"a\\\\\\\\b\" \"c\\\\\"d\"")));
        const std::optional<DesktopEntry> entry = read_desktop_entry(path);
        QVERIFY(entry);
        QCOMPARE(desktop_exec_arguments(*entry),
                 std::optional<QStringList>({u"app"_s, u"a\\b"_s, u"c\"d"_s}));
    }

    // The suffix is added only when absent and outer blanks are trimmed. An empty id means the
    // name cannot be used: a slash could lead out of the application folders, and a suffix alone
    // names nothing.
    void ids_follow_the_xdg_rules_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::newRow("application id") << u"org.gnome.Calculator"_s << u"org.gnome.Calculator.desktop"_s;
        QTest::newRow("file name") << u" org.gnome.Calculator.desktop "_s
                                   << u"org.gnome.Calculator.desktop"_s;
        QTest::newRow("path is no id") << u"../org.gnome.Calculator"_s << QString();
        QTest::newRow("blank") << u" "_s << QString();
        QTest::newRow("suffix alone") << u".desktop"_s << QString();
    }
    void ids_follow_the_xdg_rules() {
        QFETCH(QString, name);
        QFETCH(QString, id);
        QCOMPARE(desktop_file_id(name), id);
    }

    void data_folders_come_from_the_environment() {
        QCOMPARE(xdg_data_dirs(), (QStringList{home_, system_, vendor_}));
        // Relative folders are ignored. That leaves the list empty, so the standard defaults take
        // over, while the user's folder still comes first.
        qputenv("XDG_DATA_DIRS", "relative/ignored");
        QCOMPARE(xdg_data_dirs(), (QStringList{home_, u"/usr/local/share"_s, u"/usr/share"_s}));
    }

    // The vendor file is written first, yet the system one is found, so folder order decides and
    // not file age.
    void finds_entries_by_id_in_precedence_order() {
        QVERIFY(write_file(app_path(vendor_, u"org.example.Tool.desktop"_s), application("vendor-tool")));
        QVERIFY(write_file(app_path(system_, u"org.example.Tool.desktop"_s), application("system-tool")));
        QVERIFY(write_file(app_path(vendor_, u"kde/konsole.desktop"_s), application("konsole")));

        const std::optional<DesktopEntry> tool = find_desktop_entry(u"org.example.Tool"_s);
        QVERIFY(tool);
        QCOMPARE(tool->exec, u"system-tool"_s);
        QCOMPARE(tool->id, u"org.example.Tool.desktop"_s);

        // A subfolder becomes part of the id with a dash, so kde/konsole.desktop is found as
        // kde-konsole.desktop and neither by its bare file name nor by its path.
        const std::optional<DesktopEntry> konsole = find_desktop_entry(u"kde-konsole.desktop"_s);
        QVERIFY(konsole);
        QCOMPARE(konsole->exec, u"konsole"_s);
        QVERIFY(!find_desktop_entry(u"konsole"_s));
        QVERIFY(!find_desktop_entry(u"kde/konsole.desktop"_s));
    }

    // The search stops at the user's file and returns it marked as hidden, without going on to the
    // system entry. In the installed list the id is missing altogether, so callers of
    // find_desktop_entry have to check the flag themselves.
    void user_entry_hides_the_system_one() {
        QVERIFY(write_file(app_path(system_, u"tool.desktop"_s), application("tool")));
        QVERIFY(write_file(app_path(home_, u"tool.desktop"_s), "[Desktop Entry]\nHidden=true\n"));
        const std::optional<DesktopEntry> entry = find_desktop_entry(u"tool"_s);
        QVERIFY(entry);
        QVERIFY(entry->hidden);
        QVERIFY(installed_desktop_entries().isEmpty());
    }

    void installed_entries_are_one_per_id() {
        QVERIFY(write_file(app_path(vendor_, u"a.desktop"_s), application("vendor-a")));
        QVERIFY(write_file(app_path(system_, u"a.desktop"_s), application("system-a")));
        QVERIFY(write_file(app_path(vendor_, u"sub/b.desktop"_s), application("b")));
        QStringList seen;
        for (const DesktopEntry& entry : installed_desktop_entries())
            seen.append(entry.id + u'=' + entry.exec);
        // Sorted because the test only fixes which entries are listed, not their order.
        seen.sort();
        QCOMPARE(seen, (QStringList{u"a.desktop=system-a"_s, u"sub-b.desktop=b"_s}));
    }

    void scheme_handler_from_mime_type() {
        QVERIFY(write_file(app_path(vendor_, u"game-launcher.desktop"_s),
                           application("launcher %u", "MimeType=x-scheme-handler/gamelauncher;\n")));
        QVERIFY(has_scheme_handler(u"gamelauncher"_s));
        // Schemes compare without regard to case, while the MimeType in the file is lower case.
        QVERIFY(has_scheme_handler(u"GameLauncher"_s));
        QVERIFY(!has_scheme_handler(u"otherlauncher"_s));
        QVERIFY(!has_scheme_handler(QString()));
    }

    void scheme_handler_from_default_application() {
        // The default names an application that does not list the type itself: still the handler.
        QVERIFY(write_file(app_path(system_, u"chat.desktop"_s), application("chat %u")));
        QVERIFY(write_file(config_ + u"/mimeapps.list"_s,
                           "[Default Applications]\nx-scheme-handler/chat=chat.desktop;\n"));
        QVERIFY(has_scheme_handler(u"chat"_s));
    }

    // Uses the file for the desktop named Test, which comes first in precedence. A default alone
    // is not enough; its id must also lead to an installed entry.
    void default_naming_a_missing_application_is_no_handler() {
        QVERIFY(write_file(config_ + u"/test-mimeapps.list"_s,
                           "[Default Applications]\nx-scheme-handler/chat=uninstalled.desktop;\n"));
        QVERIFY(!has_scheme_handler(u"chat"_s));
    }

    void removed_association_is_no_handler() {
        QVERIFY(write_file(app_path(vendor_, u"game-launcher.desktop"_s),
                           application("launcher %u", "MimeType=x-scheme-handler/gamelauncher;\n")));
        // The user's data folder comes before the vendor's, so a removal there cancels the
        // MimeType declared by the vendor's entry.
        QVERIFY(write_file(app_path(home_, u"mimeapps.list"_s),
                           "[Removed Associations]\nx-scheme-handler/gamelauncher=game-launcher.desktop\n"));
        QVERIFY(!has_scheme_handler(u"gamelauncher"_s));
    }

    // Each file breaks one condition only: the first has a program but is hidden, the second is
    // visible but has nothing to run.
    void hidden_or_exec_less_handler_does_not_count() {
        QVERIFY(write_file(
            app_path(system_, u"old.desktop"_s),
            "[Desktop Entry]\nType=Application\nHidden=true\nExec=old\nMimeType=x-scheme-handler/old;\n"));
        QVERIFY(write_file(app_path(system_, u"empty.desktop"_s),
                           "[Desktop Entry]\nType=Application\nMimeType=x-scheme-handler/empty;\n"));
        QVERIFY(!has_scheme_handler(u"old"_s));
        QVERIFY(!has_scheme_handler(u"empty"_s));
    }

    void mimeapps_files_in_precedence_order() {
        const QStringList files = mimeapps_list_files();
        // Only the first three places are fixed here: the desktop-specific files in the order of
        // XDG_CURRENT_DESKTOP, then the general one.
        QCOMPARE(files.mid(0, 3),
                 (QStringList{config_ + u"/test-mimeapps.list"_s, config_ + u"/other-mimeapps.list"_s,
                              config_ + u"/mimeapps.list"_s}));
        // indexOf gives -1 for a missing file, so these two comparisons also prove that the files
        // of the home and vendor folders are in the list.
        QVERIFY(files.indexOf(config_ + u"/mimeapps.list"_s) <
                files.indexOf(app_path(home_, u"mimeapps.list"_s)));
        QVERIFY(files.indexOf(app_path(home_, u"mimeapps.list"_s)) <
                files.indexOf(app_path(vendor_, u"mimeapps.list"_s)));
        // A desktop name never leads out of the folder.
        qputenv("XDG_CURRENT_DESKTOP", "../evil:.hidden");
        // The list is built again from the changed variable. A name with a slash or a leading dot
        // must not become part of a file name.
        for (const QString& file : mimeapps_list_files())
            QVERIFY2(!file.contains(u"evil"_s) && !file.contains(u"/.hidden"_s), qPrintable(file));
    }
};

// Nothing here needs a display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestDesktopEntries)
#include "test_desktop_entries.moc"
