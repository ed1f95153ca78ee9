#include "ui/obs/obs_connection_dialog.h"

#include "obs/obs_credentials.h"
#include "obs/obs_job.h"
#include "obs/obs_settings.h"
#include "shell/logging.h"
#include "store/settings.h"
#include "ui/i18n/translate.h"
#include "ui/theme/app_icon.h"
#include "ui/theme/styles.h"
#include "ui/theme/title_bar.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

QLabel* muted_label(const QString& text, const QString& object_name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(object_name);
    label->setWordWrap(true);
    label->setStyleSheet(styles::dialog_muted_text(13));
    return label;
}

QString note_for(obs::ObsErrorKind kind) {
    switch (kind) {
        case obs::ObsErrorKind::Authentication:
            return t(u"obs.saved_password_rejected"_s);
        case obs::ObsErrorKind::IncompatibleProtocol:
            return t(u"obs.error.incompatible_help"_s);
        case obs::ObsErrorKind::NotFound:
            return t(u"obs.error.not_accessible_help"_s);
        default:
            return t(u"obs.error.generic_help"_s);
    }
}

}  // namespace

ObsConnectionDialog::ObsConnectionDialog(QWidget* parent, ObsUiHooks hooks, const QString& message)
    : QDialog(parent), hooks_(with_default_obs_hooks(std::move(hooks))) {
    setObjectName(u"obsConnectionDialog"_s);
    setModal(true);
    setWindowTitle(t(u"obs.connect_title"_s));
    apply_app_icon(this);
    resize(460, 430);
    setStyleSheet(styles::dialog());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(12);
    auto* title = new QLabel(t(u"obs.connect_title"_s), this);
    title->setObjectName(u"obsConnectTitle"_s);
    title->setStyleSheet(styles::dialog_title(22));
    layout->addWidget(title);
    if (!message.isEmpty()) layout->addWidget(muted_label(message, u"obsConnectNote"_s, this));
    layout->addWidget(muted_label(t(u"obs.connection_steps"_s), u"obsConnectSteps"_s, this));

    auto* form = new QFormLayout();
    port_ = new QSpinBox(this);
    port_->setObjectName(u"obsPortField"_s);
    port_->setRange(1, 65535);
    port_->setValue(obs::get_obs_port());
    port_->setAccessibleName(t(u"obs.port"_s));
    form->addRow(t(u"obs.port"_s), port_);
    password_ = new QLineEdit(this);
    password_->setObjectName(u"obsPasswordField"_s);
    password_->setEchoMode(QLineEdit::Password);
    password_->setPlaceholderText(t(u"obs.password_placeholder"_s));
    password_->setAccessibleName(t(u"obs.password"_s));
    form->addRow(t(u"obs.password"_s), password_);
    layout->addLayout(form);

    auto* read_installed = new QPushButton(t(u"obs.read_installed"_s), this);
    read_installed->setObjectName(u"obsReadInstalledButton"_s);
    read_installed->setAutoDefault(false);
    layout->addWidget(read_installed, 0, Qt::AlignLeft);
    read_status_ = muted_label(QString(), u"obsReadInstalledStatus"_s, this);
    read_status_->hide();
    layout->addWidget(read_status_);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new QPushButton(t(u"common.cancel"_s), this);
    cancel->setObjectName(u"obsCancelButton"_s);
    cancel->setAutoDefault(false);
    connect_button_ = new QPushButton(t(u"obs.connect_button"_s), this);
    connect_button_->setObjectName(u"obsConnectButton"_s);
    connect_button_->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(connect_button_);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(connect_button_, &QPushButton::clicked, this, &ObsConnectionDialog::test_connection);
    connect(read_installed, &QPushButton::clicked, this, &ObsConnectionDialog::read_installed_settings);
}

void ObsConnectionDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    apply_dark_title_bar(this);
}

