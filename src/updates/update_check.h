#pragma once
// Once per start the Studio asks the update backend for the latest release's manifest and compares it
// with its own version. Without a configured backend nothing is contacted and the result is "up to date".

#include <QJsonObject>
#include <QString>

#include <optional>

namespace nuvero::updates {

inline constexpr int UPDATE_CHECK_TIMEOUT_SECONDS = 5;
inline constexpr char UPDATE_DEV_ENV_VAR[] = "REMOTE_CONTROL_UPDATE_DEV";
// The backend's base address: set when the Studio is built (NUVERO_UPDATE_SERVER_URL), overridden by the
// variable of the same name (tests point it at a local server; an empty value switches checks off).
inline constexpr char UPDATE_SERVER_ENV_VAR[] = "NUVERO_UPDATE_SERVER_URL";

inline const QString STATUS_UP_TO_DATE = QStringLiteral("up_to_date");
inline const QString STATUS_UPDATE_AVAILABLE = QStringLiteral("update_available");
inline const QString STATUS_MANDATORY_UPDATE = QStringLiteral("mandatory_update");
inline const QString STATUS_ERROR = QStringLiteral("error");

struct UpdateCheckResult {
    QString status;
    QString current_version;
    std::optional<QString> latest_version;
    std::optional<QString> minimum_version;
    bool mandatory = false;
    QString release_notes;
    QString download_url;
    QString sha256;
    qint64 file_size = 0;
    QString published_at;
    std::optional<QString> error_message;

    bool is_up_to_date() const { return status == STATUS_UP_TO_DATE; }
    bool has_update() const { return status == STATUS_UPDATE_AVAILABLE || status == STATUS_MANDATORY_UPDATE; }
    bool is_mandatory_update() const { return status == STATUS_MANDATORY_UPDATE; }
};

QString get_current_studio_version();
bool is_update_dev_enabled();
// The configured backend base address, trailing "/" removed; empty when updates are not configured.
QString configured_update_server_url();
QString update_dev_manifest_path();

// Never raises. An empty server_url means the configured one; with none configured (and outside
// development mode) the result is up to date and nothing is contacted.
UpdateCheckResult check_for_updates(const std::optional<QString>& server_url = std::nullopt,
                                    const std::optional<QString>& current_version = std::nullopt,
                                    int timeout_seconds = UPDATE_CHECK_TIMEOUT_SECONDS);

// The steps of the check; each raises UpdateCheckError with its message.
QJsonObject fetch_latest_update_manifest(const QString& server_url,
                                         int timeout_seconds = UPDATE_CHECK_TIMEOUT_SECONDS);
QJsonObject load_local_update_manifest(const QString& path);
UpdateCheckResult evaluate_update_manifest(const QJsonObject& manifest, const QString& current_version);

}  // namespace nuvero::updates
