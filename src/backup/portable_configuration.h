#pragma once
// The configuration worth carrying to another PC, read from the store: the portable settings, every
// panel with its buttons and their actions, and for each button a reference to its icon (a picture
// carried in the archive, a built-in drawing made again on restore, a text, or none).

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace nuvero::backup {

struct IconScanCounters {
    int included = 0;
    int reconstructed = 0;
    int text = 0;
    int missing = 0;
    int skipped = 0;
};

struct IconSource {
    QString member_name;  // "icons/button-{id}.png"
    QString file_path;    // the picture on disk
};

struct PortableConfiguration {
    QJsonObject configuration;
    QList<IconSource> icon_sources;  // in the order of panels and buttons
    IconScanCounters counters;
    int panel_count = 0;
    int button_count = 0;
};

// Reads the store through one connection and one read transaction. Raises BackupArchiveError
// "Painel na posição {n} possui botão configurado além do limite atual." for a panel with something
// configured beyond its 24th slot; store errors pass through.
PortableConfiguration export_portable_configuration();

// One button's icon reference, from its id, its stored icon value and the type and value of its first
// action (the one at the lowest position, valid or not). Adds to the counters and, when the picture is
// carried, to the icon sources.
QJsonObject icon_reference_for_button(qint64 button_id, const std::optional<QString>& icon_value,
                                      const std::optional<QString>& first_action_type,
                                      const std::optional<QString>& first_action_value,
                                      IconScanCounters& counters, QList<IconSource>& icon_sources);

}  // namespace nuvero::backup
