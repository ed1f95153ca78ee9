/*
 * Builds the modal about dialog in one pass in the constructor: app name, version and contact
 * lines, then a checkbox row for usage statistics and a close button. Reading and writing the
 * setting goes through three callables, which are filled with the application's own functions
 * where the caller left them empty. The checkbox takes its state from them first and is connected
 * afterwards, so later toggles are what gets stored. A click on the separate text label is caught
 * by the event filter and turned into the same toggle, so both routes end in one handler.
 */
#include "ui/settings/about_dialog.h"

#include "shell/app_info.h"
#include "shell/logging.h"
#include "ui/i18n/translate.h"
#include "ui/theme/app_icon.h"
#include "ui/theme/styles.h"
#include "ui/theme/title_bar.h"
#include "updates/usage_analytics.h"
#include "updates/usage_preference.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace nuvero::ui {

using namespace Qt::StringLiterals;

namespace {

constexpr int ABOUT_WIDTH = 390;
constexpr int ABOUT_HEIGHT = 330;
constexpr int ABOUT_SPACING = 10;
constexpr int PRIVACY_GAP = 6;
constexpr int ROW_SPACING = 8;
constexpr int COLUMN_SPACING = 2;

// Fills each empty member on its own, so a caller can replace one function and keep the other two.
// Afterwards all three can be called, which is why the constructor uses them without checking.
AboutDialogServices with_defaults(AboutDialogServices services) {
    if (!services.disabled_by_env) services.disabled_by_env = &updates::is_usage_analytics_disabled_by_env;
    if (!services.enabled) services.enabled = &updates::is_usage_analytics_enabled;
    // Wrapped in a lambda because the member takes a single bool, and a plain function pointer
    // would not carry default arguments along.
    if (!services.set_enabled)
        services.set_enabled = [](bool value) { updates::set_usage_analytics_enabled(value); };
    return services;
}

}  // namespace

AboutDialog::AboutDialog(QWidget* parent, AboutDialogServices services)
    : QDialog(parent), services_(with_defaults(std::move(services))) {
    setObjectName(u"AboutDialog"_s);
    setWindowTitle(t(u"about.title"_s));
    apply_app_icon(this);
    setModal(true);
    setFixedSize(ABOUT_WIDTH, ABOUT_HEIGHT);
    setStyleSheet(styles::dialog());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 22, 22, 18);
    layout->setSpacing(ABOUT_SPACING);

    auto* title = new QLabel(shell::APP_NAME, this);
    title->setObjectName(u"AboutTitle"_s);
    title->setStyleSheet(styles::dialog_title(22));
    layout->addWidget(title);

    auto* details = new QLabel(t(u"about.version"_s, {{u"version"_s, shell::STUDIO_VERSION}}) + u'\n' +
                                   shell::VENDOR_WEB_ADDRESS + u'\n' + shell::VENDOR_CONTACT_EMAIL,
                               this);
    details->setObjectName(u"AboutDetails"_s);
    details->setWordWrap(true);
    // Lets the user select the version and contact lines in order to copy them.
    details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    details->setStyleSheet(styles::dialog_text(14));
    layout->addWidget(details);

    layout->addSpacing(PRIVACY_GAP);
    privacy_title_ = new QLabel(t(u"privacy.title"_s), this);
    privacy_title_->setObjectName(u"AboutPrivacyTitle"_s);
    privacy_title_->setStyleSheet(styles::dialog_title(16));
    layout->addWidget(privacy_title_);

    privacy_row_ = new QWidget(this);
    privacy_row_->setObjectName(u"AboutPrivacyRow"_s);
    privacy_row_->setStyleSheet(u"background: transparent;"_s);
    auto* row = new QHBoxLayout(privacy_row_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ROW_SPACING);
    checkbox_ = new QCheckBox(privacy_row_);
    checkbox_->setObjectName(u"AboutAnalyticsCheckBox"_s);
    checkbox_->setStyleSheet(styles::side_panel_checkbox());
    checkbox_->setAccessibleName(t(u"privacy.analytics.label"_s));
    checkbox_->setAccessibleDescription(t(u"privacy.analytics.help"_s));
    // Top alignment keeps the box beside the label's line when the help text below wraps and makes
    // the row taller.
    row->addWidget(checkbox_, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout();
    column->setSpacing(COLUMN_SPACING);
    label_ = new QLabel(t(u"privacy.analytics.label"_s), privacy_row_);
    label_->setObjectName(u"AboutAnalyticsLabel"_s);
    label_->setStyleSheet(styles::side_panel_privacy_label());
    // A buddy gives assistive tools and mnemonics the link to the checkbox, but a mouse click on a
    // QLabel does not toggle its buddy; the event filter installed next does that.
    label_->setBuddy(checkbox_);
    label_->installEventFilter(this);
    column->addWidget(label_);
    help_ = new QLabel(t(u"privacy.analytics.help"_s), privacy_row_);
    help_->setObjectName(u"AboutAnalyticsHelp"_s);
    help_->setWordWrap(true);
    help_->setStyleSheet(styles::side_panel_helper_label());
    column->addWidget(help_);
    row->addLayout(column, 1);
    layout->addWidget(privacy_row_);

    // Takes up the spare height of the fixed-size window, so the close button stays at the bottom
    // even when the privacy section is hidden.
    layout->addStretch(1);
    auto* close_button = new QPushButton(t(u"common.close"_s), this);
    close_button->setObjectName(u"AboutCloseButton"_s);
    close_button->setDefault(true);
    connect(close_button, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close_button);

    // In this branch the stored setting is not read and the checkbox stays unchecked inside its
    // hidden row.
    if (services_.disabled_by_env()) {
        // Switched off for good: nothing to choose here.
        privacy_title_->hide();
        privacy_row_->hide();
    } else {
        checkbox_->setCursor(Qt::PointingHandCursor);
        label_->setCursor(Qt::PointingHandCursor);
        checkbox_->setChecked(services_.enabled());
    }
    // Connected after the state is set, so opening the dialog writes nothing.
    connect(checkbox_, &QCheckBox::toggled, this, [this](bool checked) {
        // Qt does not support exceptions leaving a slot, so a failed save ends here as a log line.
        try {
            services_.set_enabled(checked);
        } catch (const std::exception& error) {
            shell::print_line(u"[ABOUT] ANALYTICS_SAVE_ERROR=%1"_s.arg(QString::fromUtf8(error.what())));
        }
    });

    apply_dark_title_bar_when_shown(this);
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    // The event type is tested before the cast, which is valid just for mouse events. The enabled
    // test is needed because toggle() also works on a disabled checkbox. Returning true ends the
    // handling of this release; other events go on to QDialog.
    if (watched == label_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && checkbox_->isEnabled()) {
        checkbox_->toggle();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace nuvero::ui
