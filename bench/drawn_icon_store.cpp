#include "drawn_icon_store.h"

#include "filled_store.h"
#include "model/action_builders.h"
#include "model/action_types.h"
#include "model/records.h"
#include "programs/studio_button_images.h"
#include "shell/paths.h"
#include "shell/random_token.h"
#include "store/button_configuration.h"
#include "store/buttons.h"
#include "store/database.h"
#include "store/paired_devices.h"
#include "store/panels.h"

#include <QDir>

namespace nuvero::bench {

namespace {

constexpr int AUTH_TOKEN_BYTES = 32;

// First actions with a drawing. All but the last two are refreshed before every sync.
const QList<model::Action>& drawn_first_actions() {
    static const QList<model::Action> actions = {
        {model::ACTION_TYPE_INSERT_TEXT, QStringLiteral("Olá"), 0, 0},
        {model::ACTION_TYPE_KEYBOARD_SHORTCUT, QStringLiteral("ctrl+shift+s"), 0, 0},
        {model::ACTION_TYPE_SYSTEM_ACTION, QStringLiteral("lock"), 0, 0},
        {model::ACTION_TYPE_SYSTEM_ACTION, QStringLiteral("logoff"), 0, 0},
        {model::ACTION_TYPE_SYSTEM_ACTION, QStringLiteral("shutdown"), 0, 0},
        {model::ACTION_TYPE_MEDIA_CONTROL, QStringLiteral("play_pause"), 0, 0},
        {model::ACTION_TYPE_MEDIA_CONTROL, QStringLiteral("next_track"), 0, 0},
        {model::ACTION_TYPE_MEDIA_CONTROL, QStringLiteral("previous_track"), 0, 0},
        {model::ACTION_TYPE_MEDIA_CONTROL, QStringLiteral("stop"), 0, 0},
        {model::ACTION_TYPE_MEDIA_CONTROL, QStringLiteral("volume_up"), 0, 0},
        {model::ACTION_TYPE_MEDIA_CONTROL, QStringLiteral("volume_down"), 0, 0},
        {model::ACTION_TYPE_MEDIA_CONTROL, QStringLiteral("mute"), 0, 0},
        {model::ACTION_TYPE_MEDIA_CONTROL, QStringLiteral("set_volume:40"), 0, 0},
        model::build_set_audio_output_action(QStringLiteral("bench-sink"), QStringLiteral("Bench")),
        {model::ACTION_TYPE_OPEN_URL, QStringLiteral("https://127.0.0.1/bench"), 0, 0},
        model::build_obs_control_action(QStringLiteral("toggle_record")),
    };
    return actions;
}

QList<model::Action> button_actions(int index) {
    QList<model::Action> actions{drawn_first_actions().at(index % drawn_first_actions().size())};
    for (int step = 1; step < STORE_ACTIONS_PER_BUTTON; ++step) {
        if (step % 2 == 1) {
            actions.append({model::ACTION_TYPE_INSERT_TEXT, QStringLiteral("passo %1").arg(step), 0, 0});
        } else {
            actions.append({model::ACTION_TYPE_KEYBOARD_SHORTCUT, QStringLiteral("ctrl+c"), 0, 0});
        }
    }
    return actions;
}

}  // namespace

DrawnIconStore fill_drawn_icon_store(int phone_count) {
    shell::prepare_directories();
    store::init_database();
    const programs::StudioButtonImages images;

    DrawnIconStore filled;
    int index = 0;
    for (int panel = 1; panel <= STORE_PANELS; ++panel) {
        const qint64 tab_id =
            store::create_tab(QStringLiteral("Painel %1").arg(panel), STORE_BUTTONS_PER_PANEL);
        for (const model::Button& button : store::get_buttons(tab_id)) {
            const QList<model::Action> actions = button_actions(index++);
            // The picture the Studio's configure operations store for the first action.
            const std::optional<QString> icon =
                images.official_image_for_action(actions.first(), button.id, false);
            if (!icon) throw std::runtime_error("no drawn icon for a bench button");
            store::configure_button_actions(button.id, QStringLiteral("Botão %1").arg(index), icon, actions);
            ++filled.buttons;
        }
    }
    filled.generated_files = int(QDir(shell::generated_assets_folder()).entryList(QDir::Files).size());
    for (int phone = 1; phone <= phone_count; ++phone) {
        const QString token = shell::random_token(AUTH_TOKEN_BYTES);
        store::save_paired_device(token, QStringLiteral("Bench phone %1").arg(phone));
        filled.auth_tokens.append(token);
    }
    return filled;
}

}  // namespace nuvero::bench
