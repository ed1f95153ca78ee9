#pragma once
// The pairing dialog: a fresh pairing code each time it opens, the Studio's address, port and that code
// in a QR code for the phone to scan, and the number of connected phones. It closes itself (accepted)
// shortly after a phone is connected. A switch shows instead the address that pairs a phone's browser
// with the same code (the remote page served by the icon server). Its texts are fixed Portuguese in both
// languages.

#include <QDialog>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <functional>

class QAbstractButton;
class QLabel;
class QTimer;

namespace nuvero::ui {

inline const QString PAIRING_QR_WAITING_TEXT = QStringLiteral("Aguardando conexão do celular...");
inline constexpr int PAIRING_STATUS_INTERVAL_MS = 500;
inline constexpr int PAIRING_CLOSE_DELAY_MS = 900;
inline constexpr int PAIRING_QR_DISPLAY_SIZE = 280;
inline constexpr int PAIRING_QR_FRAME_SIZE = 310;

// Everything the dialog takes from outside; members left empty take the Studio's own.
struct QRDialogOptions {
    // The WebSocket port the phone connects to (link::PORT unless the Studio was started on another).
    quint16 port = 0;
    // The icon HTTP server's port, where a phone's browser opens the remote (link::ICON_HTTP_PORT unless
    // the Studio was started on another).
    quint16 icon_port = 0;
    std::function<int()> connected_client_count;  // link::get_connected_client_count
    std::function<QString()> local_ip;            // shell::get_local_ip
    std::function<QString()> rotate_pair_code;    // link::rotate_pair_code (returns the new code)
    QString image_path;                           // pairing_qr.png in the generated images folder
    int status_interval_ms = PAIRING_STATUS_INTERVAL_MS;
    int close_delay_ms = PAIRING_CLOSE_DELAY_MS;
    // A server of the phone link that could not start, as a line to show instead of waiting; empty when
    // all run. Default: current_link_problem_text_in_portuguese.
    std::function<QString()> link_problem;
};

// The text the status line shows for `count` connected phones.
QString pairing_status_text(int count);

class QRDialog : public QDialog {
    Q_OBJECT

public:
    explicit QRDialog(QRDialogOptions options = {}, QWidget* parent = nullptr);
    ~QRDialog() override;

    QString host() const { return host_; }
    quint16 port() const { return options_.port; }
    QString pair_code() const { return pair_code_; }
    QByteArray payload() const { return payload_; }
    QImage qr_image() const { return qr_image_; }
    // "http://{host}:{icon port}/remote/#pair={code}" and its QR code.
    QString browser_address() const { return browser_address_; }
    QImage browser_qr_image() const { return browser_qr_image_; }
    // Which QR code is on screen: the phone app's payload (the default) or the browser address.
    bool showing_browser() const { return showing_browser_; }
    void show_browser_code(bool browser);
    QString image_path() const { return options_.image_path; }
    // Whether pairing_qr.png was written this time; the dialog shows the code either way.
    bool image_saved() const { return image_saved_; }
    bool close_scheduled() const { return close_scheduled_; }
    QString status_text() const;

public Q_SLOTS:
    void update_status();

private:
    void prepare_qr_image();
    void build_layout();
    QWidget* build_target_switch();

    QRDialogOptions options_;
    QString host_;
    QString pair_code_;
    QByteArray payload_;
    QImage qr_image_;
    QString browser_address_;
    QImage browser_qr_image_;
    bool showing_browser_ = false;
    QLabel* help_label_ = nullptr;
    QLabel* image_label_ = nullptr;
    QLabel* info_label_ = nullptr;
    QAbstractButton* app_switch_ = nullptr;
    QAbstractButton* browser_switch_ = nullptr;
    bool image_saved_ = false;
    bool close_scheduled_ = false;
    // The fewest phones seen connected since opening (-1 before the first reading): only a phone beyond
    // them is one that has just connected.
    int phones_before_ = -1;
    QLabel* status_label_ = nullptr;
    QTimer* status_timer_ = nullptr;
};

}  // namespace nuvero::ui
