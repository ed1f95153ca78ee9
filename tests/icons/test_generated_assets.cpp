// Generated button pictures: their names, the tests that tie a value to a button, the deletions and the
// start-up cleanup of the folder, on a real temporary data home.

#include "icons/asset_cleanup.h"
#include "icons/generated_assets.h"
#include "shell/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>

using namespace nuvero::icons;

namespace {

// Everything written to standard output while `call` runs (the log reads standard output).
template <typename Call>
QString captured_stdout(const QString& scratch_file, Call&& call) {
    // Text still held in the C library's buffer belongs to the real output; without this flush it
    // would end up in the scratch file. The second flush, after the call, does the reverse and
    // pushes the call's own text out while the descriptor still points to the scratch file.
    std::fflush(stdout);
    // Keeps a second descriptor for the real standard output, since dup2() below replaces the
    // first one; it is put back after the call.
    const int saved = ::dup(STDOUT_FILENO);
    const int target =
        ::open(QFile::encodeName(scratch_file).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(target, STDOUT_FILENO);
    call();
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(target);
    QFile file(scratch_file);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// Drops the order, which the caller does not want to compare. It also folds duplicates, so a test
// that cares about them must check the list's size as well.
QSet<QString> as_set(const QStringList& names) {
    return QSet<QString>(names.cbegin(), names.cend());
}

}  // namespace

// Every test works on files in folder_, inside a data home that init() creates and cleanup()
// discards. Qt Test runs that pair around each test function and each data row, so no row sees
// files of another.
class TestGeneratedAssets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void names_follow_the_button();
    void custom_icon_test();
    void automatic_icon_test_data();
    void automatic_icon_test();
    void deletions_touch_only_their_files();
    void preserve_rule_data();
    void preserve_rule();
    void cleanup_removes_orphans_only();
    void cleanup_keeps_protected_names();
    void cleanup_creates_missing_folder();
    void cleanup_reports_undeletable_file();

private:
    // Creates a file below folder_ and returns its full path, or an empty string if it cannot be
    // opened.
    QString write(const QString& name, const QByteArray& content = "png") const;
    std::unique_ptr<QTemporaryDir> home_;
    QString folder_;
};

void TestGeneratedAssets::init() {
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    qputenv("NUVERO_STUDIO_DATA_HOME", home_->path().toUtf8());
    // The folder's path depends on the variable set just above, so the order of these lines
    // matters. The folder itself does not exist yet; write() or the code under test creates it.
    folder_ = nuvero::shell::generated_assets_folder();
}

void TestGeneratedAssets::cleanup() {
    qunsetenv("NUVERO_STUDIO_DATA_HOME");
    home_.reset();
}

QString TestGeneratedAssets::write(const QString& name, const QByteArray& content) const {
    const QString path = QDir(folder_).filePath(name);
    // Makes the parent of the file, not just folder_, so that a name such as
    // sub/button_99_icon.png works too.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(content);
    return path;
}

void TestGeneratedAssets::names_follow_the_button() {
    QVERIFY(folder_.startsWith(home_->path()));
    const QStringList expected = {folder_ + QStringLiteral("/button_12_icon.png"),
                                  folder_ + QStringLiteral("/button_12_program_icon.png"),
                                  folder_ + QStringLiteral("/button_12_custom_icon.png")};
    // The order is part of the check: automatic, program, custom. The single-path functions must
    // agree with the same three entries.
    QCOMPARE(generated_icon_paths_for_button(12), expected);
    QCOMPARE(generated_automatic_icon_path_for_button(12), expected.at(0));
    QCOMPARE(generated_program_icon_path_for_button(12), expected.at(1));
    QCOMPARE(generated_custom_icon_path_for_button(12), expected.at(2));
}

// A value counts as button 4's custom picture only if the file exists, lies in the generated
// folder and carries that button's name; each check below breaks one of these conditions. Blank
// values are refused, while spaces in front of a valid path are tolerated.
void TestGeneratedAssets::custom_icon_test() {
    const QString custom = write(QStringLiteral("button_4_custom_icon.png"));
    QVERIFY(is_generated_custom_button_icon(custom, 4));
    // The same file reached by another spelling of its path.
    QVERIFY(is_generated_custom_button_icon(
        QStringLiteral("  ") + folder_ + QStringLiteral("/./button_4_custom_icon.png"), 4));
    QVERIFY(!is_generated_custom_button_icon(custom, 5));
    QVERIFY(!is_generated_custom_button_icon(write(QStringLiteral("button_4_icon.png")), 4));
    QVERIFY(!is_generated_custom_button_icon(QString(), 4));
    QVERIFY(!is_generated_custom_button_icon(QStringLiteral("   "), 4));
    // A copy elsewhere with the right name is not the button's picture.
    const QString elsewhere = home_->filePath(QStringLiteral("button_4_custom_icon.png"));
    // The copy has the right name and content, so only its folder can make the answer false.
    QVERIFY(QFile::copy(custom, elsewhere));
    QVERIFY(!is_generated_custom_button_icon(elsewhere, 4));
    // Once deleted, the value that still names it no longer counts.
    QVERIFY(QFile::remove(custom));
    QVERIFY(!is_generated_custom_button_icon(custom, 4));
}

void TestGeneratedAssets::automatic_icon_test_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("button_id");
    QTest::addColumn<bool>("expected");
    QTest::newRow("automatic") << "button_9_icon.png" << qint64(9) << true;
    // The program picture counts as automatic as well; only the custom one does not.
    QTest::newRow("program") << "button_9_program_icon.png" << qint64(9) << true;
    QTest::newRow("custom is not automatic") << "button_9_custom_icon.png" << qint64(9) << false;
    QTest::newRow("another button") << "button_9_icon.png" << qint64(19) << false;
    QTest::newRow("other name") << "pairing_qr.png" << qint64(9) << false;
}

