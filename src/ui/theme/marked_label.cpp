/*
 * Shows a label whose text may begin with a status emoji, painting that emoji as a shape of its
 * own instead of relying on a font glyph. The mark is recognised afresh from the text at each
 * measurement and each paint, so no copy can go stale when the text changes. Without a mark
 * everything falls through to QLabel. With one, the size methods and paintEvent share mark_size
 * and text_bounds and must take off the same margins and gap, or the painted text would not fit
 * the space the layout gave it.
 */
#include "ui/theme/marked_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

const QColor RED_MARK(u"#dc2626"_s);
const QColor GREEN_MARK(u"#16a34a"_s);
const QColor CHECK_BOX_MARK(u"#22c55e"_s);
const QColor WARNING_MARK(u"#f59e0b"_s);
const QColor MARK_INK(u"#ffffff"_s);
const QColor WARNING_INK(u"#1f2937"_s);

// Expects a square box: every proportion derives from its width. Saving and restoring the painter
// keeps the pen, brush and antialiasing set here from leaking into the text drawn afterwards.
void draw_mark(QPainter& painter, StatusMark mark, const QRectF& box) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal side = box.width();
    switch (mark) {
        case StatusMark::RedCircle:
        case StatusMark::GreenCircle:
            painter.setBrush(mark == StatusMark::RedCircle ? RED_MARK : GREEN_MARK);
            painter.drawEllipse(box);
            break;
        case StatusMark::CheckBox: {
            painter.setBrush(CHECK_BOX_MARK);
            painter.drawRoundedRect(box, side * 0.2, side * 0.2);
            QPainterPath check;
            check.moveTo(box.left() + side * 0.24, box.top() + side * 0.52);
            check.lineTo(box.left() + side * 0.43, box.top() + side * 0.70);
            check.lineTo(box.left() + side * 0.76, box.top() + side * 0.32);
            // The lower bound keeps the tick visible at small sizes: a side of 8 would give 1.12
            // and is raised to 1.5, while a side of 20 gives 2.8.
            painter.setPen(QPen(MARK_INK, std::max<qreal>(1.5, side * 0.14), Qt::SolidLine, Qt::RoundCap,
                                Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(check);
            break;
        }
        case StatusMark::Warning: {
            QPainterPath triangle;
            triangle.moveTo(box.center().x(), box.top());
            triangle.lineTo(box.right(), box.bottom());
            triangle.lineTo(box.left(), box.bottom());
            triangle.closeSubpath();
            painter.setBrush(WARNING_MARK);
            painter.drawPath(triangle);
            const qreal stroke = std::max<qreal>(1.2, side * 0.12);
            painter.setPen(QPen(WARNING_INK, stroke, Qt::SolidLine, Qt::RoundCap));
            const qreal x = box.center().x();
            painter.drawLine(QPointF(x, box.top() + side * 0.38), QPointF(x, box.top() + side * 0.66));
            // The round cap turns this single point into a dot as wide as the stroke, the foot of
            // the exclamation mark.
            painter.drawPoint(QPointF(x, box.top() + side * 0.82));
            break;
        }
        case StatusMark::None:
            break;
    }
    painter.restore();
}

}  // namespace

// Matches only at the very start, so a space before the emoji means no mark. The length counts
// UTF-16 units: 2 for a circle, 1 for the check box, and 1 or 2 for the warning sign. It may be
// null when the caller needs just the mark.
StatusMark leading_status_mark(const QString& text, qsizetype* length) {
    static const struct {
        QString glyph;
        StatusMark mark;
    } marks[] = {{u"🔴"_s, StatusMark::RedCircle},
                 {u"🟢"_s, StatusMark::GreenCircle},
                 {u"✅"_s, StatusMark::CheckBox},
                 {u"⚠"_s, StatusMark::Warning}};
    for (const auto& candidate : marks) {
        if (!text.startsWith(candidate.glyph)) continue;
        qsizetype used = candidate.glyph.size();
        if (text.size() > used && text.at(used) == QChar(0xFE0F)) ++used;  // the emoji form of ⚠
        if (length) *length = used;
        return candidate.mark;
    }
    if (length) *length = 0;
    return StatusMark::None;
}

MarkedLabel::MarkedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

int MarkedLabel::mark_size() const {
    // For a font 20 pixels high this gives 16; fonts of 10 pixels or less stay at 8.
    return std::max(8, qRound(fontMetrics().height() * 0.8));
}

QString MarkedLabel::text_after_mark(StatusMark* mark) const {
    qsizetype length = 0;
    *mark = leading_status_mark(text(), &length);
    // Works on a copy, so text() still returns the string with its emoji.
    QString rest = text().mid(length);
    while (!rest.isEmpty() && rest.front().isSpace()) rest.remove(0, 1);
    return rest;
}

