/*
 * Decides whether a backup archive is acceptable and returns its parsed contents. Checks run from
 * cheap to costly: file size, then the list of members, then the manifest and configuration, and
 * finally the bytes of each icon. The manifest is compared with the configuration's raw bytes and
 * counts before the configuration's own structure is examined. While walking the panels, the
 * checks gather the icon paths that buttons refer to in one set, which is matched at the end
 * against the icons read. A broken rule goes through fail(), which throws, so no partial result is
 * returned.
 */
#include "backup/backup_archive.h"

#include "backup/backup_archive_error.h"
#include "backup/backup_limits.h"
#include "backup/canonical_json.h"
#include "backup/icon_bytes.h"
#include "backup/portable_action.h"
#include "backup/zip_members.h"
#include "model/action_validity.h"
#include "model/icon_templates.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QSet>

#include <cmath>

namespace nuvero::backup {

namespace {

// Marked noreturn because the checks rely on it: code after a failed condition may assume that the
// condition holds.
[[noreturn]] void fail(const char* message) {
    throw BackupArchiveError(QString::fromUtf8(message));
}

// A JSON number that is exactly this integer.
bool is_integer_equal(const QJsonValue& value, qint64 expected) {
    // JSON has a single number type, so 1 and 1.0 both match 1, while the string "1", null and a
    // missing key do not.
    return value.isDouble() && value.toDouble() == double(expected);
}

std::optional<qint64> as_integer(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    // Beyond 2^53 a double can no longer represent every integer, so two different ids could read
    // as the same one. 7.0 gives 7; 7.5 and 1e300 give nothing.
    if (!std::isfinite(number) || std::floor(number) != number || std::fabs(number) > 9007199254740992.0) {
        return std::nullopt;
    }
    return qint64(number);
}

// Anything but an array counts as 0, which lets check_manifest() count a configuration whose
// structure has not been checked yet.
qsizetype list_size(const QJsonValue& value) {
    return value.isArray() ? value.toArray().size() : 0;
}

bool is_unsafe_member_name(const QString& name) {
    if (name.startsWith(u'/') || name.contains(u'\\')) return true;
    // Only a whole path part equal to ".." is refused: "icons/../a.png" is unsafe,
    // "icons/a..b.png" is not.
    const QStringList parts = name.split(u'/');
    return parts.contains(QStringLiteral(".."));
}

// Works on the listed names and sizes alone, so an archive can be refused before any member is
// read.
void check_members(const QList<ZipEntry>& entries) {
    if (entries.size() > MAX_ARCHIVE_FILES) fail("Backup contém arquivos demais.");
    QSet<QString> seen;
    qint64 total = 0;
    for (const ZipEntry& entry : entries) {
        // Names must be unique because members are later looked up by name and icons are stored in
        // a map keyed by name, where a second one would replace the first.
        if (seen.contains(entry.name)) fail("Backup contém arquivos duplicados.");
        seen.insert(entry.name);
        if (is_unsafe_member_name(entry.name)) fail("Caminho inseguro no backup.");
        total += entry.uncompressed_size;
        if (entry.name.startsWith(ICON_MEMBER_PREFIX) && entry.uncompressed_size > MAX_ICON_BYTES) {
            fail("Ícone excede o limite permitido.");
        }
        // With a ratio of 200, a member of 1,000 compressed bytes may list up to 200,000
        // uncompressed ones. A compressed size of 0 skips this test, but the size still counts
        // towards the total.
        if (entry.compressed_size > 0 &&
            entry.uncompressed_size > entry.compressed_size * MAX_COMPRESSION_RATIO) {
            fail("Taxa de compressão insegura.");
        }
    }
    if (total > MAX_UNCOMPRESSED_BYTES) fail("Conteúdo descompactado excede o limite permitido.");
}

void check_manifest(const QJsonObject& manifest, const QJsonObject& configuration,
                    const QByteArray& configuration_bytes, const QString& expected_email) {
    // The version comes first, so an archive with another schema is reported as unsupported and
    // not as damaged.
    if (!is_integer_equal(manifest.value(QStringLiteral("backup_schema_version")), BACKUP_SCHEMA_VERSION)) {
        fail("Versão de backup não suportada.");
    }
    // Hashes the bytes as stored, not the parsed object, so even a change in white space or key
    // order is detected.
    if (manifest.value(QStringLiteral("configuration_sha256")).toString() !=
        sha256_hex(configuration_bytes)) {
        fail("Checksum do backup inválido.");
    }
    // An empty expected_email skips the account check.
    if (!expected_email.isEmpty() &&
        manifest.value(QStringLiteral("user_email_hash")).toString() != hash_email(expected_email)) {
        fail("Backup pertence a outra Conta Google.");
    }
    // Only the type is checked; the text is not parsed as a date.
    if (!manifest.value(QStringLiteral("created_at")).isString()) fail("Data do backup inválida.");

    const QJsonValue panels = configuration.value(QStringLiteral("panels"));
    // Counts buttons across all panels: two panels with 24 and 3 buttons need panel_count 2 and
    // button_count 27. Entries that are not objects add nothing here and are refused later by
    // check_configuration().
    qint64 button_total = 0;
    if (panels.isArray()) {
        for (const QJsonValue& panel : panels.toArray()) {
            if (panel.isObject())
                button_total += list_size(panel.toObject().value(QStringLiteral("buttons")));
        }
    }
    if (!is_integer_equal(manifest.value(QStringLiteral("panel_count")), list_size(panels)) ||
        !is_integer_equal(manifest.value(QStringLiteral("button_count")), button_total)) {
        fail("Contadores do backup são inválidos.");
    }
}

// Each kind has its own rules and returns as soon as they hold; a missing or unknown kind falls
// through to the last fail(). Asset paths are only collected here, because the icon members have
// not been read yet.
void check_icon_reference(const QJsonValue& icon_value, QSet<QString>& asset_paths) {
    if (!icon_value.isObject()) fail("Referência de ícone inválida.");
    const QJsonObject icon = icon_value.toObject();
    const QString kind = icon.value(QStringLiteral("kind")).toString();
    if (kind == QStringLiteral("none")) return;
    if (kind == QStringLiteral("text")) {
        const QJsonValue text = icon.value(QStringLiteral("value"));
        // toString() yields an empty string for other JSON types, so the length can be taken
        // before the type is tested. QString::size() would count UTF-16 units, giving 2 for many
        // emoji.
        const qsizetype length = model::code_point_count(text.toString());
        if (!text.isString() || length < 1 || length > MAX_BACKUP_TEXT_ICON_LENGTH)
            fail("Ícone textual inválido.");
        return;
    }
    if (kind == QStringLiteral("official")) {
        const QJsonValue icon_id = icon.value(QStringLiteral("icon_id"));
        if (!icon_id.isString() || !model::get_nuvero_icon_template(icon_id.toString()))
            fail("Ícone oficial inválido.");
        return;
    }
    if (kind == QStringLiteral("asset")) {
        const QJsonValue path = icon.value(QStringLiteral("path"));
        if (!path.isString() || !path.toString().startsWith(ICON_MEMBER_PREFIX))
            fail("Asset de ícone inválido.");
        const QJsonValue role = icon.value(QStringLiteral("role"));
        // The role may be left out, but an explicit null is refused, since its toString() matches
        // neither name.
        if (!role.isUndefined() && role.toString() != QStringLiteral("custom") &&
            role.toString() != QStringLiteral("automatic")) {
            fail("Papel do asset de ícone inválido.");
        }
        // A set, so several buttons may share one icon.
        asset_paths.insert(path.toString());
        return;
    }
    fail("Referência de ícone inválida.");
}

// The index is the button's place in its panel counted from 1, and the stored position must equal
// it. Gaps, repeats and reordered entries therefore all fail.
void check_button(const QJsonValue& value, qsizetype index, QSet<QString>& asset_paths) {
    if (!value.isObject()) fail("Posição de botão inválida.");
    const QJsonObject button = value.toObject();
    if (!is_integer_equal(button.value(QStringLiteral("position")), index))
        fail("Posição de botão inválida.");
    const QJsonValue name = button.value(QStringLiteral("name"));
    // A missing, null or empty name is accepted; only another type or too long a text is not.
    if (!(name.isUndefined() || name.isNull() ||
          (name.isString() && model::code_point_count(name.toString()) <= MAX_BACKUP_BUTTON_NAME_LENGTH))) {
        fail("Nome de botão inválido.");
    }
    check_icon_reference(button.value(QStringLiteral("icon")), asset_paths);
    const QJsonValue actions = button.value(QStringLiteral("actions"));
    // An empty list of actions is valid, unlike an empty list of panels or buttons.
    if (!actions.isArray() || actions.toArray().size() > MAX_BACKUP_BUTTON_ACTIONS)
        fail("Ações do botão inválidas.");
    // Incremented before use, so action positions also run from 1 in array order.
    qsizetype action_index = 0;
    for (const QJsonValue& action_value : actions.toArray()) {
        ++action_index;
        if (!action_value.isObject()) fail("Posição de ação inválida.");
        const QJsonObject action = action_value.toObject();
        if (!is_integer_equal(action.value(QStringLiteral("position")), action_index))
            fail("Posição de ação inválida.");
        const QJsonValue type = action.value(QStringLiteral("type"));
        const QJsonValue action_text = action.value(QStringLiteral("value"));
        if (!type.isString() || !action_text.isString() ||
            !is_valid_portable_action(type.toString(), action_text.toString())) {
            fail("Tipo ou valor de ação inválido.");
        }
    }
}

void check_configuration(const QJsonObject& configuration, QSet<QString>& asset_paths) {
    if (!is_integer_equal(configuration.value(QStringLiteral("schema_version")), BACKUP_SCHEMA_VERSION)) {
        fail("Schema da configuração não suportado.");
    }
    const QJsonValue panels_value = configuration.value(QStringLiteral("panels"));
    if (!panels_value.isArray() || panels_value.toArray().isEmpty() ||
        panels_value.toArray().size() > MAX_BACKUP_PANELS) {
        fail("Quantidade de painéis inválida.");
    }
    // Lives outside the panel loop, so a source id must be unique in the whole configuration and
    // not just within its panel.
    QSet<qint64> source_ids;
    qsizetype panel_index = 0;
    for (const QJsonValue& panel_value : panels_value.toArray()) {
        ++panel_index;
        if (!panel_value.isObject()) fail("Painel inválido.");
        const QJsonObject panel = panel_value.toObject();
        const QJsonValue name = panel.value(QStringLiteral("name"));
        // Measured after trimming, so a name of spaces alone has length 0 and is refused, and
        // spaces at the ends do not count towards the limit.
        const qsizetype name_length = model::code_point_count(name.toString().trimmed());
        if (!name.isString() || name_length < 1 || name_length > MAX_BACKUP_PANEL_NAME_LENGTH ||
            !is_integer_equal(panel.value(QStringLiteral("position")), panel_index)) {
            fail("Dados do painel inválidos.");
        }
        const QJsonValue buttons = panel.value(QStringLiteral("buttons"));
        if (!buttons.isArray() || buttons.toArray().isEmpty() ||
            buttons.toArray().size() > MAX_BACKUP_PANEL_BUTTONS) {
            fail("Quantidade de botões inválida.");
        }
        qsizetype button_index = 0;
        for (const QJsonValue& button : buttons.toArray()) {
            ++button_index;
            check_button(button, button_index, asset_paths);
            // check_button() has already refused anything but an object, so toObject() is
            // meaningful here. The id is optional, but when present it must be a whole number from
            // 1 up.
            const QJsonValue source = button.toObject().value(QStringLiteral("source_button_id"));
            if (source.isUndefined() || source.isNull()) continue;
            const std::optional<qint64> id = as_integer(source);
            if (!id || *id < 1 || source_ids.contains(*id)) fail("ID de origem do botão inválido.");
            source_ids.insert(*id);
        }
    }
    const QJsonValue settings = configuration.value(QStringLiteral("settings"));
    if (!(settings.isUndefined() || settings.isNull())) {
        if (!settings.isObject()) fail("Configurações portáveis inválidas.");
        const QJsonObject object = settings.toObject();
        // Settings as a whole may be missing or null, but one unknown key refuses the entire
        // backup instead of being dropped.
        for (auto it = object.begin(); it != object.end(); ++it) {
            // Settings are text in the store, so a value of another kind could not be restored faithfully.
            if (!PORTABLE_SETTING_KEYS.contains(it.key()) || !it.value().isString()) {
                fail("Configurações portáveis inválidas.");
            }
        }
    }
}

}  // namespace

ValidatedBackup validate_backup_archive(const QString& archive_path, const QString& expected_email) {
    const QFileInfo info(archive_path);
    // Tested before the reader opens the archive, so an oversized file is not parsed at all.
    if (!info.isFile() || info.size() > MAX_BACKUP_BYTES) fail("Arquivo de backup inválido ou excessivo.");

    ZipArchiveReader reader(archive_path);
    check_members(reader.entries());

    // -1 marks a member not found; 0 is a valid index.
    int manifest_index = -1;
    int configuration_index = -1;
    for (int index = 0; index < reader.entries().size(); ++index) {
        const QString& name = reader.entries().at(index).name;
        if (name == MANIFEST_MEMBER) manifest_index = index;
        if (name == CONFIGURATION_MEMBER) configuration_index = index;
    }
    if (manifest_index < 0 || configuration_index < 0) fail("Backup incompleto.");

    const QByteArray manifest_bytes =
        reader.read(manifest_index, MAX_CONFIGURATION_BYTES, QStringLiteral("Manifest inválido."));
    const QByteArray configuration_bytes =
        reader.read(configuration_index, MAX_CONFIGURATION_BYTES, CONFIGURATION_TOO_LARGE_MESSAGE);

    ValidatedBackup result;
    result.manifest = parse_json_object(manifest_bytes, QStringLiteral("Manifest"));
    result.configuration = parse_json_object(configuration_bytes, QStringLiteral("Configuração"));
    check_manifest(result.manifest, result.configuration, configuration_bytes, expected_email);

    QSet<QString> asset_paths;
    check_configuration(result.configuration, asset_paths);

    // Reads every member under the icon prefix, including ones no button refers to. Members that
    // are neither icons nor the two JSON files are ignored after check_members().
    for (int index = 0; index < reader.entries().size(); ++index) {
        const QString& name = reader.entries().at(index).name;
        if (!name.startsWith(ICON_MEMBER_PREFIX)) continue;
        const QByteArray data =
            reader.read(index, MAX_ICON_BYTES, QStringLiteral("Ícone excede o limite permitido."));
        validate_icon_bytes(name, data);
        result.icons.insert(name, data);
    }
    // Checked in one direction only: each referenced path needs its icon, while an icon without a
    // reference stays in the result.
    for (const QString& path : asset_paths) {
        if (!result.icons.contains(path)) fail("Asset de ícone ausente.");
    }
    return result;
}

}  // namespace nuvero::backup