void TestGeneratedAssets::automatic_icon_test() {
    QFETCH(QString, file);
    QFETCH(qint64, button_id);
    QFETCH(bool, expected);
    const QString path = write(file);
    QCOMPARE(is_generated_automatic_button_icon(path, button_id), expected);
    QVERIFY(QFile::remove(path));
    // The name still fits, but the file is gone, so the name alone must not be enough. Removing it
    // also frees the path for the folder made below.
    QVERIFY(!is_generated_automatic_button_icon(path, button_id));
    // A folder in the file's place is no picture.
    QVERIFY(QDir().mkpath(path));
    QVERIFY(!is_generated_automatic_button_icon(path, button_id));
}

// Gives buttons 5 and 6 all three files each and then deletes step by step, checking after each
// call what is gone and what remains.
void TestGeneratedAssets::deletions_touch_only_their_files() {
    for (const qint64 id : {5, 6}) {
        for (const QString& path : generated_icon_paths_for_button(id)) write(QFileInfo(path).fileName());
    }
    clear_generated_automatic_button_icon(5);
    QVERIFY(!QFile::exists(generated_automatic_icon_path_for_button(5)));
    // The program picture stays, although is_generated_automatic_button_icon() counts it as
    // automatic: this deletion covers button_5_icon.png only.
    QVERIFY(QFile::exists(generated_program_icon_path_for_button(5)));
    QVERIFY(QFile::exists(generated_custom_icon_path_for_button(5)));

    clear_custom_button_icon(5);
    QVERIFY(!QFile::exists(generated_custom_icon_path_for_button(5)));
    QVERIFY(QFile::exists(generated_program_icon_path_for_button(5)));

    clear_generated_button_icons(6);
    for (const QString& path : generated_icon_paths_for_button(6)) QVERIFY(!QFile::exists(path));
    // Clearing button 6 must not reach the one file that button 5 still has.
    QVERIFY(QFile::exists(generated_program_icon_path_for_button(5)));

    // Missing files are fine.
    clear_generated_button_icons(6);
    // Button 77 never had a file, so this deletion must pass without an error.
    clear_custom_button_icon(77);
}

