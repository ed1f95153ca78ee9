// Icon value kinds, path-like values and the text shown in place of an image.

#include "core_test_support.h"
#include "model/icon_templates.h"
#include "model/icon_values.h"

#include <QDir>
#include <QtTest>

using namespace nuvero::model;

// Checks how an icon value is sorted into empty, local image, missing path or text, and which text
// is shown for it. Qt calls init() and cleanup() around each data row, so a file made for one row
// is gone from the next row's data home. The _data functions run outside that span, so their rows
// write "{home}" and the test body puts in the real path after creating the files. Two further
// tests change the disk or the working folder to show what the result depends on.
class TestIconValues : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { home_ = std::make_unique<core_testing::TemporaryDataHome>(); }
    void cleanup() { home_.reset(); }

    void classification_data();
    void classification();
    void image_is_missing_once_deleted();
    void names_relative_to_the_working_folder_are_no_images();
    void display_text_data();
    void display_text();
    void legacy_markers_cover_every_template_marker();

private:
    std::unique_ptr<core_testing::TemporaryDataHome> home_;
};

void TestIconValues::classification_data() {
    QTest::addColumn<bool>("is_null");
    QTest::addColumn<QString>("value");  // "{home}" stands for the data home
    QTest::addColumn<QString>("kind");

    // The value column is ignored here, because is_null makes the test pass std::nullopt.
    QTest::newRow("null") << true << "" << ICON_EMPTY;
    QTest::newRow("empty") << false << "" << ICON_EMPTY;
    QTest::newRow("blanks") << false << " \t\n" << ICON_EMPTY;
    QTest::newRow("existing file") << false << "{home}/icons/x.png" << ICON_LOCAL_IMAGE;
    QTest::newRow("existing file with blanks around") << false << "  {home}/icons/x.png " << ICON_LOCAL_IMAGE;
    QTest::newRow("existing file of any extension") << false << "{home}/icons/raw.bin" << ICON_LOCAL_IMAGE;
    // The path exists but is not a file. Being absolute, it still counts as a path, so it is
    // reported missing instead of shown as text.
    QTest::newRow("existing folder is no image") << false << "{home}/icons" << ICON_LEGACY_MISSING_PATH;
    QTest::newRow("windows path of another machine")
        << false << "C:\\icons\\x.png" << ICON_LEGACY_MISSING_PATH;
    // No slash, backslash or image extension is present, so the prefix alone decides, in either
    // case.
    QTest::newRow("file scheme") << false << "FILE:thing" << ICON_LEGACY_MISSING_PATH;
    QTest::newRow("absolute path without extension") << false << "/nothing/here" << ICON_LEGACY_MISSING_PATH;
    QTest::newRow("backslash") << false << "a\\b" << ICON_LEGACY_MISSING_PATH;
    QTest::newRow("drive only") << false << "d:" << ICON_LEGACY_MISSING_PATH;
    QTest::newRow("image extension in capitals") << false << "logo.SVG" << ICON_LEGACY_MISSING_PATH;
    QTest::newRow("webp in a relative folder") << false << "pics/a.webp" << ICON_LEGACY_MISSING_PATH;
    QTest::newRow("pdf is no image") << false << "report.pdf" << ICON_TEXT;
    // Nothing stands before the dot, so this is a name and not an image extension.
    QTest::newRow("dot file is no extension") << false << ".png" << ICON_TEXT;
    QTest::newRow("digit before colon is no drive") << false << "1:" << ICON_TEXT;
    QTest::newRow("marker") << false << "VOL+" << ICON_TEXT;
    QTest::newRow("glyph") << false << QString::fromUtf8("\xF0\x9F\x8C\x90") << ICON_TEXT;
    QTest::newRow("old marker") << false << "TXT" << ICON_TEXT;
    // The part before the NUL names a file that exists. The value must not match it as if the
    // string ended there.
    QTest::newRow("path with NUL") << false << QStringLiteral("{home}/icons/x.png") + QChar(u'\0')
                                   << ICON_LEGACY_MISSING_PATH;
}

