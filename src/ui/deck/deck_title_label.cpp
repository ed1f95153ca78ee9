/*
 * Breaks a tile's title into at most two lines by measuring it with the label's font, and shows
 * the result. The label keeps the unbroken title, so a new title, width or font wraps from the
 * full text and not from an already elided one.
 */
#include "ui/deck/deck_title_label.h"

#include "ui/deck/deck_constants.h"

#include <QEvent>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

QString wrap_deck_title(const QString& title, const QFontMetrics& metrics, int available_width) {
    static const QRegularExpression white_space(u"\\s+"_s);
    // Line breaks and repeated spaces inside the title count as plain separators, so they can't
    // add a third line.
    const QStringList words = title.split(white_space, Qt::SkipEmptyParts);
    if (words.isEmpty()) return {};

    QString first_line;
    qsizetype used = 0;
    // Takes words while they fit: if "Open Project" fits but "Open Project Folder" doesn't, used
    // stops at 2 and "Folder" goes to the second line.
    while (used < words.size()) {
        const QString candidate = first_line.isEmpty() ? words[used] : first_line + u' ' + words[used];
        if (metrics.horizontalAdvance(candidate) <= available_width) {
            first_line = candidate;
            ++used;
            continue;
        }
        if (first_line.isEmpty()) {
            first_line = metrics.elidedText(words[used], Qt::ElideRight, available_width);
            ++used;
        }
        break;
    }

    const QString rest = words.mid(used).join(u' ');
    if (rest.isEmpty()) return first_line;
    return first_line + u'\n' + metrics.elidedText(rest, Qt::ElideRight, available_width);
}

DeckTitleLabel::DeckTitleLabel(QWidget* parent) : QLabel(parent), available_width_(ICON_REGION_WIDTH) {
    setObjectName(u"DeckButtonTitle"_s);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The text brings its own line break; wrapping by QLabel could add more lines than the fixed
    // height holds.
    setWordWrap(false);
    setFixedHeight(TITLE_REGION_HEIGHT);
}

void DeckTitleLabel::set_title(const QString& title) {
    title_ = title;
    rewrap();
}

void DeckTitleLabel::set_available_width(int width) {
    available_width_ = std::max(width, MIN_TITLE_WIDTH);
    rewrap();
}

void DeckTitleLabel::rewrap() {
    ensurePolished();  // a pending style sheet decides the font the text is measured with
    setText(wrap_deck_title(title_, fontMetrics(), available_width_));
}

void DeckTitleLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // Sets the text directly instead of through rewrap, whose ensurePolished can itself cause this
    // event.
    if (event->type() == QEvent::FontChange)
        setText(wrap_deck_title(title_, fontMetrics(), available_width_));
}

}  // namespace nuvero::ui
