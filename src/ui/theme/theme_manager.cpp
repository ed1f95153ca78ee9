#include "ui/theme/theme_manager.h"

#include "shell/logging.h"
#include "store/settings.h"
#include "ui/theme/application_palette.h"
#include "ui/theme/palette.h"
#include "ui/theme/title_bar.h"

#include <exception>

namespace nuvero::ui {

namespace {

QString describe(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

void log_error(const QString& line) noexcept {
    // Logging runs inside catch blocks, and an exception leaving a noexcept function would end the
    // program.
    try {
        shell::print_error_line(line);
    } catch (...) {
    }
}

}  // namespace

ThemeManager::ThemeManager(QObject* parent) : QObject(parent) {
    QString name = THEME_LIGHT;
    try {
        name = store::get_setting(THEME_SETTING_KEY, THEME_LIGHT);
    } catch (const std::exception& error) {
        log_error(QStringLiteral("[THEME] LOAD_ERROR=") + describe(error));
    }
    apply(name);
}

bool ThemeManager::set_theme(const QString& name) {
    apply(name);
    bool stored = false;
    try {
        store::set_setting(THEME_SETTING_KEY, name);
        stored = true;
    } catch (const std::exception& error) {
        log_error(QStringLiteral("[THEME] SAVE_ERROR=") + describe(error));
    } catch (...) {
        log_error(QStringLiteral("[THEME] SAVE_ERROR=unknown error"));
    }
    // Emitted even when storing failed, because the theme has already been applied.
    Q_EMIT theme_changed(name);
    return stored;
}

QString ThemeManager::get_theme() const {
    return palette::current_theme();
}

void ThemeManager::apply(const QString& name) {
    // Must come first: refresh_title_bars reads palette::current_theme() to choose dark or light.
    palette::set_theme(name);
    apply_palette_to_application();
    refresh_title_bars();
}

}  // namespace nuvero::ui
