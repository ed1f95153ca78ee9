/*
 * Turns the pending usage data into file text and back. Loading starts from a fresh state and lays
 * over it each stored member that passes its checks, so a damaged file costs the damaged data and
 * not the whole load. Saving goes the other way: the state becomes a JSON object, then ASCII text,
 * then a synced temporary file that is renamed over the target. The functions keep no state
 * between calls, and saves to one path must not overlap because they use the same temporary name.
 */
#include "updates/usage_state.h"

#include "shell/paths.h"
#include "shell/random_token.h"
#include "updates/usage_batch.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

#include <cstdio>
#include <stdexcept>

#include <unistd.h>

namespace nuvero::updates {

using namespace Qt::StringLiterals;

namespace {

constexpr int SECRET_BYTES = 32;
// A state file is a few kilobytes; a much larger one is not ours.
constexpr qint64 MAX_STATE_FILE_BYTES = 4 * 1024 * 1024;

QByteArray escaped_to_ascii(const QByteArray& utf8_json) {
    const QString text = QString::fromUtf8(utf8_json);
    QByteArray out;
    out.reserve(utf8_json.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            out += char(c.unicode());
        } else {
            // Outside strings JSON has no non-ASCII characters, so every one of them sits in a string.
            out += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
        }
    }
    return out;
}

// The nesting must match what load_usage_state reads: each month's counts sit one level down,
// under "counts".
QJsonObject state_object(const UsageState& state) {
    QJsonObject months;
    for (auto month = state.months.cbegin(); month != state.months.cend(); ++month) {
        months.insert(month.key(), QJsonObject{{u"counts"_s, counts_object(month.value())}});
    }
    QJsonObject batches;
    for (auto batch = state.batches.cbegin(); batch != state.batches.cend(); ++batch) {
        batches.insert(batch.key(), batch.value());
    }
    return QJsonObject{{u"schema_version"_s, USAGE_SCHEMA_VERSION},
                       {u"analytics_installation_secret"_s, state.analytics_installation_secret},
                       {u"months"_s, months},
                       {u"batches"_s, batches}};
}

std::optional<QJsonObject> read_state_object(const QString& path) {
    QFile file(path);
    // The size is checked before readAll, so an oversized file is never pulled into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MAX_STATE_FILE_BYTES) return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Valid JSON whose root is an array is turned down too.
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return document.object();
}

void remove_quietly(const QString& path) {
    QFile::remove(path);
}

}  // namespace

QString usage_analytics_state_path() {
    return shell::data_folder() + u'/' + USAGE_ANALYTICS_STATE_FILE_NAME;
}

// Both digits of the month are required and limited to 01 to 12: "2027-09" matches, "2027-9" and
// "2027-13" do not.
bool is_usage_month(const QString& text) {
    static const QRegularExpression MONTH(u"^[0-9]{4}-(0[1-9]|1[0-2])$"_s);
    return MONTH.match(text).hasMatch();
}

UsageState fresh_usage_state() {
    UsageState state;
    state.analytics_installation_secret = shell::random_token(SECRET_BYTES);
    return state;
}

UsageState load_usage_state(const QString& path) {
    UsageState state = fresh_usage_state();
    const std::optional<QJsonObject> stored = read_state_object(path);
    if (!stored) return state;

    const QJsonValue secret = stored->value(u"analytics_installation_secret"_s);
    // Trimming only decides whether the secret is blank; the stored text is kept unchanged. A
    // blank or non-string secret leaves the fresh one in place.
    if (secret.isString() && !secret.toString().trimmed().isEmpty()) {
        state.analytics_installation_secret = secret.toString();
    }
    // toObject() gives an empty object for a missing or wrongly typed member, so the loop simply
    // does not run.
    const QJsonObject months = stored->value(u"months"_s).toObject();
    for (auto month = months.constBegin(); month != months.constEnd(); ++month) {
        if (!is_usage_month(month.key())) continue;
        UsageCounts counts = allowed_counts(month.value().toObject().value(u"counts"_s).toObject());
        // A month with no count left after filtering is dropped instead of being kept empty.
        if (!counts.isEmpty()) state.months.insert(month.key(), counts);
    }
    const QJsonObject batches = stored->value(u"batches"_s).toObject();
    for (auto batch = batches.constBegin(); batch != batches.constEnd(); ++batch) {
        // A batch is checked together with the key it is stored under; a rejected one is skipped
        // and the others still load.
        if (std::optional<QJsonObject> checked = checked_usage_batch(batch.key(), batch.value().toObject())) {
            state.batches.insert(batch.key(), *checked);
        }
    }
    return state;
}

QByteArray usage_state_text(const UsageState& state) {
    // QJsonObject keeps its keys sorted, so the compact text has them in order at every level.
    return escaped_to_ascii(QJsonDocument(state_object(state)).toJson(QJsonDocument::Compact));
}

void save_usage_state(const QString& path, const UsageState& state) {
    const QByteArray text = usage_state_text(state);
    // Lies beside the target so that both are on one file system, which rename() needs.
    const QString temporary = path + u".tmp"_s;
    // A leftover from an interrupted save may carry other permissions; start from a new file.
    remove_quietly(temporary);
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        throw std::runtime_error("usage state: cannot create " + temporary.toStdString());
    }
    // The permissions given to open() are narrowed by the umask; this sets exactly owner read and
    // write before any content goes in.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The order matters: flush() hands Qt's buffer to the kernel, then fsync() forces it to disk.
    // Without the sync, a power cut after the rename could leave the new name on incomplete data.
    const bool written = file.write(text) == text.size() && file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    // error() is read after close(), so a failure while closing counts as a failed write as well.
    if (!written || file.error() != QFileDevice::NoError) {
        remove_quietly(temporary);
        throw std::runtime_error("usage state: cannot write " + temporary.toStdString());
    }
    // rename() replaces the old file in one step: a reader sees the old state or the new one.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        remove_quietly(temporary);
        throw std::runtime_error("usage state: cannot replace " + path.toStdString());
    }
}

}  // namespace nuvero::updates
