#include "ui/theme/text_fit.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

QString wrap_text_to_width(const QString& text, const QFontMetrics& metrics, int width, int max_lines) {
    if (metrics.horizontalAdvance(text) <= width || max_lines <= 1)
        return metrics.elidedText(text, Qt::ElideRight, width);
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    QStringList lines;
    QString line;
    qsizetype next = 0;
    while (next < words.size() && lines.size() < max_lines - 1) {
        const QString candidate = line.isEmpty() ? words[next] : line + u' ' + words[next];
        if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
            lines << line;
            line.clear();
            continue;
        }
        line = candidate;
        ++next;
    }
    // The rest goes on the last line, shortened when it is still too wide.
    QStringList rest = words.mid(next);
    if (!line.isEmpty()) rest.prepend(line);
    if (!rest.isEmpty()) lines << rest.join(u' ');
    for (QString& each : lines) each = metrics.elidedText(each, Qt::ElideRight, width);
    return lines.join(u'\n');
}

int push_button_text_width(const QPushButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.rect = button.rect();
    const QRect contents = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    return std::max(1, contents.width());
}

void set_fitted_button_text(QPushButton* button, const QString& text) {
    if (button == nullptr) return;
    button->ensurePolished();
    const QString fitted =
        wrap_text_to_width(text, QFontMetrics(button->font()), push_button_text_width(*button), 2);
    button->setText(fitted);
    if (fitted == text) return;
    button->setAccessibleName(text);
    if (!fitted.contains(u'…')) return;
    if (button->toolTip().isEmpty()) button->setToolTip(text);
}

void let_buttons_fit_their_text(QWidget* container) {
    if (container == nullptr) return;
    for (QPushButton* button : container->findChildren<QPushButton*>()) {
        button->ensurePolished();
        button->setMinimumWidth(std::max(button->minimumWidth(), button->sizeHint().width()));
    }
}

}  // namespace nuvero::ui
