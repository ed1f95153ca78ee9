/*
 * Builds the JSON object sent for one month and rebuilds stored ones with the same fixed fields.
 * Both ways filter the counts through allowed_counts, so unknown keys and unusable numbers stay
 * out of what is sent. make_usage_batch draws a new batch_id, while checked_usage_batch keeps the
 * stored one, so a batch sent again has the same identity.
 */
#include "updates/usage_batch.h"

#include "updates/usage_metrics.h"

#include <QCryptographicHash>
#include <QJsonValue>
#include <QMessageAuthenticationCode>
#include <QUuid>

#include <cmath>

namespace nuvero::updates {

using namespace Qt::StringLiterals;

namespace {

// Counts above this cannot be held exactly by a JSON number.
constexpr double MAX_EXACT_COUNT = 9007199254740991.0;

// A missing key and a value that is not text both come back empty, so callers need only one test
// for either case.
QString required_text(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

}  // namespace

QString monthly_analytics_id(const QString& installation_secret, const QString& month) {
    // The message comes first and the key second. Swapping them would still compile but give every
    // month a different identifier.
    const QByteArray digest = QMessageAuthenticationCode::hash(month.toUtf8(), installation_secret.toUtf8(),
                                                               QCryptographicHash::Sha256);
    return QString::fromLatin1(
        digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

UsageCounts allowed_counts(const QJsonObject& counts) {
    UsageCounts allowed;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        // A count stored as text, such as "3", is dropped and not converted.
        if (!is_allowed_usage_metric(it.key()) || !it.value().isDouble()) continue;
        const double count = it.value().toDouble();
        // 3.0 is kept as 3, while 0, -1 and 2.5 are dropped. The upper limit also keeps the
        // conversion to qint64 within range.
        if (count >= 1 && count <= MAX_EXACT_COUNT && std::floor(count) == count) {
            allowed.insert(it.key(), qint64(count));
        }
    }
    return allowed;
}

QJsonObject counts_object(const UsageCounts& counts) {
    QJsonObject object;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) object.insert(it.key(), it.value());
    return object;
}

// The counts take a detour through their JSON form so that allowed_counts can filter them like
// stored ones. If no key passes, the batch is still made, with an empty "counts" object.
QJsonObject make_usage_batch(const QString& month, const UsageCounts& counts,
                             const QString& installation_secret, const QString& app_version) {
    const QString batch_id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return QJsonObject{{u"schema_version"_s, USAGE_SCHEMA_VERSION},
                       {u"month"_s, month},
                       {u"monthly_analytics_id"_s, monthly_analytics_id(installation_secret, month)},
                       {u"batch_id"_s, batch_id},
                       {u"app_version"_s, app_version},
                       {u"platform"_s, USAGE_PLATFORM},
                       {u"counts"_s, counts_object(allowed_counts(counts_object(counts)))}};
}

std::optional<QJsonObject> checked_usage_batch(const QString& batch_id, const QJsonObject& stored) {
    const QString month = required_text(stored, u"month"_s);
    const QString monthly_id = required_text(stored, u"monthly_analytics_id"_s);
    const QString app_version = required_text(stored, u"app_version"_s);
    const QString platform = required_text(stored, u"platform"_s);
    const UsageCounts counts = allowed_counts(stored.value(u"counts"_s).toObject());
    // The identifier inside must equal the one the batch is filed under, because remove_confirmed
    // uses the inner one as the key for removal; with two different values a confirmed batch would
    // never leave the file.
    if (batch_id.isEmpty() || required_text(stored, u"batch_id"_s) != batch_id || !is_usage_month(month) ||
        monthly_id.isEmpty() || app_version.isEmpty() || platform.isEmpty() || counts.isEmpty()) {
        return std::nullopt;
    }
    // Built afresh instead of copied, so extra stored fields are not sent. The schema version is
    // the current constant whatever was stored, but the monthly identifier is taken over, not
    // computed again.
    return QJsonObject{{u"schema_version"_s, USAGE_SCHEMA_VERSION},
                       {u"month"_s, month},
                       {u"monthly_analytics_id"_s, monthly_id},
                       {u"batch_id"_s, batch_id},
                       {u"app_version"_s, app_version},
                       {u"platform"_s, platform},
                       {u"counts"_s, counts_object(counts)}};
}

}  // namespace nuvero::updates
