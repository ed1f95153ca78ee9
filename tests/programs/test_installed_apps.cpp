// The installed apps catalogue over real desktop entries in private XDG folders, its merging rules, and
// how it behaves while a build is running on another thread.

#include "platform/linux/desktop_app_catalog.h"
#include "platform/linux/desktop_entry_lookup.h"
#include "programs/installed_apps.h"
#include "programs/xdg_tree.h"
#include "support/captured_log.h"

#include <QTest>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <condition_variable>
#include <mutex>

using namespace Qt::StringLiterals;
using nuvero::programs::InstalledApp;
using nuvero::programs::InstalledAppsCatalog;

namespace {

// Keeps the catalogue's order, so comparing the result with a list checks sorting, duplicates and
// unwanted extras all at once.
QStringList names_of(const QList<InstalledApp>& apps) {
    QStringList names;
    for (const InstalledApp& app : apps) names.append(app.display_name);
    return names;
}

// The pointer leads into the caller's list and holds only while that list lives. An absent name
// gives nullptr; the tests compare the whole name list first, and a failed QCOMPARE returns from
// the test, so the later dereferences run only when the names are there.
const InstalledApp* named(const QList<InstalledApp>& apps, const QString& name) {
    for (const InstalledApp& app : apps)
        if (app.display_name == name) return &app;
    return nullptr;
}

// A source whose second source blocks until the test lets it go, so a build can be caught half-way.
class GatedCatalog final : public nuvero::platform::AppCatalog {
public:
    // The order matters to the half-way test: the packaged source has to be read before the one
    // that blocks, or a lookup at the gate would find nothing.
    QStringList sources() const override { return {u"packaged"_s, u"menu_user"_s}; }
    QList<nuvero::platform::AppCatalogEntry> collect(const QString& source, const QString&) override {
        // Counted on entry, before the gate, so a blocked call is already included. One full build
        // over both sources gives 2.
        ++collects;
        if (source == u"packaged"_s) {
            nuvero::platform::AppCatalogEntry entry;
            entry.source = source;
            entry.display_name = u"Pacote"_s;
            entry.packaged = true;
            entry.app_user_model_id = u"org.exemplo.Pacote!org.exemplo.Pacote"_s;
            entry.package_family_name = u"org.exemplo.Pacote"_s;
            return {entry};
        }
        // The mutex guards reached_gate and open. The packaged branch returns before this point
        // and so can never block.
        std::unique_lock lock(mutex);
        reached_gate = true;
        changed.notify_all();
        // Waiting gives up the mutex, which lets wait_at_gate and release take it. The predicate
        // covers spurious wake-ups and also a release that came before this call, in which case
        // the wait returns at once.
        changed.wait(lock, [this] { return open; });
        // Thrown only after the gate has opened, so even a failing source needs release first. The
        // exception's type matters: the log test expects runtime_error by name.
        if (fail) throw std::runtime_error("menu unreadable");
        nuvero::platform::AppCatalogEntry entry;
        entry.source = source;
        entry.display_name = u"Editor"_s;
        entry.path = u"/apps/editor.desktop"_s;
        return {entry};
    }
    // Returns once a builder thread is inside the second source. By then the collect call for the
    // packaged source has already returned.
    void wait_at_gate() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return reached_gate; });
    }
    // Opens the gate for good: nothing sets open back to false, so later collects on the same
    // object pass straight through.
    void release() {
        const std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }

    // Atomic because collect adds to it on a builder thread while the test reads it from its own.
    std::atomic_int collects{0};
    // A plain bool written without the mutex, so set it before any collect can run.
    bool fail = false;

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool reached_gate = false;
    bool open = false;
};

}  // namespace

