#include "ui/pairing/qr_dialog.h"

#include "icons/generated_assets.h"
#include "link/icon_files.h"
#include "link/phone_link.h"
#include "link/remote_files.h"
#include "link/websocket_constants.h"
#include "shell/local_address.h"
#include "shell/logging.h"
#include "shell/paths.h"
#include "ui/pairing/pairing_payload.h"
#include "ui/pairing/qr_image.h"
#include "ui/studio/link_problem.h"
#include "ui/theme/app_icon.h"
#include "ui/theme/marked_label.h"
#include "ui/theme/styles.h"
#include "ui/theme/title_bar.h"

#include <QButtonGroup>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace nuvero::ui {

using namespace Qt::StringLiterals;

namespace {

const QString DIALOG_TITLE = u"Conectar celular"_s;
const QString SCAN_HELP = u"Abra o aplicativo no celular e escaneie este QR Code."_s;
const QString SAME_NETWORK_HELP = u"O celular precisa estar na mesma rede Wi-Fi do PC."_s;
const QString BROWSER_SCAN_HELP =
    u"Escaneie este QR Code com a câmera do celular e abra o endereço no navegador."_s;
const QString APP_SWITCH_TEXT = u"Aplicativo"_s;
const QString BROWSER_SWITCH_TEXT = u"Navegador"_s;
constexpr int LAYOUT_SPACING = 16;
constexpr int DIALOG_WIDTH = 420;
// 540 plus the row of the app / browser switch, so no text is squeezed.
constexpr int DIALOG_HEIGHT = 600;
constexpr int SWITCH_BUTTON_MIN_WIDTH = 130;

QRDialogOptions with_defaults(QRDialogOptions options) {
    if (options.port == 0) options.port = link::PORT;
    if (options.icon_port == 0) options.icon_port = link::ICON_HTTP_PORT;
    if (!options.connected_client_count)
        options.connected_client_count = [] { return link::get_connected_client_count(); };
    if (!options.local_ip) options.local_ip = [] { return shell::get_local_ip(); };
    if (!options.rotate_pair_code) options.rotate_pair_code = [] { return link::rotate_pair_code(); };
    if (!options.link_problem) options.link_problem = &current_link_problem_text_in_portuguese;
    return options;
}

void log_image_error(const QString& reason) {
    shell::print_line(u"[PAIRING_QR] IMAGE_SAVE_ERROR="_s + reason);
}

template <typename Label = QLabel>
Label* make_label(const QString& text, const QString& style, const QString& object_name, QWidget* parent) {
    auto* label = new Label(text, parent);
    label->setObjectName(object_name);
    label->setStyleSheet(style);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// Zero and negative counts share the waiting text; 3 gives "✅ 3 celulares conectados".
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
    browser_address_ = link::remote_pairing_address(host_, options_.icon_port, pair_code_);
    prepare_qr_image();
    // Shown from memory only: the saved picture stays the phone app's.
    browser_qr_image_ = render_qr_code(browser_address_.toUtf8());
    build_layout();
    show_browser_code(false);

    setStyleSheet(styles::dialog());
    status_timer_ = new QTimer(this);
    status_timer_->setInterval(options_.status_interval_ms);
    connect(status_timer_, &QTimer::timeout, this, &QRDialog::update_status);
    status_timer_->start();
    update_status();
    apply_dark_title_bar_when_shown(this);
}

QRDialog::~QRDialog() = default;

// Renders first, then saves. A failed render leaves a null picture, which the layout checks for,
// and skips the file; a failed save is only logged and leaves image_saved_ false.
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
            // Stored back into the options so that image_path() reports the path really used.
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
    help_label_ = make_label(SCAN_HELP, styles::dialog_text(14), u"PairingQrHelp"_s, this);
    layout->addWidget(help_label_);
    layout->addWidget(build_target_switch(), 0, Qt::AlignHCenter);

