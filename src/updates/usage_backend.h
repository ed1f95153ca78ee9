#pragma once
// The usage backend: its address, and sending one batch to it.

#include <QJsonObject>
#include <QString>

#include <stdexcept>

namespace nuvero::updates {

// The base address is set when the Studio is built (NUVERO_USAGE_SERVER_URL) and overridden by the
// variable of the same name; an empty value means no backend: nothing is counted for sending or sent.
inline constexpr char USAGE_SERVER_ENV_VAR[] = "NUVERO_USAGE_SERVER_URL";
inline constexpr int USAGE_ANALYTICS_TIMEOUT_SECONDS = 3;
inline const QString USAGE_BATCH_PATH = QStringLiteral("/analytics/usage-batch");

// The configured base address with trailing "/" removed; empty when none is configured.
QString configured_usage_server_url();

// Why a batch did not reach the backend; `type_name` goes into the log line.
class UsageSendError : public std::runtime_error {
public:
    UsageSendError(QString type_name, const QString& detail)
        : std::runtime_error(detail.toStdString()), type_name_(std::move(type_name)) {}
    const QString& type_name() const { return type_name_; }

private:
    QString type_name_;
};

// POSTs the batch as compact UTF-8 JSON to base + "/analytics/usage-batch" and returns the answer (an
// empty body is an empty object). Blocks up to the time-out, so it runs on a worker thread. Throws
// UsageSendError ("TimeoutError", "NetworkError", "HTTPError", "InvalidAnswer").
QJsonObject send_usage_batch(const QString& server_url, const QJsonObject& batch,
                             int timeout_ms = USAGE_ANALYTICS_TIMEOUT_SECONDS * 1000);

// The backend took the batch: `accepted` true and `stored` or `duplicate` true.
bool is_batch_confirmed(const QJsonObject& answer);

}  // namespace nuvero::updates
