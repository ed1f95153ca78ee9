#include "link/sync_payload.h"

#include "link/icon_files.h"
#include "link/icon_sync_metadata.h"
#include "link/websocket_constants.h"
#include "model/button_state.h"
#include "store/panel_contents.h"

#include <algorithm>

namespace nuvero::link {

using shell::OrderedJson;

namespace {

// The first `limit` records by the position `position_of` reads from each (ties keep the store's order).
template <typename Record, typename PositionOf>
QList<Record> first_by_position(QList<Record> records, int limit, PositionOf position_of) {
    std::stable_sort(records.begin(), records.end(),
                     [&](const Record& a, const Record& b) { return position_of(a) < position_of(b); });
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
    // One read of the whole store: a sync never mixes the states before and after an edit.
    const QList<store::PanelContents> panels = first_by_position(
        store::get_all_panel_contents(), MAX_SYNC_TABS, [](const store::PanelContents& p) { return p.panel.position; });

    OrderedJson tabs = OrderedJson::array();
    OrderedJson buttons_by_tab = OrderedJson::object();
    for (const store::PanelContents& panel : panels) {
        tabs.append(tab_record(panel.panel));
        OrderedJson buttons = OrderedJson::array();
        const QList<store::ButtonContents> shown = first_by_position(
            panel.buttons, MAX_SYNC_BUTTONS_PER_TAB, [](const store::ButtonContents& b) { return b.button.position; });
        for (const store::ButtonContents& entry : shown) {
            const model::Button normalised = model::normalize_button_state(entry.button, entry.actions, images);
            buttons.append(apply_icon_sync_metadata(normalised, icon_base_url, entry.actions, images));
        }
        buttons_by_tab.insert(QString::number(panel.panel.id), std::move(buttons));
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
