#pragma once
// A notice inside the studio screen that says why the desktop is about to ask for the keyboard (a Wayland
// desktop's portal asks before the Studio may type). It takes no focus from the window that is to receive
// the keys, and "Got it" puts it away until the desktop asks again.

#include <QFrame>

class QLabel;
class QPushButton;

namespace nuvero::ui {

class KeyboardPermissionNotice : public QFrame {
    Q_OBJECT

public:
    explicit KeyboardPermissionNotice(QWidget* parent = nullptr);

    void set_texts();
    void apply_theme();

private:
    QLabel* title_ = nullptr;
    QLabel* text_ = nullptr;
    QPushButton* dismiss_ = nullptr;
};

}  // namespace nuvero::ui
