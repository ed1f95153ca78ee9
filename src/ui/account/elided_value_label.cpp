/*
 * Cuts the shown text afresh from full_text_ on each change of text or size, so a label that grows
 * again gets its hidden letters back.
 */
#include "ui/account/elided_value_label.h"

#include <QFontMetrics>
#include <QResizeEvent>

namespace nuvero::ui {

ElidedValueLabel::ElidedValueLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    set_full_text(text);
}

void ElidedValueLabel::set_full_text(const QString& text) {
    full_text_ = text;
    setToolTip(text);
    setAccessibleName(text);
    elide();
}

QSize ElidedValueLabel::minimumSizeHint() const {
    // May shrink below its text: the ellipsis takes over.
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedValueLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedValueLabel::elide() {
    // Width 100 leaves 98 pixels for the text; below 2 the limit is 0, never negative.
    setText(fontMetrics().elidedText(full_text_, Qt::ElideRight, qMax(0, width() - 2)));
}

}  // namespace nuvero::ui
