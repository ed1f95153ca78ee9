#pragma once
// A label that keeps its whole text, shows it cut with an ellipsis to fit, and the whole text as tooltip.

#include <QLabel>

namespace nuvero::ui {

class ElidedValueLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedValueLabel(const QString& text, QWidget* parent = nullptr);
    void set_full_text(const QString& text);
    const QString& full_text() const { return full_text_; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();
    QString full_text_;
};

}  // namespace nuvero::ui