// The names are judged against the existing buttons 12 and 40 and the protected name restored.png,
// which preserve_rule() passes in. No files are involved; the rule works on the name alone.
void TestGeneratedAssets::preserve_rule_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("expected");
    QTest::newRow("automatic of existing button") << "button_12_icon.png" << true;
    QTest::newRow("program of existing button") << "button_12_program_icon.png" << true;
    QTest::newRow("custom of existing button") << "button_12_custom_icon.png" << true;
    QTest::newRow("button that is gone") << "button_13_icon.png" << false;
    // Letter case matters: this name does not match the one that is generated, even though button
    // 12 exists.
    QTest::newRow("upper-case extension") << "button_12_icon.PNG" << false;
    QTest::newRow("upper-case prefix") << "Button_12_icon.png" << false;
    QTest::newRow("unknown role") << "button_12_thumb.png" << false;
    QTest::newRow("identifier that is no number") << "button_catalog_1_icon.png" << false;
    QTest::newRow("trailing text") << "button_12_icon.png.bak" << false;
    // In a regular expression a plain $ also matches before a final line break, so a pattern that
    // ends with it would wrongly keep this name.
    QTest::newRow("trailing line break") << "button_12_icon.png\n" << false;
    // The number does not fit into 64 bits. It must count as no existing button, neither wrapping
    // round to a valid one nor raising an error.
    QTest::newRow("huge identifier") << "button_99999999999999999999999_icon.png" << false;
    QTest::newRow("pairing image") << "pairing_qr.png" << true;
    // The name follows no button pattern and is kept only because it is in the protected list.
    QTest::newRow("protected name") << "restored.png" << true;
    QTest::newRow("text file") << "notes.txt" << false;
}

void TestGeneratedAssets::preserve_rule() {
    QFETCH(QString, name);
    QFETCH(bool, expected);
    QCOMPARE(should_preserve_generated_asset(name, {12, 40}, {QStringLiteral("restored.png")}), expected);
}

// Fills the folder with files to keep, files to remove, a subfolder and three kinds of link, then
// checks the returned names, the log line and what is left on disk.
void TestGeneratedAssets::cleanup_removes_orphans_only() {
    const QString kept_icon = write(QStringLiteral("button_12_icon.png"));
    const QString kept_custom = write(QStringLiteral("button_12_custom_icon.png"));
    const QString pairing = write(QStringLiteral("pairing_qr.png"));
    write(QStringLiteral("button_13_icon.png"));
    write(QStringLiteral("button_12_icon.PNG"));
    write(QStringLiteral("notes.txt"));
    write(QStringLiteral("catalog_firefox_icon.png"));
    // Button 99 does not exist, so this file would go if it lay at the top level; it stays because
    // cleanup does not descend into subfolders.
    const QString nested = write(QStringLiteral("sub/button_99_icon.png"));
    // A link to a file outside the folder is left alone, and so is what it points to.
    const QString outside = home_->filePath(QStringLiteral("outside.png"));
    QFile outside_file(outside);
    QVERIFY(outside_file.open(QIODevice::WriteOnly));
    outside_file.close();
    // By its name this link is an orphan, since button 99 does not exist. It is kept because its
    // target lies outside the folder.
    const QString outward_link = QDir(folder_).filePath(QStringLiteral("button_99_icon.png"));
    QVERIFY(QFile::link(outside, outward_link));
    // A dangling link is no regular file.
    QVERIFY(QFile::link(home_->filePath(QStringLiteral("nothing.png")),
                        QDir(folder_).filePath(QStringLiteral("dangling.png"))));
    // A link to a picture inside the folder is an entry of its own and goes; the picture stays.
    QVERIFY(QFile::link(pairing, QDir(folder_).filePath(QStringLiteral("alias.png"))));

    QStringList removed;
    const QString output = captured_stdout(home_->filePath(QStringLiteral("stdout.txt")), [&] {
        removed = cleanup_generated_assets({12, 40});
    });

    QCOMPARE(as_set(removed),
             (QSet<QString>{QStringLiteral("button_13_icon.png"), QStringLiteral("button_12_icon.PNG"),
                            QStringLiteral("notes.txt"), QStringLiteral("catalog_firefox_icon.png"),
                            QStringLiteral("alias.png")}));
    // The set above would hide a name reported twice; the size shows that each of the five was
    // reported once.
    QCOMPARE(removed.size(), 5);
    QCOMPARE(output, QStringLiteral("[assets] Arquivos órfãos removidos: 5\n"));
    for (const QString& path : {kept_icon, kept_custom, pairing, nested, outside})
        QVERIFY2(QFile::exists(path), qPrintable(path));
    // QFile::exists() follows links and would call the dangling one missing, so the links
    // themselves are tested here.
    QVERIFY(QFileInfo(outward_link).isSymLink());
    QVERIFY(QFileInfo(QDir(folder_).filePath(QStringLiteral("dangling.png"))).isSymLink());

    // A second run finds nothing more and logs nothing.
    const QString again = captured_stdout(home_->filePath(QStringLiteral("stdout2.txt")), [&] {
        // The same list is assigned again, so the check below sees this run's result and not the
        // five names from before.
        removed = cleanup_generated_assets({12, 40});
    });
    QVERIFY(removed.isEmpty());
    QVERIFY(again.isEmpty());
}

