#include "backup/portable_configuration.h"

#include "backup/backup_archive_error.h"
#include "backup/backup_limits.h"
#include "backup/icon_bytes.h"
#include "model/icon_templates.h"
#include "model/icon_values.h"
#include "shell/paths.h"
#include "store/connection.h"
#include "store/transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

namespace nuvero::backup {

namespace {

struct ButtonRow {
    qint64 id = 0;
    std::optional<QString> name;
    std::optional<QString> icon;
    int position = 0;
    bool is_locked = false;
    QJsonArray actions;
    std::optional<QString> first_action_type;
    std::optional<QString> first_action_value;
};

bool is_inside_generated_assets(const QString& path) {
    const QString folder = QDir::cleanPath(QFileInfo(shell::generated_assets_folder()).absoluteFilePath());
    const QString resolved = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return resolved.startsWith(folder + u'/');
}

bool is_blank(const std::optional<QString>& text) {
    return !text || text->trimmed().isEmpty();
}

}  // namespace

QJsonObject icon_reference_for_button(qint64 button_id, const std::optional<QString>& icon_value,
                                      const std::optional<QString>& first_action_type,
                                      const std::optional<QString>& first_action_value,
                                      IconScanCounters& counters, QList<IconSource>& icon_sources) {
    const QString value = icon_value.value_or(QString());
    const QString trimmed = value.trimmed();
    if (!trimmed.isEmpty() && model::looks_like_local_image_path(trimmed) && !QFileInfo(trimmed).exists()) {
        ++counters.missing;
    }

    bool carried_attempted = false;
    if (model::classify_icon_value(icon_value) == model::ICON_LOCAL_IMAGE &&
        is_inside_generated_assets(trimmed)) {
        const QString file_name = QFileInfo(trimmed).fileName();
        const bool is_custom = file_name == QStringLiteral("button_%1_custom_icon.png").arg(button_id);
        if (is_custom || (first_action_type && PORTABLE_ASSET_ACTION_TYPES.contains(*first_action_type))) {
            carried_attempted = true;
            try {
                (void)read_valid_icon(trimmed);
                const QString member = icon_member_name(button_id);
                icon_sources.append({member, trimmed});
                ++counters.included;
                return QJsonObject{{QStringLiteral("kind"), QStringLiteral("asset")},
                                   {QStringLiteral("path"), member},
                                   {QStringLiteral("role"),
                                    is_custom ? QStringLiteral("custom") : QStringLiteral("automatic")}};
            } catch (const BackupArchiveError&) {
                ++counters.skipped;
            }
        }
    }
    if (!carried_attempted && !trimmed.isEmpty()) ++counters.skipped;

    if (first_action_type) {
        const std::optional<QString> icon_id =
            model::icon_id_for_action_value(*first_action_type, first_action_value.value_or(QString()));
        if (icon_id) {
            ++counters.reconstructed;
            return QJsonObject{{QStringLiteral("kind"), QStringLiteral("official")},
                               {QStringLiteral("icon_id"), *icon_id}};
        }
    }
    if (!trimmed.isEmpty() && !QDir::isAbsolutePath(trimmed) && !trimmed.contains(u'\\')) {
        ++counters.text;
        return QJsonObject{{QStringLiteral("kind"), QStringLiteral("text")},
                           {QStringLiteral("value"), trimmed}};
    }
    return QJsonObject{{QStringLiteral("kind"), QStringLiteral("none")}};
}

PortableConfiguration export_portable_configuration() {
    PortableConfiguration result;
    store::Connection connection = store::connect();
    store::Transaction transaction(connection, store::Transaction::Kind::Read);

    QJsonObject settings;
    {
        store::Statement query = connection.prepare("SELECT key, value FROM settings ORDER BY key");
        while (query.step()) {
            const QString key = query.text(0);
            if (PORTABLE_SETTING_KEYS.contains(key)) settings.insert(key, query.text(1));
        }
    }

    struct PanelRow {
        qint64 id;
        QString name;
        int position;
    };
    QList<PanelRow> panels;
    {
        store::Statement query =
            connection.prepare("SELECT id, name, position FROM tabs ORDER BY position, id");
        while (query.step()) panels.append({query.integer(0), query.text(1), int(query.integer(2))});
    }

    store::Statement buttons_query = connection.prepare(
        "SELECT id, name, icon, position, COALESCE(is_locked, 0) FROM buttons WHERE tab_id = ? "
        "ORDER BY position, id");
    store::Statement actions_query = connection.prepare(
        "SELECT type, value, position FROM actions WHERE button_id = ? ORDER BY position, id");

    QJsonArray panel_list;
    for (const PanelRow& panel : panels) {
        QList<ButtonRow> rows;
        buttons_query.reset();
        buttons_query.bind_int(1, panel.id);
        while (buttons_query.step()) {
            ButtonRow row;
            row.id = buttons_query.integer(0);
            row.name = buttons_query.optional_text(1);
            row.icon = buttons_query.optional_text(2);
            row.position = int(buttons_query.integer(3));
            row.is_locked = buttons_query.integer(4) != 0;
            actions_query.reset();
            actions_query.bind_int(1, row.id);
            while (actions_query.step()) {
                const QString type = actions_query.text(0);
                const std::optional<QString> value = actions_query.optional_text(1);
                if (row.actions.isEmpty()) {
                    row.first_action_type = type;
                    row.first_action_value = value;
                }
                row.actions.append(QJsonObject{{QStringLiteral("type"), type},
                                               {QStringLiteral("value"), value.value_or(QString())},
                                               {QStringLiteral("position"), int(actions_query.integer(2))}});
            }
            rows.append(row);
        }
        // Slots beyond the panel's limit may only be left out when nothing in them is configured.
        for (qsizetype index = MAX_BACKUP_PANEL_BUTTONS; index < rows.size(); ++index) {
            const ButtonRow& extra = rows.at(index);
            if (!is_blank(extra.name) || !is_blank(extra.icon) || extra.is_locked ||
                !extra.actions.isEmpty()) {
                throw BackupArchiveError(
                    QStringLiteral("Painel na posição %1 possui botão configurado além do limite atual.")
                        .arg(panel.position));
            }
        }
        if (rows.size() > MAX_BACKUP_PANEL_BUTTONS) rows.resize(MAX_BACKUP_PANEL_BUTTONS);

        QJsonArray button_list;
        for (const ButtonRow& row : rows) {
            const QJsonObject icon =
                icon_reference_for_button(row.id, row.icon, row.first_action_type, row.first_action_value,
                                          result.counters, result.icon_sources);
            button_list.append(QJsonObject{
                {QStringLiteral("source_button_id"), row.id},
                {QStringLiteral("name"), row.name ? QJsonValue(*row.name) : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("position"), row.position},
                {QStringLiteral("is_locked"), row.is_locked},
                {QStringLiteral("icon"), icon},
                {QStringLiteral("actions"), row.actions},
            });
        }
        result.button_count += int(button_list.size());
        panel_list.append(QJsonObject{{QStringLiteral("name"), panel.name},
                                      {QStringLiteral("position"), panel.position},
                                      {QStringLiteral("buttons"), button_list}});
    }
    result.panel_count = int(panel_list.size());
    result.configuration = QJsonObject{{QStringLiteral("schema_version"), BACKUP_SCHEMA_VERSION},
                                       {QStringLiteral("settings"), settings},
                                       {QStringLiteral("panels"), panel_list}};
    return result;
}

}  // namespace nuvero::backup
