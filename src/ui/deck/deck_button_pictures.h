#pragma once
// The pictures the deck's drop configuration asks the store for. Every image question goes to the
// Studio's button images; a picture taken from a dropped file's or folder's own icon is not made yet,
// so such a button gets the official image of its action (a drawn file or folder) instead.

#include "model/button_images.h"
#include "store/button_pictures.h"

#include <memory>

namespace nuvero::ui {

class DeckButtonPictures final : public store::ButtonPictures {
public:
    // `images` null: the Studio's own (programs::StudioButtonImages).
    explicit DeckButtonPictures(std::shared_ptr<const model::ButtonImages> images = nullptr);

    std::optional<QString> official_image_for_action(const model::Action& action, qint64 button_id,
                                                     bool use_favicon) const override;
    std::optional<QString> extract_program_image(const model::ProgramTarget& target,
                                                 qint64 button_id) const override;
    bool is_automatic_button_image(const QString& icon_value, qint64 button_id) const override;
    bool is_packaged_app_installed(const QString& app_user_model_id) const override;
    std::optional<model::ProgramTarget> packaged_app_for_path(const QString& path) const override;
    model::ProgramTarget program_target_for_path(const QString& path) const override;
    // Always nothing: the store then falls back to the official image.
    std::optional<QString> extract_icon_from_source(const QVariant& icon_source, qint64 button_id,
                                                    const QString& icon_role) const override;

private:
    std::shared_ptr<const model::ButtonImages> images_;
};

}  // namespace nuvero::ui