void TestGeneratedAssets::cleanup_keeps_protected_names() {
    write(QStringLiteral("restored_logo.png"));
    write(QStringLiteral("button_3_icon.png"));
    // With no existing buttons every button picture is an orphan, so button 3's file goes, and the
    // protected name is the only reason the other one stays.
    const QStringList removed = cleanup_generated_assets({}, {QStringLiteral("restored_logo.png")});
    QCOMPARE(removed, QStringList{QStringLiteral("button_3_icon.png")});
    QVERIFY(QFile::exists(QDir(folder_).filePath(QStringLiteral("restored_logo.png"))));
}

void TestGeneratedAssets::cleanup_creates_missing_folder() {
    // init() only works out the path and no test file has been written, so cleanup starts without
    // a folder. It must create the folder and return an empty list, not fail.
    QVERIFY(!QFileInfo::exists(folder_));
    QVERIFY(cleanup_generated_assets({1, 2}).isEmpty());
    QVERIFY(QFileInfo(folder_).isDir());
}

void TestGeneratedAssets::cleanup_reports_undeletable_file() {
    if (::geteuid() == 0) QSKIP("file permissions do not stop the superuser from deleting");
    write(QStringLiteral("notes.txt"));
    write(QStringLiteral("button_3_icon.png"));
    // Deleting an entry needs write permission on the folder, not on the file. Read and execute
    // remain, so the files can still be listed and examined, and only their removal fails.
    QVERIFY(QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QStringList removed;
    const QString output = captured_stdout(home_->filePath(QStringLiteral("stdout.txt")),
                                           [&] { removed = cleanup_generated_assets({}); });
    // Restored before the other checks, because a failing QVERIFY leaves the function at once and
    // the temporary home could then not be emptied.
    QVERIFY(QFile::setPermissions(folder_,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QVERIFY(removed.isEmpty());
    const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
    // One line for each file that could not be removed, and no summary line, as nothing was
    // removed. The lines come in name order: button_3_icon.png is first although notes.txt was
    // written first.
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).startsWith(QStringLiteral("[assets] Nao foi possivel remover button_3_icon.png: ")));
    QVERIFY(lines.at(1).startsWith(QStringLiteral("[assets] Nao foi possivel remover notes.txt: ")));
}

QTEST_GUILESS_MAIN(TestGeneratedAssets)
#include "test_generated_assets.moc"
