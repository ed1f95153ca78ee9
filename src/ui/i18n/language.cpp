#include "ui/i18n/language.h"

#include "programs/installed_apps.h"

#include "shell/logging.h"
#include "store/settings.h"
#include "ui/i18n/qt_translations.h"
#include "ui/i18n/system_locale.h"

#include <atomic>
#include <exception>

namespace nuvero::ui {

std::optional<QString> normalize_language(const std::optional<QString>& value) {
    if (value && SUPPORTED_LANGUAGES.contains(*value)) return *value;
    return std::nullopt;
}

bool is_portuguese_locale(const QString& value) {
    // " PT_BR " becomes "pt-br" here and so passes the prefix test.
    return value.trimmed().toLower().replace(u'_', u'-').startsWith(QLatin1String("pt"));
}

QString detect_system_language(const std::optional<QString>& locale_name) {
    if (locale_name && is_portuguese_locale(*locale_name)) return LANGUAGE_PT_BR;
    return LANGUAGE_EN;
}

QString resolve_language(const std::optional<QString>& saved_preference,
                         const std::optional<QString>& system_locale) {
    if (const std::optional<QString> choice = normalize_language(saved_preference)) return *choice;
    return detect_system_language(system_locale);
}

QString get_language_preference() {
    const std::optional<QString> stored = store::get_setting(LANGUAGE_SETTING_KEY);
    // The system locale is only consulted while there is no valid choice.
    const QString resolved =
        normalize_language(stored).value_or(detect_system_language(system_locale_name()));
    if (stored != resolved) store::set_setting(LANGUAGE_SETTING_KEY, resolved);
    return resolved;
}

QString set_language_preference(const QString& language) {
    const QString value = normalize_language(language).value_or(LANGUAGE_EN);
    store::set_setting(LANGUAGE_SETTING_KEY, value);
    // Qt's own texts (dialog buttons, file dialogs) follow the choice.
    apply_qt_translations(value);
    return value;
}

namespace {

// Set while reads fail, so a broken store logs one line instead of one per translated text.
std::atomic_bool language_read_failing{false};

void report_read_failure(const QString& message) noexcept {
    // exchange returns the old value, so of several threads failing together only one goes on to
    // log.
    if (language_read_failing.exchange(true)) return;
    try {
        shell::print_error_line(QStringLiteral("[I18N] LANGUAGE_READ_ERROR=") + message);
    } catch (...) {
    }
}

}  // namespace

QString current_language() noexcept {
    try {
        QString language = get_language_preference();
        language_read_failing = false;
        // Names of installed apps and entries follow the Studio's language.
        programs::set_program_names_language(language);
        return language;
    } catch (const std::exception& error) {
        report_read_failure(QString::fromUtf8(error.what()));
    } catch (...) {
        report_read_failure(QStringLiteral("unknown error"));
    }
    try {
        return detect_system_language(system_locale_name());
    } catch (...) {
        return LANGUAGE_EN;
    }
}

}  // namespace nuvero::ui
