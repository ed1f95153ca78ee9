#include "obs/obs_settings.h"

#include "model/validation_error.h"
#include "obs/obs_client.h"
#include "obs/obs_credentials.h"
#include "store/settings.h"

using namespace Qt::StringLiterals;

namespace nuvero::obs {

namespace {

bool valid_port(qint64 port) {
    return port >= 1 && port <= 65535;
}

}  // namespace

int get_obs_port() {
    bool ok = false;
    const qint64 port = store::get_setting(OBS_PORT_SETTING, QString()).trimmed().toLongLong(&ok);
    return ok && valid_port(port) ? int(port) : OBS_DEFAULT_PORT;
}

void set_obs_port(int port) {
    if (!valid_port(port)) throw model::ValidationError(u"Porta OBS invalida"_s);
    store::set_setting(OBS_PORT_SETTING, QString::number(port));
}

std::optional<QString> get_obs_password() {
    const std::optional<QString> stored = store::get_setting(OBS_PASSWORD_SETTING);
    if (!stored) return std::nullopt;
    return unprotect_obs_password(*stored);
}

void set_obs_password(const QString& password) {
    store::set_setting(OBS_PASSWORD_SETTING, protect_obs_password(password).value_or(QString()));
}

bool has_obs_connection_config() {
    return store::get_setting(OBS_CONNECTION_CONFIGURED_SETTING, QString()) == u"1"_s ||
           !store::get_setting(OBS_PASSWORD_SETTING, QString()).isEmpty();
}

void set_obs_connection_configured(bool configured) {
    store::set_setting(OBS_CONNECTION_CONFIGURED_SETTING, configured ? u"1"_s : QString());
}

}  // namespace nuvero::obs
