#include "filled_store.h"

#include "model/action_types.h"
#include "model/icon_templates.h"
#include "model/records.h"
#include "shell/paths.h"
#include "shell/random_token.h"
#include "store/button_configuration.h"
#include "store/buttons.h"
#include "store/database.h"
#include "store/paired_devices.h"
#include "store/panels.h"

#include <optional>

namespace nuvero::bench {

namespace {

// The same length and alphabet as the tokens the Studio hands out at pairing.
constexpr int AUTH_TOKEN_BYTES = 32;

QList<model::Action> button_actions(int panel, int slot) {
    QList<model::Action> actions;
    for (int index = 0; index < STORE_ACTIONS_PER_BUTTON; ++index) {
        model::Action action;
        if (index % 2 == 0) {
            action.type = model::ACTION_TYPE_INSERT_TEXT;
            action.value =
                QStringLiteral("Olá do painel %1, botão %2, passo %3").arg(panel).arg(slot).arg(index + 1);
        } else {
            action.type = model::ACTION_TYPE_KEYBOARD_SHORTCUT;
            action.value = QStringLiteral("ctrl+shift+s");
        }
        actions.append(action);
    }
    return actions;
}

}  // namespace

FilledStore fill_store(int phone_count) {
    shell::prepare_directories();
    store::init_database();

    const std::optional<model::NuveroIconTemplate> keyboard =
        model::get_nuvero_icon_template(model::icon_ids::ICON_KEYBOARD);
    const std::optional<QString> icon = keyboard ? std::optional<QString>(keyboard->icon) : std::nullopt;

    FilledStore filled;
    for (int panel = 1; panel <= STORE_PANELS; ++panel) {
        const qint64 tab_id =
            store::create_tab(QStringLiteral("Painel %1").arg(panel), STORE_BUTTONS_PER_PANEL);
        int slot = 0;
        for (const model::Button& button : store::get_buttons(tab_id)) {
            ++slot;
            store::configure_button_actions(button.id, QStringLiteral("P%1 B%2").arg(panel).arg(slot), icon,
                                            button_actions(panel, slot));
            filled.button_ids.append(button.id);
        }
    }
    for (int phone = 1; phone <= phone_count; ++phone) {
        const QString token = shell::random_token(AUTH_TOKEN_BYTES);
        store::save_paired_device(token, QStringLiteral("Bench phone %1").arg(phone));
        filled.auth_tokens.append(token);
    }
    return filled;
}

}  // namespace nuvero::bench
