#include "link/icon_sync_metadata.h"

#include "actions/confirmation.h"
#include "link/icon_files.h"
#include "model/action_types.h"
#include "model/button_state.h"
#include "model/icon_templates.h"
#include "model/icon_values.h"
#include "model/program_target.h"

namespace nuvero::link {

using shell::OrderedJson;

namespace {

// Blank text counts as no image, so a maker that returns only spaces lets the search go on instead
// of blanking the icon. Other text passes through untrimmed.
std::optional<QString> made_image(const std::optional<QString>& image) {
    if (!image || image->trimmed().isEmpty()) return std::nullopt;
    return image;
}

std::optional<QString> program_image(const model::Action& action, qint64 button_id,
                                     const model::ButtonImages& images) {
    // The catch stays inside this one action: its official image and the later actions can still
    // be tried, whereas the outer catch in refresh_sync_icon_value would end the whole search.
    try {
        if (const auto target = model::try_parse_program_target(action.value.value_or(QString()))) {
            return made_image(images.extract_program_image(*target, button_id));
        }
    } catch (...) {
        // An extraction that fails is no image.
    }
    return std::nullopt;
}

std::optional<QString> official_image(const model::Action& action, qint64 button_id,
                                      const model::ButtonImages& images) {
    try {
        return made_image(images.official_image_for_action(action, button_id, false));
    } catch (...) {
        return std::nullopt;
    }
}

OrderedJson optional_text(const std::optional<QString>& text) {
    return text ? OrderedJson(*text) : OrderedJson();
}

}  // namespace

std::optional<QString> refresh_sync_icon_value(const model::Button& button,
                                               const QList<model::Action>& actions,
                                               const model::ButtonImages& images) noexcept {
    try {
        if (model::is_existing_local_image_icon(button.icon) &&
            !model::is_icon_due_for_refresh(button, actions, images)) {
            return button.icon;
        }
        for (const model::Action& action : actions) {
            if (action.type == model::ACTION_TYPE_OPEN_PROGRAM) {
                if (auto image = program_image(action, button.id, images)) return image;
            }
            if (auto image = official_image(action, button.id, images)) return image;
        }
        return button.icon;
    } catch (...) {
        return button.icon;
    }
}

OrderedJson build_icon_sync_metadata(const std::optional<QString>& icon_value, const QString& icon_base_url) {
    OrderedJson metadata = OrderedJson::object();
    const QString kind = model::classify_icon_value(icon_value);
    if (kind == model::ICON_TEXT) {
        metadata.insert(QStringLiteral("icon_kind"), ICON_KIND_TEXT);
        return metadata;
    }
    if (kind != model::ICON_LOCAL_IMAGE) {
        metadata.insert(QStringLiteral("icon_kind"), ICON_KIND_NONE);
        return metadata;
    }
    const QString path = icon_value->trimmed();
    const std::optional<QString> hash = short_file_hash(path);
    if (!hash) {
        metadata.insert(QStringLiteral("icon_kind"), ICON_KIND_NONE);
        return metadata;
    }
    const QString file_name = safe_icon_file_name(path);
    metadata.insert(QStringLiteral("icon_kind"), ICON_KIND_IMAGE);
    metadata.insert(QStringLiteral("icon_file"), file_name);
    metadata.insert(QStringLiteral("icon_hash"), *hash);
    if (!icon_base_url.isEmpty())
        metadata.insert(QStringLiteral("icon_url"), icon_url(icon_base_url, file_name, *hash));
    return metadata;
}

OrderedJson apply_icon_sync_metadata(const model::Button& button, const QString& icon_base_url,
                                     const QList<model::Action>& actions, const model::ButtonImages& images) {
    model::Button refreshed = button;
    refreshed.icon = refresh_sync_icon_value(button, actions, images);

    OrderedJson record = OrderedJson::object();
    record.insert(QStringLiteral("id"), refreshed.id);
    record.insert(QStringLiteral("name"), optional_text(refreshed.name));
    record.insert(QStringLiteral("icon"), optional_text(refreshed.icon));
    record.insert(QStringLiteral("position"), refreshed.position);
    record.insert(QStringLiteral("is_locked"), refreshed.is_locked);
    record.insert(QStringLiteral("is_configured"), refreshed.is_configured);

    const OrderedJson icon_fields = build_icon_sync_metadata(refreshed.icon, icon_base_url);
    // None of these keys repeats one inserted above, so the loop adds members and replaces none.
    for (const QString& key : icon_fields.keys()) record.insert(key, icon_fields.value(key));

    if (!actions.isEmpty() && !actions.first().type.isEmpty()) {
        const model::Action& primary = actions.first();
        record.insert(QStringLiteral("primary_action_type"), primary.type);
        record.insert(QStringLiteral("primary_action_value"), primary.value.value_or(QString()));
        const bool needs_confirmation = actions::button_requires_confirmation(actions);
        // A lone system action that needs no confirmation sends false, an open_program action
        // followed by a shutdown sends true, and an open_program action alone sends no flag.
        if (primary.type == model::ACTION_TYPE_SYSTEM_ACTION || needs_confirmation) {
            record.insert(QStringLiteral("requires_confirmation"), needs_confirmation);
        }
    } else if (actions::button_requires_confirmation(actions)) {
        // A first action without a type cannot hide a shutdown further down the list.
        record.insert(QStringLiteral("requires_confirmation"), true);
    }

    if (const std::optional<QString> icon_id = model::build_button_icon_id(refreshed, actions)) {
        record.insert(QStringLiteral("icon_id"), *icon_id);
    }
    return record;
}

}  // namespace nuvero::link
