#include "ui/config/studio_button_pictures.h"

#include "programs/program_icons.h"

#include "model/program_target.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QVariantList>

namespace nuvero::ui {

std::optional<QString> StudioButtonPictures::official_image_for_action(const model::Action& action,
                                                                       qint64 button_id,
                                                                       bool use_favicon) const {
    return images_.official_image_for_action(action, button_id, use_favicon);
}

std::optional<QString> StudioButtonPictures::extract_program_image(const model::ProgramTarget& target,
                                                                   qint64 button_id) const {
    return images_.extract_program_image(target, button_id);
}

bool StudioButtonPictures::is_automatic_button_image(const QString& icon_value, qint64 button_id) const {
    return images_.is_automatic_button_image(icon_value, button_id);
}

bool StudioButtonPictures::is_packaged_app_installed(const QString& app_user_model_id) const {
    return images_.is_packaged_app_installed(app_user_model_id);
}

std::optional<model::ProgramTarget> StudioButtonPictures::packaged_app_for_path(const QString& path) const {
    return images_.packaged_app_for_path(path);
}

model::ProgramTarget StudioButtonPictures::program_target_for_path(const QString& path) const {
    return images_.program_target_for_path(path);
}

std::optional<QString> StudioButtonPictures::extract_icon_from_source(const QVariant& icon_source,
                                                                      qint64 button_id,
                                                                      const QString& icon_role) const {
    return programs::extract_program_icon(icon_source, button_id, icon_role);
}

}  // namespace nuvero::ui
