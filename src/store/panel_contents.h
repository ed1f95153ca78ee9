#pragma once
// Everything the phones are sent, read at once: every panel with its slots and their actions. One
// connection and one read transaction instead of one per panel and per button, so a full store costs a
// few queries and the picture is consistent even while the Studio edits.

#include "model/records.h"

#include <QList>
#include <QtGlobal>

#include <optional>

namespace nuvero::store {

struct ButtonContents {
    model::Button button;
    QList<model::Action> actions;  // ordered as get_actions_for_button orders them
};

struct PanelContents {
    model::Panel panel;
    QList<ButtonContents> buttons;  // ordered as get_buttons orders them
};

// Panels ordered as get_tabs orders them.
QList<PanelContents> get_all_panel_contents();
// One button with its actions (one connection, one read transaction), or nothing when it is gone.
std::optional<ButtonContents> get_button_contents(qint64 button_id);

}  // namespace nuvero::store
