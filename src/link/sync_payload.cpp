#include "link/sync_payload.h"

#include "link/icon_files.h"
#include "link/icon_sync_metadata.h"
#include "link/websocket_constants.h"
#include "model/button_state.h"
#include "shell/file_status_scope.h"
#include "store/panel_contents.h"

namespace nuvero::link {

using shell::OrderedJson;

namespace {

OrderedJson tab_record(const model::Panel& panel) {
    OrderedJson record = OrderedJson::object();
    record.insert(QStringLiteral("id"), panel.id);
    record.insert(QStringLiteral("name"), panel.name);
    record.insert(QStringLiteral("position"), panel.position);
    return record;
}

}  // namespace

OrderedJson build_sync_payload(const model::ButtonImages& images, const QString& icon_base_url) {
    // Every button's picture is looked at several times while the message is built; once is enough.
    const shell::FileStatusScope file_status;
    // One read of the whole store, already in position order: a sync never mixes the states before and
    // after an edit.
    const QList<store::PanelContents> panels = store::get_all_panel_contents().mid(0, MAX_SYNC_TABS);

    OrderedJson tabs = OrderedJson::array();
    OrderedJson buttons_by_tab = OrderedJson::object();
    for (const store::PanelContents& panel : panels) {
        tabs.append(tab_record(panel.panel));
        OrderedJson buttons = OrderedJson::array();
        for (const store::ButtonContents& entry : panel.buttons.mid(0, MAX_SYNC_BUTTONS_PER_TAB)) {
            const model::Button normalised =
                model::normalize_button_state(entry.button, entry.actions, images);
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
