#pragma once
// The OBS connection dialog: the port and password of OBS's WebSocket server, tested by connecting and
// saved only when that works. It can also read both from the OBS Studio installed for this user.
// ensure_obs_connection() stands before every OBS configuration: it tests the saved connection and asks
// again, with a note saying why, when there is none or it fails. Nothing here waits for OBS on the
// window's thread: the tests run on a worker and report back.

#include "ui/obs/obs_ui_hooks.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace nuvero::ui {

class ObsConnectionDialog : public QDialog {
    Q_OBJECT

public:
    ObsConnectionDialog(QWidget* parent, ObsUiHooks hooks, const QString& message = {});

    // Set once a connection succeeded and was saved.
    bool connected() const { return connected_; }
    // A connection test is running.
    bool testing() const { return testing_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void test_connection();
    struct SealedPassword {
        std::optional<QString> text;  // nothing when no password was typed
        QString error;                // why it could not be sealed
    };
    void finish_test(bool ok, obs::ObsErrorKind kind, int port, const SealedPassword& password);
    void read_installed_settings();

    ObsUiHooks hooks_;
    bool connected_ = false;
    bool testing_ = false;
    QSpinBox* port_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLabel* read_status_ = nullptr;
    QPushButton* connect_button_ = nullptr;
};

// Opens the dialog without blocking; `done` gets whether it was accepted after a successful connection.
ObsConnectionDialog* open_obs_connection_dialog(QWidget* parent, const ObsUiHooks& hooks,
                                                const QString& message,
                                                std::function<void(bool connected)> done);

// `done(true)` when a working connection is configured, possibly after the user fixed it in the dialog.
void ensure_obs_connection(QWidget* parent, const ObsUiHooks& hooks,
                           std::function<void(bool connected)> done);

}  // namespace nuvero::ui
