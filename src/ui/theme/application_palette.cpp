/*
 * Maps the theme's colours onto Qt's palette roles and installs the result on the application. The
 * current theme is read at the moment of the call, so apply_palette_to_application has to run
 * again after each palette::set_theme.
 */
#include "ui/theme/application_palette.h"

#include "ui/theme/fixed_colors.h"

#include <QGuiApplication>

namespace nuvero::ui {

QPalette to_qpalette(const Palette& colours) {
    QPalette result;
    // setColor without a colour group fills the active, inactive and disabled groups alike.
    result.setColor(QPalette::Window, colours.background);
    result.setColor(QPalette::WindowText, colours.text);
    result.setColor(QPalette::Base, colours.surface_alt);
    result.setColor(QPalette::AlternateBase, colours.surface);
    result.setColor(QPalette::Text, colours.text);
    result.setColor(QPalette::PlaceholderText, colours.muted);
    result.setColor(QPalette::Button, colours.surface_alt);
    result.setColor(QPalette::ButtonText, colours.text);
    result.setColor(QPalette::BrightText, colours.danger);
    result.setColor(QPalette::Highlight, colours.accent);
    result.setColor(QPalette::HighlightedText, QColor(TEXT_ON_ACCENT));
    result.setColor(QPalette::Link, colours.accent);
    result.setColor(QPalette::LinkVisited, colours.accent);
    result.setColor(QPalette::ToolTipBase, colours.surface);
    result.setColor(QPalette::ToolTipText, colours.text);
    result.setColor(QPalette::Light, colours.surface);
    result.setColor(QPalette::Midlight, colours.surface_alt);
    result.setColor(QPalette::Mid, colours.border);
    result.setColor(QPalette::Dark, colours.border);
    result.setColor(QPalette::Shadow, colours.border);
    // Has to follow the calls above, which would otherwise overwrite the muted disabled text with
    // the normal text colour.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        result.setColor(QPalette::Disabled, role, colours.muted);
    }
    return result;
}

void apply_palette_to_application() {
    // The cast gives null both when no application object exists and when it is a plain
    // QCoreApplication.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
    QGuiApplication::setPalette(to_qpalette(palette::current()));
}

}  // namespace nuvero::ui
