#pragma once
// The two-line title of a deck tile: as many whole words as fit on the first line, everything else on
// the second line, elided at the right. It is wrapped again whenever its font changes (a style sheet
// sets the title's size and weight), so the measurements always match what is drawn.

#include <QLabel>
#include <QString>

class QFontMetrics;

namespace nuvero::ui {

// The wrapped text for `title` in `available_width` pixels: empty for a title without words; one line
// when everything fits on it; otherwise the first line, a line break and the elided rest. A first word
// that is too wide on its own is elided and stands alone on the first line.
QString wrap_deck_title(const QString& title, const QFontMetrics& metrics, int available_width);

class DeckTitleLabel : public QLabel {
    Q_OBJECT

public:
    explicit DeckTitleLabel(QWidget* parent = nullptr);

    void set_title(const QString& title);
    QString title() const { return title_; }
    // Never less than MIN_TITLE_WIDTH.
    void set_available_width(int width);
    int available_width() const { return available_width_; }
    // Wraps the title again with the current font.
    void rewrap();

protected:
    void changeEvent(QEvent* event) override;

private:
    QString title_;
    int available_width_;
};

}  // namespace nuvero::ui
