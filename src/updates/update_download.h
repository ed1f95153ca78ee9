#pragma once
// Downloading the package an update manifest names, on a thread of its own: every redirect is checked by
// hand, plain HTTP only in update development mode, TLS always verified, the body hashed as it arrives and
// cut off as soon as it passes its expected size (or a hard ceiling when the size is unknown). The file
// gets its final name only when its size and SHA-256 match, in a folder private to the user.

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace nuvero::updates {

inline constexpr int DOWNLOAD_TIMEOUT_SECONDS = 10;
inline constexpr int MAX_REDIRECTS = 3;
inline constexpr qint64 CHUNK_SIZE = 65536;
// A download whose size the manifest does not give stops here.
inline constexpr qint64 MAX_UNKNOWN_DOWNLOAD_BYTES = 512LL * 1024 * 1024;
inline const QByteArray DOWNLOAD_USER_AGENT = QByteArrayLiteral("NuveroStudioUpdateChecker/0.1");

inline const QString ERROR_CANCELLED = QStringLiteral("cancelled");
inline const QString ERROR_NETWORK = QStringLiteral("network");
inline const QString ERROR_TIMEOUT = QStringLiteral("timeout");
inline const QString ERROR_INVALID_URL = QStringLiteral("invalid_url");
inline const QString ERROR_HASH_MISMATCH = QStringLiteral("hash_mismatch");
inline const QString ERROR_SIZE_MISMATCH = QStringLiteral("size_mismatch");
inline const QString ERROR_INVALID_MANIFEST = QStringLiteral("invalid_manifest");
inline const QString ERROR_UNEXPECTED = QStringLiteral("unexpected");

struct UpdateDownloadResult {
    bool success = false;
    std::optional<QString> file_path;
    std::optional<QString> error_code;
    std::optional<QString> error_message;
};

// A failed check: its code and message.
struct DownloadRefusal {
    QString code;
    QString message;
};

// Each returns the refusal, or nothing when the value passes.
std::optional<DownloadRefusal> validate_download_url(const QString& url);
std::optional<DownloadRefusal> validate_expected_hash(const QString& value);

// The private folder downloads go to (created 0700 when missing; a link or a folder of someone else is
// refused). Throws std::runtime_error when it cannot be made safe.
QString update_download_folder();
// "NuveroStudioSetup-{version}{extension}" in that folder; the extension is the download address's when
// it is a package kind the desktop installs (.deb, .rpm, .AppImage, .run, .exe), else ".deb".
QString get_update_download_path(const QString& version, const QString& download_url = {});
qint64 parse_content_length(const QByteArray& value);
void remove_file_quietly(const QString& path) noexcept;

// The file is there, is a regular file (not a link), and has this size (when above 0) and SHA-256. Run
// again right before the file is opened.
bool verify_downloaded_update(const QString& path, const QString& expected_sha256, qint64 expected_file_size);

class UpdateDownloadTask {
public:
    using Progress = std::function<void(int percent)>;
    using Finished = std::function<void(const UpdateDownloadResult& result)>;

    UpdateDownloadTask(QString download_url, QString version, QString expected_sha256,
                       qint64 expected_file_size, Progress progress_callback, Finished finished_callback);

    // Starts the download thread; callbacks run on it. Returns this task.
    UpdateDownloadTask& start();
    // Safe from any thread at any time; noticed before the next chunk.
    void cancel() noexcept;

private:
    struct State;
    std::shared_ptr<State> state_;
};

// The download itself, on the calling thread (the task runs it on its own). Exposed for tests.
UpdateDownloadResult run_update_download(const QString& download_url, const QString& version,
                                         const QString& expected_sha256, qint64 expected_file_size,
                                         const UpdateDownloadTask::Progress& progress,
                                         const std::atomic<bool>& cancelled);

}  // namespace nuvero::updates
