#pragma once
// The buttons of an "OBS / Stream" panel, built from the scenes, input and source the user picked in
// the running OBS: streaming, recording, pausing, then muting the input and showing the source when
// chosen, then one button per scene while the limit allows.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace nuvero::obs {

struct ObsStreamPanelChoice {
    QStringList scene_names;
    QString input_name;
    QString source_scene_name;
    QString source_name;
    QString language = QStringLiteral("pt-BR");
    // Cuts scene buttons only; the first three to five buttons are always there.
    std::optional<int> max_buttons;
};

// Maps with "name", "action_type" ("obs_control") and "action_value", in panel order.
QList<QVariantMap> build_obs_stream_panel_buttons(const ObsStreamPanelChoice& choice);

}  // namespace nuvero::obs
