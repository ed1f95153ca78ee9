/*
 * Lets the store ask for button pictures through its own interface while the answers come from a
 * model::ButtonImages object. Six of the questions are passed on with their arguments and results
 * unchanged; the one about an icon source is answered here with nothing. The object holds no state
 * besides the shared pointer to that source, which it keeps alive.
 */
#include "ui/deck/deck_button_pictures.h"

#include "programs/studio_button_images.h"

namespace nuvero::ui {

// The pointer is tested before it is moved from, and a null one is replaced, so images_ is never
// null and the methods below use it without a check.
DeckButtonPictures::DeckButtonPictures(std::shared_ptr<const model::ButtonImages> images)
    : images_(images ? std::move(images) : std::make_shared<programs::StudioButtonImages>()) {}

std::optional<QString> DeckButtonPictures::official_image_for_action(const model::Action& action,
                                                                     qint64 button_id, bool use_favicon) const {
    return images_->official_image_for_action(action, button_id, use_favicon);
}

std::optional<QString> DeckButtonPictures::extract_program_image(const model::ProgramTarget& target,
                                                                 qint64 button_id) const {
    return images_->extract_program_image(target, button_id);
}

bool DeckButtonPictures::is_automatic_button_image(const QString& icon_value, qint64 button_id) const {
    return images_->is_automatic_button_image(icon_value, button_id);
}

bool DeckButtonPictures::is_packaged_app_installed(const QString& app_user_model_id) const {
    return images_->is_packaged_app_installed(app_user_model_id);
}

std::optional<model::ProgramTarget> DeckButtonPictures::packaged_app_for_path(const QString& path) const {
    return images_->packaged_app_for_path(path);
}

model::ProgramTarget DeckButtonPictures::program_target_for_path(const QString& path) const {
    return images_->program_target_for_path(path);
}

// The parameters are unnamed because the answer does not depend on them.
std::optional<QString> DeckButtonPictures::extract_icon_from_source(const QVariant&, qint64,
                                                                    const QString&) const {
    return std::nullopt;
}

}  // namespace nuvero::ui
