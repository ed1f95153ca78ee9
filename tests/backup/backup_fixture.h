/*
 * Points the environment's data home at a temporary directory and builds a store there; sql and
 * sql_rows take no path and open their own connection per call, so a FreshStore has to exist
 * before them. Archives are built in layers: write_archive serialises a configuration,
 * manifest_for describes exactly those bytes, and write_members puts the resulting list into a
 * zip. write_members compares nothing between members, so a list handed to it directly may hold a
 * manifest that disagrees with its configuration.
 */
#pragma once
// Shared pieces of the backup tests: a fresh data home with a store, rows written straight into it,
// small real pictures, and archives assembled member by member (honest ones and hostile ones).

#include "backup/backup_limits.h"
#include "backup/canonical_json.h"
#include "shell/paths.h"
#include "store/connection.h"
#include "store/database.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>
#include <memory>

namespace nuvero::backup::testing {

class FreshStore {
public:
    // The variable is set before the two calls because neither is given a path: directories and
    // database are created in whatever data home is current at that moment.
    FreshStore() : dir_(std::make_unique<QTemporaryDir>()) {
        qputenv(shell::DATA_HOME_ENV_VAR, dir_->path().toUtf8());
        shell::prepare_directories();
        store::init_database();
    }
    QString path() const { return dir_->path(); }

private:
    // QTemporaryDir deletes its directory when destroyed, so the store's files last only as long
    // as this object. The pointer makes FreshStore movable but not copyable; path() must not be
    // called on a moved-from one.
    std::unique_ptr<QTemporaryDir> dir_;
};

inline void sql(const QString& statement) {
    store::Connection connection = store::connect();
    connection.exec(statement.toUtf8().constData());
}

// Each row becomes one string with its columns joined by '|', so a test can compare whole rows as
// text.
inline QStringList sql_rows(const char* query_text) {
    store::Connection connection = store::connect();
    store::Statement query = connection.prepare(query_text);
    QStringList rows;
    while (query.step()) {
        QStringList columns;
        for (int column = 0; column < query.column_count(); ++column) {
            // NULL gets a visible marker to keep it apart from empty text: the row (1, NULL, '')
            // reads "1|<null>|".
            columns.append(query.is_null(column) ? QStringLiteral("<null>") : query.text(column));
        }
        rows.append(columns.join(u'|'));
    }
    return rows;
}

// A small PNG of one colour.
inline QByteArray png_bytes(int width = 16, int height = 16, QColor colour = Qt::red) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix from which Qt could choose one.
    image.save(&buffer, "PNG");
    return data;
}

// Creates missing parent folders, replaces an existing file's content and hands the path back, so
// the call can stand inside an expression.
inline QString write_file(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(data);
    return path;
}

struct Member {
    QString name;
    QByteArray data;
    // Raw members are written as stored bytes with the declared sizes below, so a test can lie.
    bool lie = false;
    qint64 declared_size = 0;
    // Not consulted when lie is set: that branch already writes the bytes uncompressed.
    bool stored = false;  // no compression
};

// Members are written in list order. A member that cannot be opened ends the work with false,
// leaving the later ones out.
inline bool write_members(const QString& path, const QList<Member>& members) {
    QuaZip zip(path);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate)) return false;
    for (const Member& member : members) {
        QuaZipFile file(&zip);
        QuaZipNewInfo info(member.name);
        if (member.lie) {
            // In raw mode QuaZip takes size and checksum from the caller instead of computing
            // them. With 10 bytes of data and declared_size 1000, the entry claims 1000
            // uncompressed bytes but holds 10; the checksum is the true one of those 10, so only
            // the size is false.
            info.uncompressedSize = quint64(member.declared_size);
            const quint32 crc = quint32(
                crc32(0, reinterpret_cast<const Bytef*>(member.data.constData()), uInt(member.data.size())));
            if (!file.open(QIODevice::WriteOnly, info, nullptr, crc, 0, 0, true)) return false;
        } else if (!file.open(QIODevice::WriteOnly, info, nullptr, 0, member.stored ? 0 : Z_DEFLATED,
                              member.stored ? 0 : 6)) {
            return false;
        }
        file.write(member.data);
        file.close();
    }
    zip.close();
    // Asked after close, because closing writes the zip's central directory and can itself fail.
    return zip.getZipError() == 0;
}

// A configuration of one panel with `buttons` empty slots.
inline QJsonObject simple_configuration(int buttons = 1) {
    QJsonArray list;
    for (int position = 1; position <= buttons; ++position) {
        list.append(QJsonObject{
            {QStringLiteral("source_button_id"), position},
            {QStringLiteral("name"), QJsonValue::Null},
            {QStringLiteral("position"), position},
            {QStringLiteral("is_locked"), false},
            {QStringLiteral("icon"), QJsonObject{{QStringLiteral("kind"), QStringLiteral("none")}}},
            {QStringLiteral("actions"), QJsonArray{}}});
    }
    return QJsonObject{
        {QStringLiteral("schema_version"), 1},
        {QStringLiteral("settings"), QJsonObject{}},
        {QStringLiteral("panels"), QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("P")},
                                                          {QStringLiteral("position"), 1},
                                                          {QStringLiteral("buttons"), list}}}}};
}

// The manifest an honest writer makes for these configuration bytes.
inline QJsonObject manifest_for(const QByteArray& configuration_bytes, const QJsonObject& configuration,
                                const QString& email = {}) {
    // Counted over all panels: two panels with 1 and 3 buttons give panel_count 2 and button_count
    // 4.
    int buttons = 0;
    const QJsonArray panels = configuration.value(QStringLiteral("panels")).toArray();
    for (const QJsonValue& panel : panels)
        buttons += int(panel.toObject().value(QStringLiteral("buttons")).toArray().size());
    return QJsonObject{{QStringLiteral("backup_schema_version"), 1},
                       {QStringLiteral("app_version"), QStringLiteral("1.0.4")},
                       {QStringLiteral("created_at"), QStringLiteral("2027-01-01T00:00:00+00:00")},
                       {QStringLiteral("user_email_hash"), hash_email(email)},
                       {QStringLiteral("panel_count"), int(panels.size())},
                       {QStringLiteral("button_count"), buttons},
                       {QStringLiteral("configuration_sha256"), sha256_hex(configuration_bytes)}};
}

// An archive for the configuration with an honest manifest and the extra members after it.
inline bool write_archive(const QString& path, const QJsonObject& configuration,
                          const QList<Member>& extra = {}, const QString& email = {}) {
    // Serialised once, so the manifest's hash covers the very bytes stored as the configuration
    // member.
    const QByteArray bytes = canonical_json_bytes(configuration);
    QList<Member> members{{MANIFEST_MEMBER, canonical_json_bytes(manifest_for(bytes, configuration, email))},
                          {CONFIGURATION_MEMBER, bytes}};
    members.append(extra);
    return write_members(path, members);
}

}  // namespace nuvero::backup::testing
