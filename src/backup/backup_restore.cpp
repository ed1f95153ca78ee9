/*
 * Replaces the store's tabs, buttons and actions with those of a validated archive and brings the
 * button pictures along. Control starts in apply_backup_archive: validate, take a local snapshot,
 * write the rows in one transaction while pictures go to a staging folder, commit, move the staged
 * pictures to their final paths, then clean up generated files. Picture files are named after the
 * new button ids, so a button's row has to exist before its icon can be prepared. A std::exception
 * raised after the snapshot triggers a rollback from it, and the snapshot folder, which also holds
 * the staging folder, is deleted at the end unless that rollback fails.
 */
#include "backup/backup_restore.h"

#include "backup/backup_archive.h"
#include "backup/backup_archive_error.h"
#include "backup/backup_limits.h"
#include "backup/icon_bytes.h"
#include "backup/restore_snapshot.h"
#include "icons/asset_cleanup.h"
#include "model/action_types.h"
#include "model/icon_templates.h"
#include "shell/error_type_name.h"
#include "shell/logging.h"
#include "shell/paths.h"
#include "store/connection.h"
#include "store/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <cstdio>

namespace nuvero::backup {

namespace {

// Owner-only access for staged pictures; the staging folder gets the same plus the execute bit.
const QFileDevice::Permissions PRIVATE_FILE = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Replaces any old file with a new one. NewOnly makes open() fail if something still sits at the
// path, and the permissions are set before the first byte is written.
bool write_private_file(const QString& path, const QByteArray& data) {
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    file.setPermissions(PRIVATE_FILE);
    const bool written = file.write(data) == data.size();
    file.close();
    // QFile buffers writes, so a full disk may show up only when close() flushes; the error is
    // therefore read after it.
    return written && file.error() == QFileDevice::NoError;
}

// Reads at most one byte past the limit, enough to tell an oversized file from one exactly at the
// limit. A file that cannot be opened looks the same as an empty one.
QByteArray read_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(MAX_ICON_BYTES + 1);
}

// JSON null, a missing member and a value of another type all become nullopt; an empty string
// stays a string.
std::optional<QString> optional_string(const QJsonValue& value) {
    if (value.isString()) return value.toString();
    return std::nullopt;
}

// Adds the tab and one blank row per button, and returns the tab's id. The caller fills in name,
// icon and lock afterwards, because the icon's file name needs the row id created here.
qint64 insert_restored_tab(store::Connection& connection, const QJsonObject& panel) {
    const QJsonArray buttons = panel.value(QStringLiteral("buttons")).toArray();
    // Checked before the first insert, so a refused panel adds no tab row.
    if (buttons.isEmpty() || buttons.size() > MAX_BACKUP_PANEL_BUTTONS) {
        throw BackupArchiveError(QStringLiteral("Quantidade de botões restaurados inválida."));
    }
    connection.prepare("INSERT INTO tabs (name, position) VALUES (?, ?)")
        .bind_text(1, panel.value(QStringLiteral("name")).toString())
        .bind_int(2, panel.value(QStringLiteral("position")).toInteger())
        .run();
    // Has to be read before the button inserts below, as each of them changes the last rowid.
    const qint64 tab_id = connection.last_insert_rowid();
    store::Statement insert = connection.prepare(
        "INSERT INTO buttons (tab_id, name, icon, position, is_locked) VALUES (?, NULL, NULL, ?, 0)");
    // Positions are numbered from 1 in array order: three buttons get 1, 2 and 3, whatever the
    // archive says about them.
    for (qsizetype position = 1; position <= buttons.size(); ++position) {
        insert.reset();
        insert.bind_int(1, tab_id).bind_int(2, position).run();
    }
    return tab_id;
}

// What is still needed after the commit: the new button ids for the cleanup, and the staged files
// waiting to be installed.
struct AppliedConfiguration {
    QList<qint64> button_ids;
    QList<StagedAsset> staged;
};

// Writes the whole configuration in one transaction and leaves the installing of pictures to the
// caller. An exception anywhere before the last two lines skips the commit.
AppliedConfiguration apply_configuration(const QJsonObject& configuration,
                                         const QMap<QString, QByteArray>& icons, const QString& staging_dir,
                                         RestoreCounters& counters, const RestorePictures& pictures) {
    AppliedConfiguration applied;
    store::Connection connection = store::connect();
    store::Transaction transaction(connection, store::Transaction::Kind::Write);
    // Children go before parents, so no action or button row is left pointing at a deleted parent
    // in between.
    connection.exec("DELETE FROM actions; DELETE FROM buttons; DELETE FROM tabs;");

    // These statements are prepared once and reused in the loops. Each use starts with reset(),
    // since SQLite refuses new bindings on a statement that was stepped and not reset.
    store::Statement read_ids =
        connection.prepare("SELECT id FROM buttons WHERE tab_id = ? ORDER BY position, id");
    store::Statement update =
        connection.prepare("UPDATE buttons SET name = ?, icon = ?, is_locked = ? WHERE id = ?");
    store::Statement insert_action =
        connection.prepare("INSERT INTO actions (button_id, type, value, position) VALUES (?, ?, ?, ?)");

    for (const QJsonValue& panel_value : configuration.value(QStringLiteral("panels")).toArray()) {
        const QJsonObject panel = panel_value.toObject();
        const qint64 tab_id = insert_restored_tab(connection, panel);
        QList<qint64> ids;
        read_ids.reset();
        read_ids.bind_int(1, tab_id);
        while (read_ids.step()) ids.append(read_ids.integer(0));

        const QJsonArray buttons = panel.value(QStringLiteral("buttons")).toArray();
        // read_ids sorts by position, so array entry 0 meets the row at position 1, entry 1 the
        // row at position 2, and so on. The second bound keeps ids.at() in range.
        for (qsizetype index = 0; index < buttons.size() && index < ids.size(); ++index) {
            const QJsonObject button = buttons.at(index).toObject();
            const qint64 button_id = ids.at(index);
            ++counters.mapped;
            applied.button_ids.append(button_id);
            // A picture from the archive that cannot be staged throws and abandons the restore,
            // while an official icon that cannot be obtained just falls back to its template
            // default.
            const PreparedIcon icon =
                prepare_restored_icon(button_id, button, icons, staging_dir, counters, pictures);
            if (icon.staged) applied.staged.append(*icon.staged);
            update.reset();
            update.bind_optional_text(1, optional_string(button.value(QStringLiteral("name"))))
                .bind_optional_text(2, icon.icon_value)
                .bind_int(3, button.value(QStringLiteral("is_locked")).toBool() ? 1 : 0)
                .bind_int(4, button_id)
                .run();
            for (const QJsonValue& action_value : button.value(QStringLiteral("actions")).toArray()) {
                const QJsonObject action = action_value.toObject();
                insert_action.reset();
                // The action's position comes from the archive as written, unlike the button
                // positions, which were renumbered.
                insert_action.bind_int(1, button_id)
                    .bind_text(2, action.value(QStringLiteral("type")).toString())
                    .bind_text(3, action.value(QStringLiteral("value")).toString())
                    .bind_int(4, action.value(QStringLiteral("position")).toInteger())
                    .run();
            }
        }
    }

    // The settings table is not emptied: listed keys are overwritten or added, and the rest keep
    // their local values.
    store::Statement upsert = connection.prepare(
        "INSERT INTO settings (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = "
        "excluded.value");
    const QJsonObject settings = configuration.value(QStringLiteral("settings")).toObject();
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        // Keys outside the portable list are skipped without an error.
        if (!PORTABLE_SETTING_KEYS.contains(it.key())) continue;
        upsert.reset();
        upsert.bind_text(1, it.key()).bind_text(2, it.value().toString()).run();
    }

