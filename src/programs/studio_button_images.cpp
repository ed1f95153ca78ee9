/*
 * Answers the button model's questions by forwarding each one to a free function of the icon or
 * program units. No method keeps state, and errors pass straight through: a ValidationError from
 * program_target_for_path reaches the model as thrown.
 */
#include "programs/studio_button_images.h"

#include "icons/generated_assets.h"
#include "icons/official_icons.h"
#include "programs/chosen_program.h"
#include "programs/packaged_apps.h"
#include "programs/program_icons.h"

namespace nuvero::programs {

std::optional<QString> StudioButtonImages::official_image_for_action(const model::Action& action,
                                                                     qint64 button_id,
                                                                     bool use_favicon) const {
    // An action without a value is looked up as if its value were an empty string.
    return icons::official_icon_path_for_action(action.type, action.value.value_or(QString()), button_id,
                                                use_favicon);
}

std::optional<QString> StudioButtonImages::extract_program_image(const model::ProgramTarget& target,
                                                                 qint64 button_id) const {
    return extract_program_icon_for_target(target, button_id);
}

bool StudioButtonImages::is_automatic_button_image(const QString& icon_value, qint64 button_id) const {
    return icons::is_generated_automatic_button_icon(icon_value, button_id);
}

bool StudioButtonImages::is_packaged_app_installed(const QString& app_user_model_id) const {
    // The programs:: prefix is required: inside the class the bare name finds this method first,
    // which would call itself without end. program_target_for_path below needs it for the same
    // reason.
    return programs::is_packaged_app_installed(app_user_model_id);
}

std::optional<model::ProgramTarget> StudioButtonImages::packaged_app_for_path(const QString& path) const {
    return resolve_windowsapps_path_to_packaged_target(path);
}

model::ProgramTarget StudioButtonImages::program_target_for_path(const QString& path) const {
    return programs::program_target_for_path(path);
}

}  // namespace nuvero::programs
