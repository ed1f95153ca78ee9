#pragma once
// The button as the deck shows it: its picture (or text icon) and its name, in the deck's colours.

#include <QFrame>
#include <QString>

#include <optional>

class QLabel;

namespace nuvero::ui {

// Side of the picture in the preview.
inline constexpr int PREVIEW_ICON_SIZE = 64;

class ButtonPreview : public QFrame {
    Q_OBJECT

public:
    explicit ButtonPreview(QWidget* parent = nullptr);

    // A configured button shows its icon value; an empty one shows "+".
    void set_icon(const std::optional<QString>& icon_value, bool configured);
    void set_name(const QString& name);

private:
    QLabel* icon_;
    QLabel* name_;
};

}  // namespace nuvero::ui
