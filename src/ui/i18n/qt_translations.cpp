/*
 * Keeps at most one Qt translator installed and swaps it when the language changes.
 * apply_qt_translations loads the new file first and only then removes the old translator,
 * installs the new one and records both in the two variables below.
 */
#include "ui/i18n/qt_translations.h"

#include "shell/logging.h"
#include "ui/i18n/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

// The installed translator lives as a child of the application, so it goes with it.
QPointer<QTranslator> installed_translator;
// Counts only while installed_translator is set: the translator can go with the application and
// leave this text behind, so readers check the pointer first.
QString installed_language;

// Qt's file name for a language of the Studio: "pt-BR" is "qtbase_pt_BR.qm".
QString qt_file_name(const QString& language) {
    return u"qtbase_"_s + QString(language).replace(u'-', u'_');
}

void remove_installed() {
    if (installed_translator) {
        QCoreApplication::removeTranslator(installed_translator);
        // Deleting the translator also nulls the QPointer, so a second call finds nothing to
        // remove.
        delete installed_translator.data();
    }
    installed_language.clear();
}

void log_missing_once(const QString& language, const QString& folder) {
    // Kept for the life of the process and without a lock, as the one caller runs on the
    // application's thread.
    static QSet<QString> reported;
    if (reported.contains(language)) return;
    reported.insert(language);
    shell::print_line(
        u"[I18N] QT_TRANSLATION_MISSING file=%1.qm folder=%2"_s.arg(qt_file_name(language), folder));
}

}  // namespace

QString qt_translations_folder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool apply_qt_translations(const QString& language) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() != application->thread()) return false;
    if (language == LANGUAGE_EN) {
        remove_installed();
        return true;
    }
    // Avoids reloading the file and sending every widget another language change when nothing
    // would differ.
    if (installed_translator && installed_language == language) return true;

    auto* translator = new QTranslator(application);
    const QString folder = qt_translations_folder();
    if (!translator->load(qt_file_name(language), folder)) {
        delete translator;
        log_missing_once(language, folder);
        // Without this, Qt's texts would stay in the previous language after the switch failed.
        remove_installed();
        return false;
    }
    remove_installed();
    QCoreApplication::installTranslator(translator);
    installed_translator = translator;
    installed_language = language;
    return true;
}

bool apply_qt_translations_for_current_language() {
    return apply_qt_translations(current_language());
}

QString installed_qt_translation_language() {
    return installed_translator ? installed_language : QString();
}

}  // namespace nuvero::ui
