#include "ui/tabs/panel_names.h"

#include "ui/tabs/panel_tab_constants.h"

#include <QFontMetrics>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

QString next_panel_name(const QStringList& taken) {
    for (int number = 2;; ++number) {
        // Gaps are filled: with "Painel 2" and "Painel 4" taken, the result is "Painel 3".
        const QString candidate = u"Painel %1"_s.arg(number);
        if (!taken.contains(candidate)) return candidate;
    }
}

QString next_available_panel_name(const QString& base, const QStringList& taken) {
    QStringList folded;
    folded.reserve(taken.size());
    for (const QString& name : taken) folded.append(name.toCaseFolded());
    if (!folded.contains(base.toCaseFolded())) return base;
    for (int number = 2;; ++number) {
        const QString candidate = u"%1 (%2)"_s.arg(base).arg(number);
        if (!folded.contains(candidate.toCaseFolded())) return candidate;
    }
}

QFont panel_tab_font(const QFont& screen_font) {
    QFont font = screen_font;
    font.setPixelSize(PANEL_TAB_FONT_PIXEL_SIZE);
    return font;
}

QFont panel_tab_text_font(const QFont& screen_font, bool active) {
    QFont font = panel_tab_font(screen_font);
    font.setBold(active);
    return font;
}

QString clamp_panel_name_to_tab_width(const QString& name, const QFont& font) {
    const QFontMetrics metrics(font);
    QString clamped = name;
    while (!clamped.isEmpty() && metrics.horizontalAdvance(clamped) > PANEL_TAB_NAME_WIDTH) {
        const qsizetype size = clamped.size();
        const bool pair =
            size >= 2 && clamped.at(size - 1).isLowSurrogate() && clamped.at(size - 2).isHighSurrogate();
        clamped.chop(pair ? 2 : 1);
        while (!clamped.isEmpty() && clamped.back().isSpace()) clamped.chop(1);
    }
    return clamped;
}

int panel_name_character_limit(const QFont& font) {
    // The floor of 1 prevents a division by zero. An average width of 7 gives 100 / 7 = 14
    // characters.
    const int average = std::max(1, QFontMetrics(font).averageCharWidth());
    return std::max(1, PANEL_TAB_NAME_WIDTH / average);
}

}  // namespace nuvero::ui
