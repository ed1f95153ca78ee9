#include "link/sync_payload.h"

#include "link/icon_files.h"
#include "link/icon_sync_metadata.h"
#include "link/websocket_constants.h"
#include "model/button_state.h"
#include "store/buttons.h"
#include "store/panels.h"

#include <algorithm>

namespace nuvero::link {

using shell::OrderedJson;

namespace {

template <typename Record>
QList<Record> first_by_position(QList<Record> records, int limit) {
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return a.position < b.position; });
    if (records.size() > limit) records.resize(limit);
    return records;
}

OrderedJson tab_record(const model::Panel& panel) {
    OrderedJson record = OrderedJson::object();
    record.insert(QStringLiteral("id"), panel.id);
    record.insert(QStringLiteral("name"), panel.name);
    record.insert(QStringLiteral("position"), panel.position);
    return record;
}

}  // namespace

OrderedJson build_sync_payload(const model::ButtonImages& images, const QString& icon_base_url) {
    const QList<model::Panel> panels = first_by_position(store::get_tabs(), MAX_SYNC_TABS);

    OrderedJson tabs = OrderedJson::array();
    OrderedJson buttons_by_tab = OrderedJson::object();
    for (const model::Panel& panel : panels) {
        tabs.append(tab_record(panel));
        OrderedJson buttons = OrderedJson::array();
        for (const model::Button& button : first_by_position(store::get_buttons(panel.id), MAX_SYNC_BUTTONS_PER_TAB)) {
            const QList<model::Action> actions = store::get_actions_for_button(button.id);
            const model::Button normalised = model::normalize_button_state(button, actions, images);
            buttons.append(apply_icon_sync_metadata(normalised, icon_base_url, actions, images));
        }
        buttons_by_tab.insert(QString::number(panel.id), std::move(buttons));
    }

    OrderedJson message = OrderedJson::object();
    message.insert(QStringLiteral("type"), QStringLiteral("sync"));
    message.insert(QStringLiteral("tabs"), std::move(tabs));
    message.insert(QStringLiteral("buttons_by_tab"), std::move(buttons_by_tab));
    return message;
}

OrderedJson build_sync_payload(const model::ButtonImages& images) {
    return build_sync_payload(images, get_icon_base_url());
}

}  // namespace nuvero::link
