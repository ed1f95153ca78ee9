#pragma once
// What the OBS dialogs need from outside, each replaceable: the client, how a message box is shown, and
// where an installed OBS keeps its server settings.

#include "obs/installed_obs_settings.h"
#include "obs/obs_client.h"
#include "obs/obs_errors.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace nuvero::ui {

struct ObsUiHooks {
    // Empty: the real client.
    obs::ObsClientFactory client_factory;
    // Empty: a window-modal message box with an OK button that does not block.
    std::function<void(QWidget* parent, const QString& title, const QString& text)> show_message;
    // Empty: the OBS Studio of the current user.
    std::function<std::optional<obs::InstalledObsSettings>()> read_installed_settings;
};

ObsUiHooks with_default_obs_hooks(ObsUiHooks hooks);

// The translation keys of the message box for a failure while connecting: title and text.
QPair<QString, QString> obs_failure_message_keys(obs::ObsErrorKind kind);

}  // namespace nuvero::ui
