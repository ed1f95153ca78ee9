#pragma once
// One card per panel template, side by side; a card's button chooses that template. The dialog only
// reports the choice; the tab bar makes the panel.

#include <QDialog>
#include <QString>

#include <optional>

namespace nuvero::ui {

class PanelTemplatesDialog : public QDialog {
    Q_OBJECT

public:
    explicit PanelTemplatesDialog(QWidget* parent = nullptr);

    // The chosen card's template id; nothing until a card's button is clicked.
    const std::optional<QString>& selected_template_id() const { return selected_template_id_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::optional<QString> selected_template_id_;
};

}  // namespace nuvero::ui