QRect MarkedLabel::text_bounds(const QString& rest, int width) const {
    const int flags = int(alignment() & Qt::AlignHorizontal_Mask) | (wordWrap() ? int(Qt::TextWordWrap) : 0);
    // Room left beside the mark: a width of 200 with a mark of 16 and a space of 4 leaves 180. At
    // least 1 remains, so a very narrow label still gets a valid rectangle.
    const int room = std::max(1, width - mark_size() - fontMetrics().horizontalAdvance(u' '));
    // The height of 100000 is there so that it does not limit the text; just the width makes lines
    // wrap.
    return fontMetrics().boundingRect(QRect(0, 0, room, 100000), flags, rest);
}

int MarkedLabel::heightForWidth(int width) const {
    StatusMark mark = StatusMark::None;
    const QString rest = text_after_mark(&mark);
    if (mark == StatusMark::None || !wordWrap()) return QLabel::heightForWidth(width);
    const QMargins margins = contentsMargins();
    // The label's margin() applies to both sides, on top of the contents margins; paintEvent
    // narrows its area in the same way.
    const int inner = width - margins.left() - margins.right() - 2 * margin();
    return std::max(mark_size(), text_bounds(rest, inner).height()) + margins.top() + margins.bottom() +
           2 * margin();
}

QSize MarkedLabel::sizeHint() const {
    StatusMark mark = StatusMark::None;
    const QString rest = text_after_mark(&mark);
    // A wrapped label has no single natural height, so its hint stays with QLabel and
    // heightForWidth answers for the marked text.
    if (mark == StatusMark::None || wordWrap()) return QLabel::sizeHint();
    const QFontMetrics metrics = fontMetrics();
    const QMargins margins = contentsMargins();
    const int width = mark_size() + metrics.horizontalAdvance(u' ') + metrics.horizontalAdvance(rest);
    return QSize(width + margins.left() + margins.right() + 2 * margin(),
                 std::max(mark_size(), metrics.height()) + margins.top() + margins.bottom() + 2 * margin());
}

QSize MarkedLabel::minimumSizeHint() const {
    StatusMark mark = StatusMark::None;
    text_after_mark(&mark);
    if (mark == StatusMark::None || wordWrap()) return QLabel::minimumSizeHint();
    // An unwrapped line cannot get narrower by breaking, so its full size is also its minimum.
    return sizeHint();
}

void MarkedLabel::paintEvent(QPaintEvent* event) {
    StatusMark mark = StatusMark::None;
    const QString rest = text_after_mark(&mark);
    if (mark == StatusMark::None) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // QLabel's own painting is skipped for marked text, so a style sheet's background and border
    // have to be drawn here.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);

    const QFontMetrics metrics = fontMetrics();
    const int size = mark_size();
    const int gap = metrics.horizontalAdvance(u' ');
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const Qt::Alignment align = alignment();
    const int flags = int(align & Qt::AlignHorizontal_Mask) | (wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QRect bounds = text_bounds(rest, area.width());
    // Mark, gap and text are aligned as one block. With an area 200 wide starting at 0 and a block
    // of 16 + 4 + 80 = 100, centring gives x = 50.
    const int block_width = size + gap + bounds.width();
    const int block_height = std::max(size, bounds.height());
    int x = area.left();
    if (align & Qt::AlignHCenter) x = area.left() + (area.width() - block_width) / 2;
    // QRect::right() is the last pixel inside, one less than left plus width, hence the 1: 199 -
    // 100 + 1 = 100.
    if (align & Qt::AlignRight) x = area.right() - block_width + 1;
    int y = area.top() + (area.height() - block_height) / 2;
    if (align & Qt::AlignTop) y = area.top();
    if (align & Qt::AlignBottom) y = area.bottom() - block_height + 1;
    // A block larger than the area would start outside it when centred or aligned to the far edge.
    // Holding it at the top left keeps the mark and the first words in view and lets the end
    // overflow.
    x = std::max(x, area.left());
    y = std::max(y, area.top());

    // The mark sits on the first line, centred on it.
    draw_mark(painter, mark, QRectF(x, y + (metrics.height() - size) / 2.0, size, size));
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    // Top alignment keeps the first text line level with the mark, while the horizontal flags
    // still align shorter wrapped lines within the text's own width.
    painter.drawText(QRect(x + size + gap, y, bounds.width(), block_height), flags | int(Qt::AlignTop), rest);
}

}  // namespace nuvero::ui
