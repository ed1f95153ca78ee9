#pragma once
// The Studio's answers to the button model's image and program questions, from the icon and program
// discovery units. Stateless, so one instance may serve every thread.

#include "model/button_images.h"

namespace nuvero::programs {

class StudioButtonImages final : public model::ButtonImages {
public:
    std::optional<QString> official_image_for_action(const model::Action& action, qint64 button_id,
                                                     bool use_favicon) const override;
    std::optional<QString> extract_program_image(const model::ProgramTarget& target,
                                                 qint64 button_id) const override;
    bool is_automatic_button_image(const QString& icon_value, qint64 button_id) const override;
    bool is_packaged_app_installed(const QString& app_user_model_id) const override;
    std::optional<model::ProgramTarget> packaged_app_for_path(const QString& path) const override;
    model::ProgramTarget program_target_for_path(const QString& path) const override;
};

}  // namespace nuvero::programs