    // Reads each staged file back once more while the transaction is still open, so a refused
    // picture stops the restore before the new rows are committed.
    for (const StagedAsset& asset : applied.staged)
        validate_icon_bytes(asset.staged_file, read_file(asset.staged_file));
    transaction.commit();
    return applied;
}

// Stops at the first failure and leaves the files already moved in place; the caller's rollback
// deals with them. rename() works within one file system, so the staging and final folders have to
// share one.
void install_staged_assets(const QList<StagedAsset>& staged) {
    for (const StagedAsset& asset : staged) {
        // The result is not checked here, because a folder that could not be made shows up as a
        // failed rename below.
        QDir().mkpath(QFileInfo(asset.final_file).absolutePath());
        // rename() over an existing file is one step on Linux; QFile::rename refuses to replace.
        if (std::rename(QFile::encodeName(asset.staged_file).constData(),
                        QFile::encodeName(asset.final_file).constData()) != 0 ||
            !QFileInfo(asset.final_file).isFile()) {
            throw BackupArchiveError(QStringLiteral("Asset restaurado não foi instalado."));
        }
    }
}

}  // namespace

// Turns the archive's icon description into the value for the button's icon column and, for
// picture files, a staged copy. The value already holds the final path although the file is still
// in staging, so the row is right only after install_staged_assets has run.
PreparedIcon prepare_restored_icon(qint64 button_id, const QJsonObject& button,
                                   const QMap<QString, QByteArray>& icons, const QString& staging_dir,
                                   RestoreCounters& counters, const RestorePictures& pictures) {
    const QJsonObject icon = button.value(QStringLiteral("icon")).toObject();
    const QString kind = icon.value(QStringLiteral("kind")).toString();
    const QJsonArray actions = button.value(QStringLiteral("actions")).toArray();
    const QString generated = shell::generated_assets_folder();

    if (kind == QStringLiteral("asset")) {
        const QString role = icon.value(QStringLiteral("role")).toString(QStringLiteral("custom"));
        // The name is built from the new id, not from the archive's path: button 12 gets
        // button_12_icon.png when automatic and button_12_custom_icon.png otherwise. A missing
        // role counts as custom.
        const QString file_name = role == QStringLiteral("automatic")
                                      ? QStringLiteral("button_%1_icon.png").arg(button_id)
                                      : QStringLiteral("button_%1_custom_icon.png").arg(button_id);
        const QString staged = QDir(staging_dir).filePath(file_name);
        // A path without an entry in the map yields empty data, which is still written and then
        // put before the validation.
        const QByteArray data = icons.value(icon.value(QStringLiteral("path")).toString());
        if (!write_private_file(staged, data)) {
            throw BackupArchiveError(QStringLiteral("Asset restaurado não foi instalado."));
        }
        // Validates what landed on disk rather than the bytes in memory.
        validate_icon_bytes(staged, read_file(staged));
        ++counters.copied;
        const QString final_file = QDir(generated).filePath(file_name);
        return PreparedIcon{final_file, StagedAsset{staged, final_file}};
    }
    // Text icons raise no counter, so mapped equals the sum of copied, regenerated, empty and
    // missing plus the number of text icons.
    if (kind == QStringLiteral("text"))
        return PreparedIcon{icon.value(QStringLiteral("value")).toString(), {}};
    // The first action decides which picture is fetched and which default applies. An official
    // icon on a button without actions falls through to the empty case at the end.
    if (kind == QStringLiteral("official") && !actions.isEmpty()) {
        const QJsonObject first = actions.first().toObject();
        const model::Action action{first.value(QStringLiteral("type")).toString(),
                                   first.value(QStringLiteral("value")).toString()};
        const QString file_name = QStringLiteral("button_%1_icon.png").arg(button_id);
        const QString staged = QDir(staging_dir).filePath(file_name);
        bool have_file = false;
        // Web buttons try the site's own picture first; whatever goes wrong there leads to the
        // template drawing below.
        if (action.type == model::ACTION_TYPE_OPEN_URL && pictures.images != nullptr) {
            try {
                const std::optional<QString> path =
                    pictures.images->official_image_for_action(action, button_id, true);
                if (path && QFileInfo(*path).isFile()) {
                    // QFile::rename does not replace an existing file, so the target is cleared
                    // first.
                    QFile::remove(staged);
                    have_file = QFile::rename(*path, staged);
                }
            } catch (...) {
                have_file = false;
            }
        }
        if (!have_file && pictures.render_official_icon) {
            const QImage image =
                pictures.render_official_icon(icon.value(QStringLiteral("icon_id")).toString());
            // A null image ends the test early, so nothing is saved for it.
            have_file = !image.isNull() && image.save(staged, "PNG");
            if (have_file) QFile::setPermissions(staged, PRIVATE_FILE);
        }
        // No picture could be had: the button gets the default value for its action and nothing is
        // staged.
        if (!have_file) {
            ++counters.missing;
            return PreparedIcon{model::default_icon_for_action(action.type, action.value.value_or(QString())),
                                {}};
        }
        validate_icon_bytes(staged, read_file(staged));
        ++counters.regenerated;
        const QString final_file = QDir(generated).filePath(file_name);
        return PreparedIcon{final_file, StagedAsset{staged, final_file}};
    }
    // Reached for a missing icon, an unknown kind, or an official icon without actions.
    ++counters.empty;
    return PreparedIcon{std::nullopt, {}};
}

