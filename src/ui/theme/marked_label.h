#pragma once
// A label whose text may begin with a status mark (🔴 🟢 ✅ ⚠). The mark is drawn as a small coloured
// shape instead of a glyph, so it shows in colour whatever fonts the machine has; text() keeps the mark,
// so what is read out and compared stays the whole text.

#include <QLabel>

namespace nuvero::ui {

enum class StatusMark { None, RedCircle, GreenCircle, CheckBox, Warning };

// The mark `text` begins with and how many characters it takes (variation selector included).
StatusMark leading_status_mark(const QString& text, qsizetype* length = nullptr);

class MarkedLabel : public QLabel {
    Q_OBJECT

public:
    explicit MarkedLabel(const QString& text = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int mark_size() const;
    // The rectangle the text after the mark needs when the label's contents are `width` wide.
    QRect text_bounds(const QString& rest, int width) const;
    QString text_after_mark(StatusMark* mark) const;
};

}  // namespace nuvero::ui