    image_label_ = new QLabel(this);
    image_label_->setObjectName(u"PairingQrImage"_s);
    image_label_->setFixedSize(PAIRING_QR_FRAME_SIZE, PAIRING_QR_FRAME_SIZE);
    image_label_->setAlignment(Qt::AlignCenter);
    image_label_->setStyleSheet(styles::qr_code_frame());
    layout->addWidget(image_label_, 0, Qt::AlignHCenter);

    // Its ✅ is drawn, so it shows in colour without an emoji font.
    status_label_ = make_label<MarkedLabel>(PAIRING_QR_WAITING_TEXT, styles::dialog_accent_text(14),
                                            u"PairingQrStatus"_s, this);
    layout->addWidget(status_label_);

    info_label_ = make_label(QString(), styles::dialog_muted_text(13), u"PairingQrServerInfo"_s, this);
    layout->addWidget(info_label_);
}

QWidget* QRDialog::build_target_switch() {
    auto* row = new QWidget(this);
    row->setObjectName(u"PairingQrTarget"_s);
    auto* row_layout = new QHBoxLayout(row);
    row_layout->setContentsMargins(0, 0, 0, 0);
    auto* group = new QButtonGroup(row);
    const auto add = [&](const QString& text, const QString& object_name, const QString& accessible_name) {
        auto* button = new QPushButton(text, row);
        button->setObjectName(object_name);
        button->setAccessibleName(accessible_name);
        button->setCheckable(true);
        // Wide enough for the bold text of the chosen side.
        button->setMinimumWidth(SWITCH_BUTTON_MIN_WIDTH);
        button->setCursor(Qt::PointingHandCursor);
        group->addButton(button);
        row_layout->addWidget(button);
        return button;
    };
    app_switch_ = add(APP_SWITCH_TEXT, u"PairingQrAppSwitch"_s, u"QR Code para o aplicativo do celular"_s);
    browser_switch_ =
        add(BROWSER_SWITCH_TEXT, u"PairingQrBrowserSwitch"_s, u"QR Code para o navegador do celular"_s);
    connect(browser_switch_, &QAbstractButton::toggled, this, &QRDialog::show_browser_code);
    return row;
}

void QRDialog::show_browser_code(bool browser) {
    showing_browser_ = browser;
    app_switch_->setChecked(!browser);
    browser_switch_->setChecked(browser);
    app_switch_->setStyleSheet(styles::tab_button(!browser));
    browser_switch_->setStyleSheet(styles::tab_button(browser));
    help_label_->setText(browser ? BROWSER_SCAN_HELP : SCAN_HELP);

    const QImage& image = browser ? browser_qr_image_ : qr_image_;
    if (image.isNull()) {
        image_label_->clear();
    } else {
        image_label_->setPixmap(QPixmap::fromImage(image).scaled(
            PAIRING_QR_DISPLAY_SIZE, PAIRING_QR_DISPLAY_SIZE, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    image_label_->setAccessibleName(browser ? u"QR Code para o navegador"_s : u"QR Code para o aplicativo"_s);

    // The browser's address is shown without the code: reading it aloud must not give the code away.
    const QString address = browser ? u"http://%1:%2/remote/"_s.arg(host_).arg(options_.icon_port)
                                    : u"ws://%1:%2"_s.arg(host_).arg(options_.port);
    info_label_->setText(QStringList{browser ? u"Endereço no navegador:"_s : u"Servidor local:"_s, address,
                                     QString(), SAME_NETWORK_HELP}
                             .join(u'\n'));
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
    QString problem;
    try {
        if (count == 0) problem = options_.link_problem();
    } catch (...) {
        problem.clear();
    }
    // No phone can arrive while the port is taken: say so instead of waiting.
    status_label_->setText(problem.isEmpty() ? pairing_status_text(count) : problem);
    // Phones connected before the dialog opened do not close it: the user may be pairing another one.
    if (phones_before_ < 0 || count < phones_before_) phones_before_ = count;
    if (count > phones_before_ && !close_scheduled_) {
        close_scheduled_ = true;
        QTimer::singleShot(options_.close_delay_ms, this, &QDialog::accept);
    }
}

}  // namespace nuvero::ui
