/*
 * Completes a caller's set of services before use: a member that is already set stays as it is, an
 * empty one gets the real implementation, and the nested prompts and OBS hooks go through their
 * own helpers, which fill their empty members.
 */
#include "ui/config/button_config_services.h"

#include "actions/executor.h"
#include "link/phone_link.h"
#include "ui/config/favicon_fetch.h"
#include "ui/config/studio_button_pictures.h"

using namespace Qt::StringLiterals;

namespace nuvero::ui {

ButtonConfigServices with_default_services(ButtonConfigServices services) {
    if (!services.broadcast) services.broadcast = [] { link::broadcast_sync(); };
    if (!services.execute) {
        services.execute = [](qint64 button_id, bool confirmed) {
            actions::execute_button(button_id, {}, u"studio"_s, confirmed);
        };
    }
    if (!services.pictures) services.pictures = std::make_shared<StudioButtonPictures>();
    if (!services.fetch_favicon) services.fetch_favicon = &schedule_favicon_fetch;
    services.prompts = with_default_prompts(std::move(services.prompts));
    services.obs = with_default_obs_hooks(std::move(services.obs));
    return services;
}

}  // namespace nuvero::ui
