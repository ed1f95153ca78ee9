// The Studio's answers to the button model: chosen program paths, generated-picture tests and the lookups
// that have no platform source yet, used through the model's builders and normalisation.

#include "icons/generated_assets.h"
#include "model/action_builders.h"
#include "model/action_types.h"
#include "model/button_state.h"
#include "model/program_target.h"
#include "model/validation_error.h"
#include "programs/chosen_program.h"
#include "programs/studio_button_images.h"
#include "shell/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace nuvero;

namespace {

// Runs the call and returns the message of the ValidationError it throws, or "<no error>" when it
// returns normally, so one comparison covers both outcomes. An exception of another type passes
// through to the caller.
QString raised_message(const std::function<void()>& call) {
    try {
        call();
    } catch (const model::ValidationError& error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}

}  // namespace

// Qt Test runs init before and cleanup after each test function, and again for each data row, so
// every run starts with an empty data home. make_file fills that folder, and the tests then query
// StudioButtonImages directly or hand it to the model functions that take it.
class TestStudioButtonImages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void executable_file_becomes_program_target();
    void other_paths_are_refused_data();
    void other_paths_are_refused();
    void lookups_without_a_source_answer_nothing();
    void automatic_picture_test_uses_generated_names();
    void model_builds_and_normalises_with_it();

private:
    QString make_file(const QString& relative, bool executable) const;
    // Exists only between init and cleanup. make_file dereferences it without a check.
    std::unique_ptr<QTemporaryDir> home_;
};

void TestStudioButtonImages::init() {
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    qputenv("NUVERO_STUDIO_DATA_HOME", home_->path().toUtf8());
    // No icon theme and no installed entries: nothing to find a program's picture in.
    qputenv("HOME", home_->path().toUtf8());
    qputenv("XDG_DATA_HOME", home_->filePath(QStringLiteral("share")).toUtf8());
    qputenv("XDG_DATA_DIRS", home_->filePath(QStringLiteral("system")).toUtf8());
}

// Qt Test calls this even after a failed check. The variable goes first, so it never names a
// folder that is already deleted.
void TestStudioButtonImages::cleanup() {
    qunsetenv("NUVERO_STUDIO_DATA_HOME");
    home_.reset();
}

// Creates a small script below the data home and returns its full path, or an empty string when
// the file cannot be opened.
QString TestStudioButtonImages::make_file(const QString& relative, bool executable) const {
    const QString path = home_->filePath(relative);
    // Opening a file for writing does not create its parent folders.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write("#!/bin/sh\n");
    file.close();
    // setPermissions replaces the whole set, so a file made with executable false has no execute
    // bit, whatever the default mode was.
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable) permissions |= QFileDevice::ExeOwner;
    QFile::setPermissions(path, permissions);
    return path;
}

void TestStudioButtonImages::executable_file_becomes_program_target() {
    const QString tool = make_file(QStringLiteral("apps/tool"), true);
    // The added spaces must be gone from target.path below, which shows that the path is trimmed
    // before use.
    const model::ProgramTarget target =
        programs::program_target_for_path(QStringLiteral(" ") + tool + QStringLiteral(" "));
    QCOMPARE(target.target_kind, model::TARGET_KIND_WIN32_PATH.toString());
    QCOMPARE(target.path, tool);
    QVERIFY(target.args.isEmpty());
    // The working directory is the program's own folder: <home>/apps for <home>/apps/tool.
    QCOMPARE(target.working_dir, home_->filePath(QStringLiteral("apps")));
    QVERIFY(target.shortcut_path.isEmpty());
}

void TestStudioButtonImages::other_paths_are_refused_data() {
    QTest::addColumn<QString>("path");  // "{home}" stands for the data home
    QTest::addColumn<QString>("message");
    const QString invalid = QStringLiteral("Caminho de programa invalido");
    QTest::newRow("file without execute bit") << "{home}/apps/readme" << invalid;
    QTest::newRow("folder") << "{home}/apps" << invalid;
    QTest::newRow("missing") << "{home}/apps/gone" << invalid;
    QTest::newRow("blank") << "  " << invalid;
    // This file exists and is executable, so the refusal, with its own message, comes from the
    // WindowsApps location.
    QTest::newRow("WindowsApps program without its app")
        << "{home}/WindowsApps/Vendor.Tool_1.0.0.0_x64__pub/tool"
        << "Nao foi possivel identificar este aplicativo instalado do Windows.";
}