void TestIconValues::classification() {
    QFETCH(bool, is_null);
    QFETCH(QString, value);
    QFETCH(QString, kind);
    home_->make_file(QStringLiteral("icons/x.png"));
    home_->make_file(QStringLiteral("icons/raw.bin"));
    value.replace(QStringLiteral("{home}"), home_->path());
    const std::optional<QString> icon = is_null ? std::nullopt : std::optional<QString>(value);

    QCOMPARE(classify_icon_value(icon), kind);
    // Each predicate must agree with one kind, so exactly one is true per row: "report.pdf"
    // satisfies only is_text_icon.
    QCOMPARE(is_empty_icon(icon), kind == ICON_EMPTY);
    QCOMPARE(is_existing_local_image_icon(icon), kind == ICON_LOCAL_IMAGE);
    QCOMPARE(is_legacy_missing_icon_path(icon), kind == ICON_LEGACY_MISSING_PATH);
    QCOMPARE(is_text_icon(icon), kind == ICON_TEXT);
}

void TestIconValues::names_relative_to_the_working_folder_are_no_images() {
    home_->make_file(QStringLiteral("WEB"));
    home_->make_file(QStringLiteral("logo.png"));
    const QString previous = QDir::currentPath();
    // The working folder belongs to the whole process. The results are collected first and the
    // folder restored before comparing, because a failed QCOMPARE returns at once and would leave
    // later tests in the wrong folder.
    QVERIFY(QDir::setCurrent(home_->path()));
    const QString web = classify_icon_value(QStringLiteral("WEB"));
    const QString logo = classify_icon_value(QStringLiteral("logo.png"));
    const QString dotted = classify_icon_value(QStringLiteral("./logo.png"));
    QVERIFY(QDir::setCurrent(previous));
    QCOMPARE(web, ICON_TEXT);
    QCOMPARE(logo, ICON_LEGACY_MISSING_PATH);
    QCOMPARE(dotted, ICON_LEGACY_MISSING_PATH);
}

void TestIconValues::image_is_missing_once_deleted() {
    const QString path = home_->make_file(QStringLiteral("generated/button_3_icon.png"));
    QCOMPARE(classify_icon_value(path), ICON_LOCAL_IMAGE);
    QVERIFY(QFile::remove(path));
    // The same string changes kind once its file is gone, so a kind must not be remembered across
    // file changes.
    QCOMPARE(classify_icon_value(path), ICON_LEGACY_MISSING_PATH);
}

void TestIconValues::display_text_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("old text marker") << "txt"
                                     << "TEXT";
    QTest::newRow("old folder marker") << " dir "
                                       << "FOLDER";
    QTest::newRow("marker in lower case") << "vol+"
                                          << "VOL+";
    // Only known markers are rewritten; other words keep their case and accents.
    QTest::newRow("ordinary word") << "Olá"
                                   << "Olá";
    QTest::newRow("missing image") << "/gone/button_1_icon.png"
                                   << "\u25A3";
    QTest::newRow("existing image shows the picture") << "{home}/x.png"
                                                      << "";
}

void TestIconValues::display_text() {
    QFETCH(QString, value);
    QFETCH(QString, shown);
    home_->make_file(QStringLiteral("x.png"));
    value.replace(QStringLiteral("{home}"), home_->path());
    QCOMPARE(display_text_for_icon_value(value), shown);
    QCOMPARE(display_icon_for_legacy_marker(std::nullopt), std::nullopt);
}

void TestIconValues::legacy_markers_cover_every_template_marker() {
    // Adding or removing a marker fails here until this number is changed too.
    QCOMPARE(LEGACY_TEMPLATE_ICON_MARKERS.size(), 29);
    for (const NuveroIconTemplate& entry : NUVERO_ICON_TEMPLATES) {
        // A template's marker must map to itself; one without an entry in the lookup fails this
        // comparison.
        QCOMPARE(display_icon_for_legacy_marker(entry.icon), std::optional<QString>(entry.icon));
    }
}

QTEST_GUILESS_MAIN(TestIconValues)
#include "test_icon_values.moc"
