/*
 * Supplies the locale name from an installed reader, or from Qt when none is installed; a mutex
 * guards the reader, which the whole process shares.
 */
#include "ui/i18n/system_locale.h"

#include <QLocale>
#include <QMutex>
#include <QMutexLocker>

namespace nuvero::ui {

namespace {

std::optional<QString> read_system_locale() {
    const QLocale system = QLocale::system();
    // value(0) gives an empty string for an empty list, which leads to the name() fallback.
    QString name = system.uiLanguages().value(0);
    if (name.isEmpty()) name = system.name();
    // "C" is what a system without any locale configured reports.
    if (name.isEmpty() || name == QLatin1String("C")) return std::nullopt;
    return name;
}

QMutex reader_mutex;
SystemLocaleReader installed_reader;

}  // namespace

std::optional<QString> system_locale_name() {
    SystemLocaleReader reader;
    {
        // The reader is copied under the lock and called after its release, so a reader that
        // installs another one does not deadlock.
        QMutexLocker lock(&reader_mutex);
        reader = installed_reader;
    }
    return reader ? reader() : read_system_locale();
}

SystemLocaleReader set_system_locale_reader(SystemLocaleReader reader) {
    QMutexLocker lock(&reader_mutex);
    std::swap(installed_reader, reader);
    return reader;
}

}  // namespace nuvero::ui
