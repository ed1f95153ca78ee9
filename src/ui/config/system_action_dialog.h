#pragma once
// Chooses one system action: lock, sign out or shut down. A click on an option chooses it and accepts.

#include <QDialog>
#include <QString>

#include <optional>

namespace nuvero::ui {

class SystemActionDialog : public QDialog {
    Q_OBJECT

public:
    explicit SystemActionDialog(QWidget* parent = nullptr);

    // "lock", "logoff" or "shutdown" once chosen; nothing before, and after a cancel.
    std::optional<QString> selected_action() const { return selected_action_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void choose(const QString& action);

    std::optional<QString> selected_action_;
};

}  // namespace nuvero::ui
