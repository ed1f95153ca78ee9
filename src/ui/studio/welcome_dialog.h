#pragma once
// The first-run welcome: a short greeting that offers to open the pairing QR code.

#include <QDialog>

namespace nuvero::ui {

inline constexpr int WELCOME_DELAY_MS = 700;
inline const QString WELCOME_SHOWN_SETTING = QStringLiteral("welcome_dialog_shown");

class WelcomeDialog : public QDialog {
    Q_OBJECT

public:
    explicit WelcomeDialog(QWidget* parent = nullptr);

    // The user chose "Abrir QR Code"; false until then.
    bool open_qr_requested() const { return open_qr_requested_; }

private:
    bool open_qr_requested_ = false;
};

}  // namespace nuvero::ui