// Each slot is one test, and a slot ending in _data supplies the rows for the slot of the same
// name. The desktop entry tests build their own XdgTree, while the threading and failure tests
// replace the real source with GatedCatalog.
class TestInstalledApps : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test and each data row, so a language chosen by one row
    // cannot leak into the next. The Portuguese names expected below depend on it.
    void init() { nuvero::programs::set_program_names_language(u"pt-BR"_s); }

    void desktop_entries_from_every_source() {
        XdgTree tree;
        QVERIFY(tree.valid());
        XdgTree::entry(tree.system, u"org.exemplo.Editor.desktop"_s,
                       "Name=Editor\nName[pt_BR]=Editor de texto\nExec=true");
        // The user's copy of an entry replaces the system's, even a hiding one.
        XdgTree::entry(tree.system, u"calc.desktop"_s, "Name=Calc sistema\nExec=true");
        // Path becomes the app's working folder, checked below as /tmp, which also proves that the
        // user's copy was the one read.
        XdgTree::entry(tree.user, u"calc.desktop"_s, "Name=Calc\nExec=true\nPath=/tmp");
        XdgTree::entry(tree.system, u"gone.desktop"_s, "Name=Removido\nExec=true");
        XdgTree::entry(tree.user, u"gone.desktop"_s, "Name=Removido\nExec=true\nHidden=true");
        XdgTree::entry(tree.system, u"quiet.desktop"_s, "Name=Escondido\nExec=true\nNoDisplay=true");
        // TryExec points at a program that does not exist, so the entry is left out. The next one
        // names sh without a folder, which has to be found through the search path, and stays.
        XdgTree::entry(tree.system, u"missing.desktop"_s,
                       "Name=Ausente\nExec=nao-existe\nTryExec=/nao/existe/programa");
        XdgTree::entry(tree.system, u"present.desktop"_s, "Name=Presente\nExec=sh\nTryExec=sh");
        // Written raw, with no [Desktop Entry] group at all: an unreadable file must be passed
        // over without spoiling the rest of the folder.
        XdgTree::write(tree.system + u"/applications"_s, u"broken.desktop"_s,
                       "isto nao e um arquivo de entrada");
        XdgTree::write(tree.system + u"/applications"_s, u"folder.desktop"_s,
                       "[Desktop Entry]\nType=Directory\nName=Pasta\n");
        // This entry and the next are valid and visible, and drop out only because of their names,
        // by the words that the skip_terms test checks.
        XdgTree::entry(tree.system, u"help.desktop"_s, "Name=Editor Help\nExec=true");
        XdgTree::entry(tree.system, u"uninstall.desktop"_s, "Name=Uninstall Editor\nExec=true");
        // Entries in subfolders of applications count too.
        XdgTree::entry(tree.system, u"kde/sub.desktop"_s, "Name=Sub\nExec=true");
        XdgTree::entry(tree.flatpak, u"org.gimp.GIMP.desktop"_s,
                       "Name=GIMP\nExec=flatpak run org.gimp.GIMP\nX-Flatpak=org.gimp.GIMP");
        XdgTree::entry(tree.snap, u"firefox_firefox.desktop"_s,
                       "Name=Firefox\nExec=/snap/bin/firefox\nX-SnapInstanceName=firefox");

        InstalledAppsCatalog catalogue(std::make_shared<nuvero::platform::DesktopAppCatalog>());
        const QList<InstalledApp> apps = catalogue.list();
        // Six names remain from fifteen files, sorted by name across the sources and not grouped
        // by source.
        QCOMPARE(names_of(apps), (QStringList{u"Calc"_s, u"Editor de texto"_s, u"Firefox"_s, u"GIMP"_s,
                                              u"Presente"_s, u"Sub"_s}));

        const InstalledApp* calc = named(apps, u"Calc"_s);
        QCOMPARE(calc->source, u"menu_user"_s);
        QCOMPARE(calc->target_kind, u"win32_path"_s);
        // For a menu app the path is that of the desktop entry itself, not of the program its Exec
        // line starts.
        QCOMPARE(calc->path, tree.user + u"/applications/calc.desktop"_s);
        QCOMPARE(calc->working_dir, u"/tmp"_s);
        QCOMPARE(named(apps, u"Editor de texto"_s)->source, u"menu_system"_s);

        const InstalledApp* gimp = named(apps, u"GIMP"_s);
        QCOMPARE(gimp->target_kind, u"packaged_app"_s);
        QCOMPARE(gimp->app_user_model_id, u"org.gimp.GIMP!org.gimp.GIMP"_s);
        QCOMPARE(gimp->package_family_name, u"org.gimp.GIMP"_s);
        QCOMPARE(gimp->icon_source.toString(), tree.flatpak + u"/applications/org.gimp.GIMP.desktop"_s);
        const nuvero::model::ProgramTarget target = gimp->action_target();
        QCOMPARE(target.target_kind, u"packaged_app"_s);
        QCOMPARE(target.display_name, u"GIMP"_s);
        QCOMPARE(target.icon_cache_key, gimp->app_user_model_id);

        const InstalledApp* firefox = named(apps, u"Firefox"_s);
        // Here the two halves differ, which shows their origin: the snap instance name comes
        // before the exclamation mark and the desktop file's name without its extension after it.
        QCOMPARE(firefox->app_user_model_id, u"firefox!firefox_firefox"_s);
        QCOMPARE(firefox->source, u"packaged"_s);

        // Surrounding spaces and letter case are ignored, but the full identifier is needed: the
        // package name alone, as in the next check, matches nothing.
        QVERIFY(catalogue.is_packaged_app_available(u" ORG.GIMP.GIMP!org.gimp.gimp "_s));
        QVERIFY(!catalogue.is_packaged_app_available(u"org.gimp.GIMP"_s));
        // The two lookups above were answered from the list already built.
        QCOMPARE(catalogue.build_count(), 1);
        // A later change shows only after a refresh.
        XdgTree::entry(tree.user, u"novo.desktop"_s, "Name=Novo\nExec=true");
        QCOMPARE(catalogue.list().size(), apps.size());
        QCOMPARE(catalogue.list(true).size(), apps.size() + 1);
        QCOMPARE(catalogue.build_count(), 2);
    }

    void flatpak_exports_outside_the_data_folders() {
        // A session without the package manager's profile script: its export folder is still searched,
        // by the catalogue and by the launcher's lookup alike.
        XdgTree tree;
        // Leaves the system folder as the sole entry in the variable, so the game below cannot be
        // found merely by walking the listed folders.
        qputenv("XDG_DATA_DIRS", tree.system.toUtf8());
        const QString exports = tree.user + u"/flatpak/exports/share"_s;
        XdgTree::entry(exports, u"org.exemplo.Jogo.desktop"_s, "Name=Jogo\nExec=true");
        InstalledAppsCatalog catalogue(std::make_shared<nuvero::platform::DesktopAppCatalog>());
        const QList<InstalledApp> apps = catalogue.list();
        QCOMPARE(names_of(apps), QStringList{u"Jogo"_s});
        // The entry has no X-Flatpak key, so being packaged follows from the export folder, and
        // the file name supplies both halves of the identifier.
        QCOMPARE(apps.first().app_user_model_id, u"org.exemplo.Jogo!org.exemplo.Jogo"_s);
        // The lookup takes the desktop file's name without the .desktop ending.
        const auto entry = nuvero::platform::find_desktop_entry(u"org.exemplo.Jogo"_s);
        QVERIFY(entry);
        QCOMPARE(entry->file_path, exports + u"/applications/org.exemplo.Jogo.desktop"_s);
    }

    void names_follow_the_language_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        // Each row gives the Name lines of one entry. For pt-BR the order is pt_BR, then pt, then
        // the plain Name; a translation for another language, such as de, is never borrowed.
        QTest::newRow("pt-BR exact") << u"pt-BR"_s
                                     << u"Name=Files\nName[pt_BR]=Arquivos\nName[pt]=Ficheiros"_s
                                     << u"Arquivos"_s;
        QTest::newRow("pt-BR from pt") << u"pt-BR"_s << u"Name=Files\nName[pt]=Ficheiros"_s << u"Ficheiros"_s;
        QTest::newRow("pt-BR plain") << u"pt-BR"_s << u"Name=Files\nName[de]=Dateien"_s << u"Files"_s;
        QTest::newRow("en") << u"en"_s << u"Name=Arquivos\nName[en]=Files\nName[pt_BR]=Arquivos"_s
                            << u"Files"_s;
        // A bare en tries en_US before en, so the regional name wins although the exact key is
        // present.
        QTest::newRow("en_US first") << u"en"_s << u"Name=X\nName[en]=Files\nName[en_US]=Files (US)"_s
                                     << u"Files (US)"_s;
    }

    void names_follow_the_language() {
        QFETCH(QString, language);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        XdgTree tree;
        XdgTree::entry(tree.system, u"files.desktop"_s, keys.toUtf8() + "\nExec=true");
        nuvero::programs::set_program_names_language(language);
        InstalledAppsCatalog catalogue(std::make_shared<nuvero::platform::DesktopAppCatalog>());
        QCOMPARE(names_of(catalogue.list()), QStringList{expected});
    }

    // Seven inputs become three: system and user share a path, profile and same_profile share path
    // and arguments, the two packaged ones share an identifier, and nameless is dropped.
    void merging_keeps_one_entry_per_identity() {
        using nuvero::programs::merge_installed_apps;
        InstalledApp system;
        system.display_name = u"Navegador"_s;
        system.target_kind = u"win32_path"_s;
        system.path = u"/usr/share/applications/web.desktop"_s;
        system.source = u"menu_system"_s;
        system.icon_source = system.path;
        InstalledApp user = system;
        user.source = u"menu_user"_s;
        InstalledApp profile = system;
        // Arguments are part of the identity, so the same entry started with a profile stays apart
        // from the plain one.
        profile.args = {u"--profile"_s, u"Work"_s};
        InstalledApp same_profile = profile;
        // Equal to the first profile once spaces are trimmed, case is ignored and the lone
        // trailing dashes are dropped. The clean-up serves the comparison only: the merged app
        // keeps these arguments exactly as written.
        same_profile.args = {u" --PROFILE "_s, u"work"_s, u"--"_s};
        same_profile.working_dir = u"/tmp"_s;  // better described: it replaces the first
        InstalledApp packaged;
        packaged.display_name = u"Web"_s;
        packaged.target_kind = u"packaged_app"_s;
        packaged.app_user_model_id = u"org.web!org.web"_s;
        packaged.source = u"packaged"_s;
        InstalledApp packaged_again = packaged;
        // Differs from the first in letter case only, so it is the same app. The packaged source
        // outranks menu_user, and the first one is kept.
        packaged_again.app_user_model_id = u"ORG.WEB!org.web"_s;
        packaged_again.source = u"menu_user"_s;
        InstalledApp nameless;  // no identity: dropped
        nameless.display_name = u"Nada"_s;
        nameless.target_kind = u"win32_path"_s;

        const QList<InstalledApp> merged =
            merge_installed_apps({packaged, system, user, profile, same_profile, packaged_again, nameless});
        QCOMPARE(merged.size(), 3);
        // Same name: the better source first.
        QCOMPARE(merged[0].display_name, u"Navegador"_s);
        QCOMPARE(merged[0].source, u"menu_user"_s);
        QCOMPARE(merged[1].args, same_profile.args);
        QCOMPARE(merged[1].working_dir, u"/tmp"_s);
        QCOMPARE(merged[2].source, u"packaged"_s);
    }

    void skip_terms_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("skipped");
        QTest::newRow("help") << u"Get Help"_s << true;
        QTest::newRow("uninstall") << u"Uninstall Tool"_s << true;
        QTest::newRow("updates") << u"Check for Updates"_s << true;
        // Upper case and accented letters must not hide a skip term.
        QTest::newRow("accented") << u"DOCUMENTAÇÃO do app"_s << true;
        // A name of nothing but spaces is skipped as well, since it would leave an empty label.
        QTest::newRow("blank") << u"   "_s << true;
        QTest::newRow("plain") << u"Calculadora"_s << false;
    }

    void skip_terms() {
        QFETCH(QString, name);
        QFETCH(bool, skipped);
        QCOMPARE(nuvero::programs::has_skip_term(name), skipped);
    }

    void built_off_the_gui_thread_and_only_once() {
        // Shared, so the test can still work the gate while the catalogue uses the same object as
        // its source.
        auto source = std::make_shared<GatedCatalog>();
        InstalledAppsCatalog catalogue(source);
        QThread* gui = QThread::currentThread();
        QThread* builder = nullptr;
        auto first = QtConcurrent::run([&] {
            builder = QThread::currentThread();
            return catalogue.list();
        });
        // Without this wait the lookup could run before the packaged source had been read. The
        // build now stands still until release.
        source->wait_at_gate();
        // Half-way: a lookup answers from the sources read so far and starts no build of its own.
        QVERIFY(catalogue.is_packaged_app_available(u"org.exemplo.Pacote!org.exemplo.Pacote"_s));
        // An unknown identifier must also be answered at once. A lookup that waited for the build
        // would hang here, because release comes further down on this same thread.
        QVERIFY(!catalogue.find_packaged_app_by_aumid(u"outro!app"_s));
        QCOMPARE(catalogue.build_count(), 1);
        // A second list waits for the running build instead of starting another.
        auto second = QtConcurrent::run([&] { return catalogue.list(); });
        // The second call may reach the catalogue before or after this point. It either waits for
        // the build or takes the finished list, and the build count stays at 1 both ways.
        source->release();
        first.waitForFinished();
        second.waitForFinished();
        // Reading builder is sound only after waitForFinished, since the other thread writes it
        // without a lock.
        QVERIFY(builder != gui);
        QCOMPARE(names_of(first.result()), (QStringList{u"Editor"_s, u"Pacote"_s}));
        QCOMPARE(second.result(), first.result());
        QCOMPARE(catalogue.build_count(), 1);
        QCOMPARE(source->collects.load(), 2);
    }

    void a_failing_source_is_logged_and_skipped() {
        auto source = std::make_shared<GatedCatalog>();
        source->fail = true;
        // Opened beforehand because list() is called on this thread: with the gate shut, nobody
        // would be left to open it.
        source->release();
        nuvero::testing::CapturedLog log;
        InstalledAppsCatalog catalogue(source);
        QCOMPARE(names_of(catalogue.list()), QStringList{u"Pacote"_s});
        // Retried for a while, so the line may arrive late. It carries the exception's type and
        // not its message.
        QTRY_COMPARE(log.out({u"[INSTALLED_APPS]"_s}),
                     QStringList{u"[INSTALLED_APPS] SOURCE_ERROR=runtime_error"_s});
    }
};

// None of these tests needs a window system, so a core application is enough.
QTEST_GUILESS_MAIN(TestInstalledApps)
#include "test_installed_apps.moc"