void ObsConnectionDialog::test_connection() {
    if (testing_) return;
    testing_ = true;
    connect_button_->setEnabled(false);
    const int port = port_->value();
    const QString typed = password_->text();
    obs::ObsClientOptions options;
    options.port = port;
    // An empty field tests the saved password.
    if (!typed.isEmpty()) options.password = typed;
    // The typed password is sealed on the worker too: the Secret Service may take a moment to answer.
    obs::run_obs_job<SealedPassword>(
        this, hooks_.client_factory, options,
        [typed](obs::ObsClient&) {
            SealedPassword sealed;
            if (typed.isEmpty()) return sealed;
            try {
                sealed.text = obs::protect_obs_password(typed);
            } catch (const obs::ObsCredentialError& error) {
                sealed.error = error.message();
            }
            return sealed;
        },
        [this, port](obs::ObsOutcome<SealedPassword> outcome) {
            finish_test(outcome.ok(), outcome.failure.kind, port, outcome.value.value_or(SealedPassword{}));
        });
}

void ObsConnectionDialog::finish_test(bool ok, obs::ObsErrorKind kind, int port,
                                      const SealedPassword& password) {
    testing_ = false;
    connect_button_->setEnabled(true);
    if (!ok) {
        const auto keys = obs_failure_message_keys(kind);
        hooks_.show_message(this, t(keys.first), t(keys.second));
        return;
    }
    try {
        obs::set_obs_port(port);
        if (!password.error.isEmpty()) {
            hooks_.show_message(this, t(u"obs.error.generic"_s), password.error);
            return;
        }
        if (password.text) store::set_setting(obs::OBS_PASSWORD_SETTING, *password.text);
        obs::set_obs_connection_configured(true);
    } catch (const std::exception& error) {
        shell::print_line(u"[OBS] SAVE_CONNECTION_ERROR="_s + QString::fromUtf8(error.what()));
        hooks_.show_message(this, t(u"obs.error.generic"_s), t(u"obs.error.generic_help"_s));
        return;
    }
    connected_ = true;
    accept();
}

void ObsConnectionDialog::read_installed_settings() {
    const std::optional<obs::InstalledObsSettings> settings = hooks_.read_installed_settings();
    read_status_->show();
    if (!settings) {
        read_status_->setText(t(u"obs.read_installed.none"_s));
        return;
    }
    port_->setValue(settings->port);
    password_->setText(settings->password);
    read_status_->setText(
        t(settings->server_enabled ? u"obs.read_installed.done"_s : u"obs.read_installed.disabled"_s));
}

ObsConnectionDialog* open_obs_connection_dialog(QWidget* parent, const ObsUiHooks& hooks,
                                                const QString& message,
                                                std::function<void(bool connected)> done) {
    auto* dialog = new ObsConnectionDialog(parent, hooks, message);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, done = std::move(done)](int) {
        if (done) done(dialog->connected());
    });
    dialog->open();
    return dialog;
}

void ensure_obs_connection(QWidget* parent, const ObsUiHooks& hooks,
                           std::function<void(bool connected)> done) {
    const ObsUiHooks filled = with_default_obs_hooks(hooks);
    bool configured = false;
    try {
        configured = obs::has_obs_connection_config();
    } catch (...) {
    }
    if (!configured) {
        open_obs_connection_dialog(parent, filled, {}, std::move(done));
        return;
    }
    QObject* context = parent ? static_cast<QObject*>(parent) : static_cast<QObject*>(qApp);
    QPointer<QWidget> owner(parent);
    obs::run_obs_job<bool>(
        context, filled.client_factory, {}, [](obs::ObsClient&) { return true; },
        [owner, filled, done = std::move(done)](obs::ObsOutcome<bool> outcome) mutable {
            if (outcome.ok()) {
                if (done) done(true);
                return;
            }
            open_obs_connection_dialog(owner, filled, note_for(outcome.failure.kind), std::move(done));
        });
}

}  // namespace nuvero::ui