void TestStudioButtonImages::other_paths_are_refused() {
    QFETCH(QString, path);
    QFETCH(QString, message);
    // Creating the readme also creates the apps folder that the "folder" row names. Nothing
    // creates apps/gone, which the "missing" row needs.
    make_file(QStringLiteral("apps/readme"), false);
    make_file(QStringLiteral("WindowsApps/Vendor.Tool_1.0.0.0_x64__pub/tool"), true);
    // Qt Test builds the data rows before init has made the folder, so the real path can only be
    // filled in here.
    path.replace(QStringLiteral("{home}"), home_->path());
    QCOMPARE(raised_message([&] { programs::program_target_for_path(path); }), message);
    const programs::StudioButtonImages images;
    // The interface method must refuse with the same message as the free function.
    QCOMPARE(raised_message([&] { images.program_target_for_path(path); }), message);
}

void TestStudioButtonImages::lookups_without_a_source_answer_nothing() {
    const programs::StudioButtonImages images;
    const model::Action lock{model::ACTION_TYPE_SYSTEM_ACTION, QStringLiteral("lock")};
    QCOMPARE(images.official_image_for_action(lock, 3, true), std::nullopt);
    QCOMPARE(images.extract_program_image(model::build_win32_target(QStringLiteral("/bin/sh")), 3),
             std::nullopt);
    QVERIFY(!images.is_packaged_app_installed(QStringLiteral("Vendor.App_pub!App")));
    QCOMPARE(images.packaged_app_for_path(QStringLiteral("/x/WindowsApps/Vendor.App_1_x64__pub/a.exe")),
             std::nullopt);
}

void TestStudioButtonImages::automatic_picture_test_uses_generated_names() {
    const programs::StudioButtonImages images;
    const QString automatic = icons::generated_automatic_icon_path_for_button(21);
    const QString custom = icons::generated_custom_icon_path_for_button(21);
    QDir().mkpath(QFileInfo(automatic).path());
    // Both files exist, so the refusal of the custom picture below cannot be due to a missing
    // file.
    for (const QString& path : {automatic, custom}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(images.is_automatic_button_image(automatic, 21));
    QVERIFY(!images.is_automatic_button_image(custom, 21));
    // The same existing file is refused for button 22, because its name was generated for 21.
    QVERIFY(!images.is_automatic_button_image(automatic, 22));
}

void TestStudioButtonImages::model_builds_and_normalises_with_it() {
    const programs::StudioButtonImages images;
    const QString tool = make_file(QStringLiteral("apps/tool"), true);
    const model::Action program = model::build_open_program_action(tool, images);
    // The stored value is the target as JSON, with no arguments and the program's folder as
    // working directory, just as if the target had been built by hand.
    QCOMPARE(program.value, std::optional<QString>(model::program_target_to_json(model::build_win32_target(
                                tool, QStringList{}, home_->filePath(QStringLiteral("apps"))))));
    QVERIFY(model::is_action_target_available(program, images));

    // Without a drawn picture the stored marker stays; the slot is configured.
    model::Button button;
    button.id = 30;
    button.name = QStringLiteral("Ferramenta");
    button.icon = QStringLiteral("APP");
    const model::Button normalized = model::normalize_button_state(button, {program}, images);
    QVERIFY(normalized.is_configured);
    QCOMPARE(normalized.icon, std::optional<QString>(QStringLiteral("APP")));

    // The program disappears: still configured, still its picture.
    QVERIFY(QFile::remove(tool));
    // Availability follows the file on disk, while the normalisation below keeps the icon for the
    // same action.
    QVERIFY(!model::is_action_target_available(program, images));
    QCOMPARE(model::normalize_button_state(button, {program}, images).icon,
             std::optional<QString>(QStringLiteral("APP")));
}

QTEST_GUILESS_MAIN(TestStudioButtonImages)
#include "test_studio_button_images.moc"
