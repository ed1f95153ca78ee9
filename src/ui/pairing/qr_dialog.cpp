#include "ui/pairing/qr_dialog.h"

#include "icons/generated_assets.h"
#include "link/phone_link.h"
#include "link/websocket_constants.h"
#include "shell/local_address.h"
#include "shell/logging.h"
#include "shell/paths.h"
#include "ui/pairing/pairing_payload.h"
#include "ui/pairing/qr_image.h"
#include "ui/theme/app_icon.h"
#include "ui/theme/styles.h"
#include "ui/theme/title_bar.h"

#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace nuvero::ui {

using namespace Qt::StringLiterals;

namespace {

const QString DIALOG_TITLE = u"Conectar celular"_s;
const QString SCAN_HELP = u"Abra o aplicativo no celular e escaneie este QR Code."_s;
const QString SAME_NETWORK_HELP = u"O celular precisa estar na mesma rede Wi-Fi do PC."_s;
constexpr int LAYOUT_SPACING = 16;
constexpr int DIALOG_WIDTH = 420;
constexpr int DIALOG_HEIGHT = 540;

QRDialogOptions with_defaults(QRDialogOptions options) {
    if (options.port == 0) options.port = link::PORT;
    if (!options.connected_client_count)
        options.connected_client_count = [] { return link::get_connected_client_count(); };
    if (!options.local_ip) options.local_ip = [] { return shell::get_local_ip(); };
    if (!options.rotate_pair_code) options.rotate_pair_code = [] { return link::rotate_pair_code(); };
    return options;
}

void log_image_error(const QString& reason) {
    shell::print_line(u"[PAIRING_QR] IMAGE_SAVE_ERROR="_s + reason);
}

QLabel* make_label(const QString& text, const QString& style, const QString& object_name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(object_name);
    label->setStyleSheet(style);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

}  // namespace

QString pairing_status_text(int count) {
    if (count <= 0) return PAIRING_QR_WAITING_TEXT;
    if (count == 1) return u"✅ 1 celular conectado"_s;
    return u"✅ %1 celulares conectados"_s.arg(count);
}

QRDialog::QRDialog(QRDialogOptions options, QWidget* parent)
    : QDialog(parent), options_(with_defaults(std::move(options))) {
    setObjectName(u"PairingQrDialog"_s);
    setWindowTitle(DIALOG_TITLE);
    apply_app_icon(this);
    resize(DIALOG_WIDTH, DIALOG_HEIGHT);

    // The address is found once: the QR code and the text below it must agree for the dialog's life.
    host_ = options_.local_ip();
    // From here on only this code pairs a new phone; phones holding a token are not affected.
    pair_code_ = options_.rotate_pair_code();
    payload_ = pairing_payload(host_, options_.port, pair_code_);
    prepare_qr_image();
    build_layout();

    setStyleSheet(styles::dialog());
    status_timer_ = new QTimer(this);
    status_timer_->setInterval(options_.status_interval_ms);
    connect(status_timer_, &QTimer::timeout, this, &QRDialog::update_status);
    status_timer_->start();
    update_status();
    apply_dark_title_bar_when_shown(this);
}

QRDialog::~QRDialog() = default;

void QRDialog::prepare_qr_image() {
    qr_image_ = render_qr_code(payload_);
    if (qr_image_.isNull()) {
        log_image_error(u"encode_failed"_s);
        return;
    }
    // The file is a convenience copy; the dialog shows the picture from memory whatever happens to it.
    try {
        shell::prepare_directories();
        if (options_.image_path.isEmpty()) {
            options_.image_path = QDir(shell::generated_assets_folder()).filePath(icons::PAIRING_QR_FILENAME);
        }
        QString error;
        image_saved_ = write_private_png(qr_image_, options_.image_path, error);
        if (!image_saved_) log_image_error(error);
    } catch (const std::exception& error) {
        log_image_error(QString::fromUtf8(error.what()));
    } catch (...) {
        log_image_error(u"unknown"_s);
    }
}

void QRDialog::build_layout() {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(LAYOUT_SPACING);

    layout->addWidget(make_label(DIALOG_TITLE, styles::dialog_title(24), u"PairingQrTitle"_s, this));
    layout->addWidget(make_label(SCAN_HELP, styles::dialog_text(14), u"PairingQrHelp"_s, this));

    auto* image_label = new QLabel(this);
    image_label->setObjectName(u"PairingQrImage"_s);
    image_label->setFixedSize(PAIRING_QR_FRAME_SIZE, PAIRING_QR_FRAME_SIZE);
    image_label->setAlignment(Qt::AlignCenter);
    image_label->setStyleSheet(styles::qr_code_frame());
    if (!qr_image_.isNull()) {
        image_label->setPixmap(QPixmap::fromImage(qr_image_).scaled(
            PAIRING_QR_DISPLAY_SIZE, PAIRING_QR_DISPLAY_SIZE, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    layout->addWidget(image_label, 0, Qt::AlignHCenter);

    status_label_ =
        make_label(PAIRING_QR_WAITING_TEXT, styles::dialog_accent_text(14), u"PairingQrStatus"_s, this);
    layout->addWidget(status_label_);

    const QString server_info =
        QStringList{u"Servidor local:"_s, u"ws://%1:%2"_s.arg(host_).arg(options_.port), QString(),
                    SAME_NETWORK_HELP}
            .join(u'\n');
    layout->addWidget(make_label(server_info, styles::dialog_muted_text(13), u"PairingQrServerInfo"_s, this));
}

QString QRDialog::status_text() const {
    return status_label_->text();
}

void QRDialog::update_status() {
    int count = 0;
    try {
        count = options_.connected_client_count();
    } catch (...) {
        count = 0;  // an unreadable count reads as "nobody yet"
    }
    status_label_->setText(pairing_status_text(count));
    if (count > 0 && !close_scheduled_) {
        close_scheduled_ = true;
        QTimer::singleShot(options_.close_delay_ms, this, &QDialog::accept);
    }
}

}  // namespace nuvero::ui
