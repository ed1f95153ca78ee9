#include "ui/config/drop_target.h"

#include "model/action_builders.h"
#include "model/validation_error.h"
#include "store/button_configuration.h"

using namespace Qt::StringLiterals;

namespace nuvero::ui {

// Each branch needs both its kind and the field that kind uses, so a target with the field missing
// reaches the throw at the end instead of being read while empty. A missing display name is passed
// on as an empty string.
std::optional<model::Action> configure_button_from_drop_target(const store::ButtonPictures& pictures,
                                                               qint64 button_id, const DropTarget& target) {
    const QString name = target.display_name.value_or(QString());
    if (target.kind == DROP_KIND_PROGRAM && target.program_target) {
        store::configure_button_open_program_target(pictures, button_id, *target.program_target, name,
                                                    target.icon_source);
        return std::nullopt;
    }
    if (target.kind == DROP_KIND_FOLDER && target.path) {
        store::configure_button_open_folder(pictures, button_id, *target.path, name, target.icon_source);
        return std::nullopt;
    }
    if (target.kind == DROP_KIND_FILE && target.path) {
        store::configure_button_open_file(pictures, button_id, *target.path, name, target.icon_source);
        return std::nullopt;
    }
    if (target.kind == DROP_KIND_URL && target.path) {
        // Storing comes first: if it throws, no action is returned and the caller has nothing to
        // fetch an icon for. The target's icon source is not passed on for links.
        store::configure_button_open_url(pictures, button_id, *target.path, name);
        // The address as stored: normalised like every open_url value.
        return model::build_open_url_action(*target.path);
    }
    throw model::ValidationError(u"Item nao suportado"_s);
}

}  // namespace nuvero::ui