QSet<QString> get_referenced_generated_assets() {
    QSet<QString> names;
    // Both sides of the later comparison are cleaned as text, so "." and ".." parts do not matter;
    // symbolic links are not resolved.
    const QString folder = QDir::cleanPath(QFileInfo(shell::generated_assets_folder()).absoluteFilePath());
    store::Connection connection = store::connect();
    store::Transaction transaction(connection, store::Transaction::Kind::Read);
    store::Statement query = connection.prepare("SELECT icon FROM buttons WHERE icon IS NOT NULL");
    while (query.step()) {
        const QString value = query.text(0).trimmed();
        // Icons that are plain text are not absolute paths and drop out here.
        if (value.isEmpty() || !QDir::isAbsolutePath(value)) continue;
        const QFileInfo info(QDir::cleanPath(value));
        // The parent must be the folder itself: with /data/gen, the value /data/gen/a.png counts
        // and /data/gen/sub/a.png does not.
        if (info.absolutePath() == folder) names.insert(info.fileName());
    }
    return names;
}

QJsonObject apply_backup_archive(const QString& archive_path, const QString& user_email,
                                 const RestorePictures& pictures) {
    // Comes before the snapshot, so a refused archive changes nothing and leaves no temporary
    // folder to remove.
    const ValidatedBackup backup = validate_backup_archive(archive_path, user_email);
    shell::print_line(QStringLiteral("[RESTORE_ICONS] START archive_assets=%1").arg(backup.icons.size()));

    // Must be taken before the first change. The inner try below rolls back from it; the outer one
    // removes its folder.
    const LocalRestoreSnapshot snapshot = create_local_restore_snapshot();
    bool keep_snapshot = false;
    try {
        RestoreCounters counters;
        const QString staging = QDir(snapshot.temporary_directory).filePath(QStringLiteral("staged_assets"));
        try {
            shell::prepare_directories();
            if (!QDir().mkpath(staging))
                throw BackupArchiveError(QStringLiteral("Asset restaurado não foi instalado."));
            // A folder needs the execute bit before its owner can open files in it.
            QFile::setPermissions(staging, PRIVATE_FILE | QFileDevice::ExeOwner);
            const AppliedConfiguration applied =
                apply_configuration(backup.configuration, backup.icons, staging, counters, pictures);
            // Runs after the commit, so from here on a failure can be undone only through the
            // snapshot.
            install_staged_assets(applied.staged);
            // Read after the commit, so that it sees the new icon values; the cleanup is given
            // this set along with the new button ids.
            const QSet<QString> referenced = get_referenced_generated_assets();
            const QStringList removed = icons::cleanup_generated_assets(applied.button_ids, referenced);
            // Counts the referenced names that exist as files: five names with four files on disk
            // log 4.
            int final_valid = 0;
            for (const QString& name : referenced) {
                if (QFileInfo(QDir(shell::generated_assets_folder()).filePath(name)).isFile()) ++final_valid;
            }
            shell::print_line(
                QStringLiteral("[RESTORE_ICONS] SUMMARY mapped=%1 copied=%2 regenerated=%3 empty=%4 "
                               "missing=%5 removed_orphans=%6 final_valid_assets=%7")
                    .arg(counters.mapped)
                    .arg(counters.copied)
                    .arg(counters.regenerated)
                    .arg(counters.empty)
                    .arg(counters.missing)
                    .arg(removed.size())
                    .arg(final_valid));
        } catch (const std::exception& error) {
            const QString message = dynamic_cast<const BackupArchiveError*>(&error) != nullptr
                                        ? static_cast<const BackupArchiveError&>(error).message()
                                        : QString::fromUtf8(error.what());
            shell::print_line(QStringLiteral("[RESTORE_ICONS] ERROR=%1").arg(message));
            shell::print_line(
                QStringLiteral("[RESTORE_ICONS] ERROR_TYPE=%1").arg(shell::error_type_name(error)));
            shell::print_line(QStringLiteral("[RESTORE_ICONS] TRACEBACK=apply_backup_archive"));
            try {
                restore_local_snapshot(snapshot);
            } catch (const std::exception& rollback_error) {
                // The snapshot is the only copy of the previous configuration: keep it where the user can
                // find it.
                keep_snapshot = true;
                shell::print_error_line(QStringLiteral("[RESTORE] ROLLBACK_ERROR=%1")
                                            .arg(QString::fromUtf8(rollback_error.what())));
                shell::print_error_line(
                    QStringLiteral("[RESTORE] SNAPSHOT_KEPT=%1").arg(snapshot.temporary_directory));
                // Inside this handler the bare throw passes on the rollback error; the one that
                // caused the rollback is already in the log.
                throw;
            }
            shell::print_line(QStringLiteral("[RESTORE] ROLLBACK_SUCCESS"));
            // The rollback worked, and the caller still gets the original error.
            throw;
        }
    } catch (...) {
        if (!keep_snapshot) remove_folder(snapshot.temporary_directory);
        throw;
    }
    remove_folder(snapshot.temporary_directory);
    return backup.manifest;
}

}  // namespace nuvero::backup
