#pragma once
// Asks for the length of one delay step: five quick values that accept at once, or a custom value.

#include <QDialog>

class QSpinBox;

namespace nuvero::ui {

class DelayDialog : public QDialog {
    Q_OBJECT

public:
    explicit DelayDialog(int milliseconds = 100, QWidget* parent = nullptr);

    int milliseconds() const;

private:
    QSpinBox* spin_box_ = nullptr;
};

}  // namespace nuvero::ui
