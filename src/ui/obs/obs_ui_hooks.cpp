#include "ui/obs/obs_ui_hooks.h"

#include "ui/theme/styles.h"
#include "ui/theme/title_bar.h"

#include <QMessageBox>
#include <QPair>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

void show_message_box(QWidget* parent, const QString& title, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box->setObjectName(u"obsMessageBox"_s);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setStyleSheet(styles::dialog());
    box->open();
    apply_dark_title_bar(box);
}

}  // namespace

ObsUiHooks with_default_obs_hooks(ObsUiHooks hooks) {
    hooks.client_factory = obs::obs_client_factory_or_default(std::move(hooks.client_factory));
    if (!hooks.show_message) hooks.show_message = &show_message_box;
    if (!hooks.read_installed_settings) {
        hooks.read_installed_settings = [] { return obs::read_installed_obs_settings(); };
    }
    return hooks;
}

QPair<QString, QString> obs_failure_message_keys(obs::ObsErrorKind kind) {
    switch (kind) {
        case obs::ObsErrorKind::NotFound:
            return {u"obs.error.not_found"_s, u"obs.error.not_found_help"_s};
        case obs::ObsErrorKind::Authentication:
            return {u"obs.error.authentication"_s, u"obs.error.authentication_help"_s};
        case obs::ObsErrorKind::IncompatibleProtocol:
            return {u"obs.error.incompatible"_s, u"obs.error.incompatible_help"_s};
        default:
            return {u"obs.error.generic"_s, u"obs.error.generic_help"_s};
    }
}

}  // namespace nuvero::ui
