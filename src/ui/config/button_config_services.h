#pragma once
// What the button configuration dialog needs from the rest of the Studio, each replaceable: telling the
// phones, running a button, making pictures and asking the user.

#include "store/button_pictures.h"
#include "ui/config/config_prompts.h"
#include "ui/obs/obs_ui_hooks.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace nuvero::ui {

struct ButtonConfigServices {
    // Sends a fresh synchronisation to the phones after a stored change. Default: link::broadcast_sync.
    std::function<void()> broadcast;
    // Runs a button from the Studio; `confirmed` says the user confirmed its sign-out or shutdown.
    // Default: actions::execute_button with source "studio" and no result callback.
    std::function<void(qint64 button_id, bool confirmed)> execute;
    // Default: StudioButtonPictures.
    std::shared_ptr<const store::ButtonPictures> pictures;
    // Fetches the site's icon for a button just set to open `address`; `on_saved` runs after it was
    // stored. Default: schedule_favicon_fetch (a download in the background).
    std::function<void(qint64 button_id, const QString& address, std::function<void()> on_saved)>
        fetch_favicon;
    // Empty members take the real dialogs.
    ConfigPrompts prompts;
    // The OBS client and message boxes of the OBS card. Empty members: the real ones.
    ObsUiHooks obs;
};

// Every empty member of `services` filled with its default.
ButtonConfigServices with_default_services(ButtonConfigServices services);

}  // namespace nuvero::ui
