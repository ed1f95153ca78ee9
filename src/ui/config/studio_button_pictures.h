#pragma once
// The Studio's picture maker for the store's configure operations: the button model's image answers, plus
// extraction from an icon source. Pictures of programs come from the program-icon unit; sources that name
// no program yield nothing, so the store falls back to the official image.

#include "programs/studio_button_images.h"
#include "store/button_pictures.h"

namespace nuvero::ui {

class StudioButtonPictures final : public store::ButtonPictures {
public:
    std::optional<QString> official_image_for_action(const model::Action& action, qint64 button_id,
                                                     bool use_favicon) const override;
    std::optional<QString> extract_program_image(const model::ProgramTarget& target,
                                                 qint64 button_id) const override;
    bool is_automatic_button_image(const QString& icon_value, qint64 button_id) const override;
    bool is_packaged_app_installed(const QString& app_user_model_id) const override;
    std::optional<model::ProgramTarget> packaged_app_for_path(const QString& path) const override;
    model::ProgramTarget program_target_for_path(const QString& path) const override;
    std::optional<QString> extract_icon_from_source(const QVariant& icon_source, qint64 button_id,
                                                    const QString& icon_role) const override;

private:
    programs::StudioButtonImages images_;
};

}  // namespace nuvero::ui
