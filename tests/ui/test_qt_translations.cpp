// Qt's own texts (standard buttons, file dialogs) follow the Studio's language.

#include "windows_test_support.h"

#include "ui/i18n/language.h"
#include "ui/i18n/qt_translations.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace nuvero;
using namespace nuvero::ui;
using namespace Qt::StringLiterals;

namespace {

// Checks that texts drawn by Qt itself change with the Studio's language, by building real message
// boxes and file dialogs and reading their labels. Each helper makes a new widget per call, so it
// shows the translation installed at that moment; a button asked for must be Yes, No or Cancel,
// since the box has no others. The translator belongs to the whole application, so cleanup()
// returns to English before the next test starts.
QString standard_button_text(QMessageBox::StandardButton which) {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    return box.button(which)->text();
}

// The "Look in:" label of the toolkit's own file dialog.
QString file_dialog_look_in_text() {
    QFileDialog dialog;
    // A native dialog has no Qt child widgets, so the label could not be found in it.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    auto* label = dialog.findChild<QLabel*>(u"lookInLabel"_s);
    // The placeholder turns a missing label into a readable comparison failure instead of a null
    // pointer crash.
    return label ? label->text() : u"<no label>"_s;
}

}  // namespace

class TestQtTranslations : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testing::FreshStudioHome> home_;

private Q_SLOTS:
    void initTestCase() {
        // Without Qt's own Portuguese catalogue the later tests could not pass, so this stops the
        // run early and names the missing file.
        const QString file = qt_translations_folder() + u"/qtbase_pt_BR.qm"_s;
        QVERIFY2(QFileInfo::exists(file), qPrintable(file + u" is missing: install qt6-translations-l10n"_s));
    }

    void init() { home_ = std::make_unique<testing::FreshStudioHome>(u"en"_s); }

    void cleanup() {
        // Goes first, while the home still exists; a translator left installed would carry
        // Portuguese texts into the next test.
        apply_qt_translations(LANGUAGE_EN);
        home_.reset();
    }

    void choosing_a_language_switches_qt_texts_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("look_in");
        QTest::newRow("pt-BR") << LANGUAGE_PT_BR << u"&Sim"_s << u"Cancelar"_s << u"Procurar em:"_s;
        QTest::newRow("en") << LANGUAGE_EN << u"&Yes"_s << u"Cancel"_s << u"Look in:"_s;
    }

    void choosing_a_language_switches_qt_texts() {
        QFETCH(QString, language);
        QFETCH(QString, yes);
        QFETCH(QString, cancel);
        QFETCH(QString, look_in);
        // Start from the other language, so the switch itself is what is seen.
        set_language_preference(language == LANGUAGE_EN ? LANGUAGE_PT_BR : LANGUAGE_EN);
        QVERIFY(standard_button_text(QMessageBox::Yes) != yes);

        set_language_preference(language);
        // English is the language of Qt's built-in texts, so no translator is installed for it and
        // the reported language is empty.
        QCOMPARE(installed_qt_translation_language(), language == LANGUAGE_EN ? QString() : language);
        QCOMPARE(standard_button_text(QMessageBox::Yes), yes);
        QCOMPARE(standard_button_text(QMessageBox::Cancel), cancel);
        QCOMPARE(file_dialog_look_in_text(), look_in);
    }

    void the_stored_choice_is_applied_at_start() {
        // Writes the setting directly, so Qt's texts change only when the next line applies the
        // stored language, as at program start.
        store::set_setting(LANGUAGE_SETTING_KEY, LANGUAGE_PT_BR);
        QVERIFY(apply_qt_translations_for_current_language());
        QCOMPARE(standard_button_text(QMessageBox::No), u"&Não"_s);
        // Applying the same language again keeps the one translator.
        QVERIFY(apply_qt_translations(LANGUAGE_PT_BR));
        QCOMPARE(standard_button_text(QMessageBox::No), u"&Não"_s);
        // Returning to English counts as success too, although it only takes the translator away.
        QVERIFY(apply_qt_translations(LANGUAGE_EN));
        QCOMPARE(standard_button_text(QMessageBox::No), u"&No"_s);
    }

    void an_open_box_follows_the_switch() {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.show();
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), u"Cancel"_s);
        set_language_preference(LANGUAGE_PT_BR);
        // The open box learns of the change through the event loop, so its text is polled; the
        // button is the same one that read "Cancel" before.
        QTRY_COMPARE(box.button(QMessageBox::Cancel)->text(), u"Cancelar"_s);
    }
};

QTEST_MAIN(TestQtTranslations)
#include "test_qt_translations.moc"
