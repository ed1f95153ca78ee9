#include "ui/theme/palette.h"

#include <QMutex>
#include <QMutexLocker>

namespace nuvero::ui {

namespace {

QColor hex(const char* value) {
    return QColor(QLatin1String(value));
}

Palette make_light() {
    return {
        .background = hex("#f4f4f5"),
        .surface = hex("#ffffff"),
        .surface_alt = hex("#eeeeef"),
        .text = hex("#111111"),
        .muted = hex("#555555"),
        .border = hex("#d1d5db"),
        .accent = hex("#2563eb"),
        .danger = hex("#dc2626"),
        .deck = hex("#ffffff"),
        .deck_hover = hex("#f8fafc"),
        .deck_pressed = hex("#eef2ff"),
        .deck_text = hex("#222222"),
        .deck_plus = hex("#2563eb"),
        .deck_border = hex("#d1d5db"),
    };
}

// Pure black background so OLED screens can switch their pixels off.
Palette make_dark() {
    return {
        .background = hex("#000000"),
        .surface = hex("#0a0a0a"),
        .surface_alt = hex("#111111"),
        .text = hex("#ffffff"),
        .muted = hex("#b5b5b5"),
        .border = hex("#2a2a2a"),
        .accent = hex("#8b5cf6"),
        .danger = hex("#ef4444"),
        .deck = hex("#050505"),
        .deck_hover = hex("#101010"),
        .deck_pressed = hex("#000000"),
        .deck_text = hex("#ffffff"),
        .deck_plus = hex("#a78bfa"),
        .deck_border = hex("#3a3a3a"),
    };
}

QMutex current_mutex;
QString current_name = THEME_LIGHT;

}  // namespace

const Palette& light_palette() {
    // A function-local static is built once, even when several threads make the first call
    // together.
    static const Palette palette = make_light();
    return palette;
}

const Palette& dark_palette() {
    static const Palette palette = make_dark();
    return palette;
}

bool is_dark_theme(const QString& theme_name) {
    return theme_name == THEME_DARK;
}

const Palette& palette_for(const QString& theme_name) {
    return is_dark_theme(theme_name) ? dark_palette() : light_palette();
}

namespace palette {

const Palette& current() {
    return palette_for(current_theme());
}

void set_theme(const QString& name) {
    QMutexLocker lock(&current_mutex);
    current_name = name;
}

QString current_theme() {
    QMutexLocker lock(&current_mutex);
    return current_name;
}

}  // namespace palette

}  // namespace nuvero::ui
