#include "ui/config/studio_button_pictures.h"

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
    try {
        if (icon_source.typeId() == QMetaType::QVariantList) {
            for (const QVariant& candidate : icon_source.toList()) {
                if (auto path = extract_icon_from_source(candidate, button_id, icon_role)) return path;
            }
            return std::nullopt;
        }
        std::optional<model::ProgramTarget> target;
        if (icon_source.typeId() == QMetaType::QVariantMap ||
            icon_source.typeId() == QMetaType::QJsonObject) {
            const QJsonObject record = icon_source.typeId() == QMetaType::QJsonObject
                                           ? icon_source.toJsonObject()
                                           : QJsonObject::fromVariantMap(icon_source.toMap());
            target = model::read_program_target(record);
        } else if (icon_source.canConvert<QString>()) {
            QString text = icon_source.toString().trimmed();
            // A ",index" suffix selects an icon inside a Windows module; it means nothing for a program here.
            static const QRegularExpression icon_index(QStringLiteral("^(.+),-?[0-9]+$"));
            if (const auto match = icon_index.match(text); match.hasMatch()) text = match.captured(1);
            if (text.isEmpty()) return std::nullopt;
            // A stored program target (JSON text) or a path.
            target = text.startsWith(QLatin1Char('{')) ? model::try_parse_program_target(text)
                                                       : std::optional(program_target_for_path(text));
        }
        if (!target) return std::nullopt;
        return extract_program_image(*target, button_id);
    } catch (...) {
        // A source that names no program has no picture to extract.
        return std::nullopt;
    }
}

}  // namespace nuvero::ui
