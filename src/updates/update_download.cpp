/*
 * Fetches an update package into a private folder and gives it its final name once its size and
 * hash match. An UpdateDownloadTask holds the request in a shared state and runs
 * run_update_download on a new thread. That function validates the address and hash, opens a
 * ".part" file, follows redirects one at a time, and writes and hashes each chunk as it arrives.
 * Failures inside it are thrown, then turned into a result after the partial file is closed and
 * removed. Cancelling sets an atomic flag that the transfer polls.
 */
#include "updates/update_download.h"

#include "shell/error_type_name.h"
#include "shell/paths.h"
#include "updates/update_check.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace nuvero::updates {

namespace {

// Carries an error code with the message, so that code deep in the transfer can throw and the
// handler at the end of run_update_download can build the result from both.
struct DownloadFailure : std::runtime_error {
    // Bases are initialised before members, so message_ is still intact when the exception text is
    // made from it and is moved only afterwards.
    DownloadFailure(QString code_, QString message_)
        : std::runtime_error(message_.toStdString()), code(std::move(code_)), message(std::move(message_)) {}
    QString code;
    QString message;
};

UpdateDownloadResult failure(const QString& code, const QString& message) {
    return UpdateDownloadResult{false, std::nullopt, code, message};
}

// Just the statuses that name a new address to fetch; 304, for one, is not among them.
bool is_redirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QString safe_version(const QString& version) {
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9._-]+"));
    QString text = version.trimmed();
    text.replace(other, QStringLiteral("_"));
    while (!text.isEmpty() && QStringLiteral("._-").contains(text.front())) text.remove(0, 1);
    while (!text.isEmpty() && QStringLiteral("._-").contains(text.back())) text.chop(1);
    return text.isEmpty() ? QStringLiteral("unknown") : text;
}

// Creates (or accepts) a folder that is a real folder of this user, private to them; never through a link.
void ensure_private_folder(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // An existing entry is no failure yet, since the checks below decide whether it is acceptable.
    // mkdir makes one level only, so the parent must exist.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        throw std::runtime_error(QStringLiteral("cannot create %1: %2")
                                     .arg(path, QString::fromLocal8Bit(std::strerror(errno)))
                                     .toStdString());
    }
    struct stat info {};
    // lstat describes a link itself and not its target, so a link to a folder fails the directory
    // test.
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        throw std::runtime_error(
            QStringLiteral("%1 is not a private folder of this user").arg(path).toStdString());
    }
    // The mask picks out the group and other permission bits. A folder with 0755 leaves 0055 and
    // is tightened to 0700; one with 0700 leaves 0 and is not touched.
    if ((info.st_mode & 0077) != 0 && ::chmod(name.constData(), 0700) != 0) {
        throw std::runtime_error(QStringLiteral("cannot make %1 private").arg(path).toStdString());
    }
}

// The temporary file, created new, never through a link, readable by the user alone.
int open_part_file(const QString& path) {
    // O_EXCL refuses an existing name, so a partial file left by an interrupted run has to go
    // first.
    remove_file_quietly(path);
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw DownloadFailure(
            ERROR_UNEXPECTED,
            QStringLiteral("OSError: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    return fd;
}

// write may accept fewer bytes than it is given, so the loop continues from where it stopped. A
// call interrupted by a signal wrote nothing and is repeated. After false, part of the data may be
// in the file, so the caller has to discard it.
bool write_all(int fd, const QByteArray& data) {
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t count = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += count;
    }
    return true;
}

}  // namespace

// Used for the first address and again for every redirect target, so a server cannot lead the
// download to an address that would have been refused at the start. The first failed test decides
// the message.
std::optional<DownloadRefusal> validate_download_url(const QString& url) {
    const QUrl address(url.trimmed(), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))) {
        return DownloadRefusal{ERROR_INVALID_URL, QStringLiteral("URL de download invalida.")};
    }
    // The mode is looked up at each call, so an HTTPS address that redirects to HTTP is refused
    // outside development mode.
    if (scheme == QStringLiteral("http") && !is_update_dev_enabled()) {
        return DownloadRefusal{
            ERROR_INVALID_URL,
            QStringLiteral("HTTP so e permitido em modo de desenvolvimento de atualizacao.")};
    }
    if (!address.userName().isEmpty() || !address.password().isEmpty()) {
        return DownloadRefusal{ERROR_INVALID_URL,
                               QStringLiteral("URL de download nao deve conter credenciais.")};
    }
    if (address.host().isEmpty())
        return DownloadRefusal{ERROR_INVALID_URL, QStringLiteral("URL de download sem host.")};
    return std::nullopt;
}

// Trims and lowers the value before matching, as run_update_download and verify_downloaded_update
// do before comparing, so a hash in capitals passes in all three.
std::optional<DownloadRefusal> validate_expected_hash(const QString& value) {
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    if (hex.match(value.trimmed().toLower()).hasMatch()) return std::nullopt;
    return DownloadRefusal{ERROR_INVALID_MANIFEST,
                           QStringLiteral("Manifesto de atualizacao sem SHA-256 valido.")};
}

QString update_download_folder() {
    // Has to come first, because ensure_private_folder creates only the last folder of the path.
    shell::prepare_directories();
    const QString folder = QDir(shell::cache_folder()).filePath(QStringLiteral("updates"));
    ensure_private_folder(folder);
    return folder;
}

// Also creates the folder through update_download_folder, so it can throw. For version 1.4.0 and
// an address ending in "tool.rpm" the name is "NuveroStudioSetup-1.4.0.rpm".
QString get_update_download_path(const QString& version, const QString& download_url) {
    static const QStringList package_kinds = {QStringLiteral(".deb"), QStringLiteral(".rpm"),
                                              QStringLiteral(".AppImage"), QStringLiteral(".run"),
                                              QStringLiteral(".exe")};
    QString extension = QStringLiteral(".deb");
    // QUrl::fileName looks at the path alone, so a query after the name does not hide the
    // extension.
    const QString file_name = QUrl(download_url.trimmed()).fileName();
    for (const QString& kind : package_kinds) {
        // The list's own spelling is kept, so "TOOL.APPIMAGE" yields ".AppImage".
        if (file_name.endsWith(kind, Qt::CaseInsensitive)) extension = kind;
    }
    return QDir(update_download_folder())
        .filePath(QStringLiteral("NuveroStudioSetup-%1%2").arg(safe_version(version), extension));
}

// Zero stands for "unknown": a missing header, text that is no number, and a negative length all
// give it.
qint64 parse_content_length(const QByteArray& value) {
    bool ok = false;
    const qint64 length = value.trimmed().toLongLong(&ok);
    return ok && length > 0 ? length : 0;
}

void remove_file_quietly(const QString& path) noexcept {
    try {
        // The path is still empty when a download fails before its partial file is named. unlink
        // removes a link itself and leaves its target alone.
        if (!path.isEmpty()) ::unlink(QFile::encodeName(path).constData());
    } catch (...) {
    }
}

// Goes from cheap to costly: file type, then size, then the hash over the whole content. An
// expected size of 0 or less skips the size test, and a file that cannot be read to its end counts
// as not verified.
bool verify_downloaded_update(const QString& path, const QString& expected_sha256,
                              qint64 expected_file_size) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (expected_file_size > 0 && qint64(info.st_size) != expected_file_size) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QCryptographicHash digest(QCryptographicHash::Sha256);
    if (!digest.addData(&file)) return false;
    return QString::fromLatin1(digest.result().toHex()) == expected_sha256.trimmed().toLower();
}

// Blocks until the download has succeeded, failed or been cancelled. An earlier package under the
// final name stays in place until the new one has passed its checks.
UpdateDownloadResult run_update_download(const QString& download_url, const QString& version,
                                         const QString& expected_sha256, qint64 expected_file_size,
                                         const UpdateDownloadTask::Progress& progress,
                                         const std::atomic<bool>& cancelled) {
    // Both live outside the try block so that the handlers can clean up; -1 means there is no
    // descriptor to close.
    QString part_path;
    int fd = -1;
    // An empty callback is allowed. The clamp matters when the server announces too little: 300
    // bytes received of 200 would otherwise be 150 percent.
    const auto report = [&progress](int percent) {
        if (progress) progress(qBound(0, percent, 100));
    };
    try {
        // The address and hash are checked before a folder or file is touched, so a refusal has
        // nothing to clean up.
        if (const auto refusal = validate_download_url(download_url))
            return failure(refusal->code, refusal->message);
        if (const auto refusal = validate_expected_hash(expected_sha256))
            return failure(refusal->code, refusal->message);
        const QString sha = expected_sha256.trimmed().toLower();
        const QString final_path = get_update_download_path(version, download_url);
        part_path = final_path + QStringLiteral(".part");
        fd = open_part_file(part_path);

        QNetworkAccessManager network;
        QUrl address(download_url.trimmed());
        int redirects = 0;
        // Hash and byte count span all passes of the loop. Redirect replies add nothing to them,
        // because their bodies are not read.
        QCryptographicHash digest(QCryptographicHash::Sha256);
        qint64 received = 0;
        bool was_cancelled = false;
        bool write_failed = false;
        while (true) {
            QNetworkRequest request(address);
            request.setRawHeader("User-Agent", DOWNLOAD_USER_AGENT);
            // With automatic redirects Qt would contact the next address before
            // validate_download_url had seen it.
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                 QNetworkRequest::ManualRedirectPolicy);
            request.setTransferTimeout(DOWNLOAD_TIMEOUT_SECONDS * 1000);
            QNetworkReply* reply = network.get(request);
            // Once this buffer is full Qt stops reading from the network, so a slow disk does not
            // make the body pile up in memory.
            reply->setReadBufferSize(CHUNK_SIZE);
            // Used for the percentage only. It falls back to Content-Length, and if that is
            // unknown too, no values are reported between 0 and 100.
            qint64 total = expected_file_size;
            bool started = false;
            QString overrun;
            QEventLoop loop;
            // This is the download's own thread: its loop blocks no window.
            const auto take = [&] {
                const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                // The body of a redirect or an error page must not reach the file or the hash; the
                // status itself is handled after the loop.
                if (is_redirect(status) || status >= 400) return;
                if (!started) {
                    started = true;
                    if (total <= 0) total = parse_content_length(reply->rawHeader("Content-Length"));
                    report(0);
                }
                while (reply->bytesAvailable() > 0) {
                    if (cancelled.load()) {
                        was_cancelled = true;
                        reply->abort();
                        return;
                    }
                    const QByteArray chunk = reply->read(CHUNK_SIZE);
                    if (chunk.isEmpty()) break;
                    received += chunk.size();
                    const qint64 ceiling =
                        expected_file_size > 0 ? expected_file_size : MAX_UNKNOWN_DOWNLOAD_BYTES;
                    // Tested before the chunk is written. With 100000 bytes expected, chunks of
                    // 65536 and 34464 reach the limit exactly and pass; one byte more stops the
                    // transfer.
                    if (received > ceiling) {
                        // The reason is remembered because abort makes the reply report a
                        // cancelled operation, which would otherwise be taken for a timeout below.
                        overrun = expected_file_size > 0 ? ERROR_SIZE_MISMATCH : ERROR_NETWORK;
                        reply->abort();
                        return;
                    }
                    digest.addData(chunk);
                    // No exception may leave a slot: the failure is remembered and the transfer stopped.
                    if (!write_all(fd, chunk)) {
                        write_failed = true;
                        reply->abort();
                        return;
                    }
                    // Multiplying first keeps the integer division useful: 65536 of 262144 bytes
                    // gives 25, while dividing first would give 0.
                    if (total > 0) report(int(received * 100 / total));
                }
            };
            QObject::connect(reply, &QNetworkReply::readyRead, &loop, take);
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            QTimer watch;
            // take notices a cancel only when data arrives. This timer looks every 50 ms as well,
            // so a silent server cannot hold a cancelled download until the transfer timeout.
            QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
                if (cancelled.load() && !reply->isFinished()) {
                    was_cancelled = true;
                    reply->abort();
                }
            });
            watch.start(50);
            loop.exec();
            // Picks up bytes still buffered when the reply finished. It can itself find a cancel,
            // an overrun or a failed write, so those flags are examined after it.
            if (!was_cancelled && !write_failed && overrun.isEmpty() &&
                reply->error() == QNetworkReply::NoError)
                take();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QNetworkReply::NetworkError error = reply->error();
            const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            const QString error_text = reply->errorString();
            const QByteArray location = reply->rawHeader("Location");
            reply->deleteLater();

            // The download's own reasons come before the reply's error, since each of them aborted
            // the reply and left a misleading error code there.
            if (was_cancelled) throw DownloadFailure(ERROR_CANCELLED, QStringLiteral("Download cancelado."));
            if (write_failed)
                throw DownloadFailure(ERROR_UNEXPECTED, QStringLiteral("OSError: escrita falhou"));
            if (overrun == ERROR_SIZE_MISMATCH) {
                throw DownloadFailure(
                    ERROR_SIZE_MISMATCH,
                    QStringLiteral("O tamanho do arquivo baixado nao corresponde ao manifesto."));
            }
            if (!overrun.isEmpty())
                throw DownloadFailure(ERROR_NETWORK, QStringLiteral("Download excede o limite permitido."));
            if (is_redirect(status)) {
                // Three redirects are followed, with the counter at 0, 1 and 2; a fourth ends the
                // download.
                if (redirects >= MAX_REDIRECTS)
                    throw DownloadFailure(ERROR_NETWORK,
                                          QStringLiteral("Limite de redirecionamentos excedido."));
                if (location.isEmpty())
                    throw DownloadFailure(ERROR_NETWORK, QStringLiteral("Redirecionamento sem destino."));
                // Location may be relative: "/files/a.deb" is resolved against the address that
                // sent it, not against the first one.
                const QUrl next = address.resolved(QUrl(QString::fromUtf8(location)));
                if (const auto refusal = validate_download_url(next.toString()))
                    throw DownloadFailure(refusal->code, refusal->message);
                address = next;
                ++redirects;
                continue;
            }
            if (status >= 400)
                throw DownloadFailure(ERROR_NETWORK,
                                      reason.isEmpty() ? QStringLiteral("HTTP %1").arg(status) : reason);
            // Cancels and aborts made here have been dealt with above, so a cancelled operation at
            // this point comes from the transfer timeout.
            if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
                throw DownloadFailure(ERROR_TIMEOUT, error_text);
            }
            if (error != QNetworkReply::NoError) throw DownloadFailure(ERROR_NETWORK, error_text);
            break;
        }
        // The data is flushed before the rename, so the final name is not given to bytes that are
        // still waiting to be written. close can report a late write error, so its result counts
        // too.
        if (::fsync(fd) != 0 || ::close(fd) != 0) {
            fd = -1;
            throw DownloadFailure(ERROR_UNEXPECTED, QStringLiteral("OSError: gravação falhou"));
        }
        // The descriptor is closed now; this keeps the handlers from closing the same number again
        // if a later check throws.
        fd = -1;
        // Too many bytes were caught during the transfer, so this finds a body that ended early,
        // such as 90000 bytes of 100000.
        if (expected_file_size > 0 && received != expected_file_size) {
            throw DownloadFailure(
                ERROR_SIZE_MISMATCH,
                QStringLiteral("O tamanho do arquivo baixado nao corresponde ao manifesto."));
        }
        if (QString::fromLatin1(digest.result().toHex()) != sha) {
            throw DownloadFailure(ERROR_HASH_MISMATCH,
                                  QStringLiteral("A atualizacao baixada nao pode ser validada."));
        }
        remove_file_quietly(final_path);
        // Both names are in the same folder, so the rename is one step on one file system and
        // never exposes a half-copied package.
        if (::rename(QFile::encodeName(part_path).constData(), QFile::encodeName(final_path).constData()) !=
            0) {
            throw DownloadFailure(
                ERROR_UNEXPECTED,
                QStringLiteral("OSError: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        }
        // The last chunk may already have reported 100 before the size and hash were checked, so
        // only the result tells success.
        report(100);
        return UpdateDownloadResult{true, final_path, std::nullopt, std::nullopt};
    } catch (const DownloadFailure& error) {
        if (fd >= 0) ::close(fd);
        remove_file_quietly(part_path);
        return failure(error.code, error.message);
    } catch (const std::exception& error) {
        if (fd >= 0) ::close(fd);
        remove_file_quietly(part_path);
        // Failures without a code of their own, such as a folder refused by ensure_private_folder,
        // end here with their type name in the message.
        return failure(ERROR_UNEXPECTED, QStringLiteral("%1: %2").arg(shell::error_type_name(error),
                                                                      QString::fromUtf8(error.what())));
    }
}

// Owned jointly by the task and its thread, so the task object may be destroyed while the download
// goes on and still calls back.
struct UpdateDownloadTask::State {
    QString download_url;
    QString version;
    QString expected_sha256;
    qint64 expected_file_size = 0;
    Progress progress;
    Finished finished;
    // Written by cancel while the download thread reads it, hence atomic.
    std::atomic<bool> cancelled{false};
    // A plain bool, read and set by start alone, so start must not be called from two threads at
    // once.
    bool started = false;
};

// Only tidies and stores the values. A bad address or hash is reported later, through the finished
// callback.
UpdateDownloadTask::UpdateDownloadTask(QString download_url, QString version, QString expected_sha256,
                                       qint64 expected_file_size, Progress progress_callback,
                                       Finished finished_callback)
    : state_(std::make_shared<State>()) {
    state_->download_url = download_url.trimmed();
    state_->version = version.trimmed();
    state_->expected_sha256 = expected_sha256.trimmed().toLower();
    state_->expected_file_size = expected_file_size;
    state_->progress = std::move(progress_callback);
    state_->finished = std::move(finished_callback);
}

UpdateDownloadTask& UpdateDownloadTask::start() {
    // A second call does nothing, even after the download has ended; a retry needs a new task.
    if (state_->started) return *this;
    state_->started = true;
    QThread* thread = QThread::create([state = state_] {
        UpdateDownloadResult result;
        try {
            result = run_update_download(state->download_url, state->version, state->expected_sha256,
                                         state->expected_file_size, state->progress, state->cancelled);
        } catch (...) {
            // run_update_download already turns standard exceptions into results; this covers
            // whatever else is thrown, so that finished still gets a result.
            result = failure(ERROR_UNEXPECTED, QStringLiteral("erro inesperado"));
        }
        if (state->finished) {
            try {
                // Runs on the download thread, so a receiver with a window has to pass the result
                // on to its own thread. An exception from it is dropped, as it must not leave the
                // thread function.
                state->finished(result);
            } catch (...) {
            }
        }
    });
    // Nobody keeps or joins the thread; its object is deleted through the event loop of the thread
    // that called start.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return *this;
}

// The flag is never cleared, so a task cancelled before start sees it as soon as its transfer
// runs. It is read only during the transfer; a cancel that comes after the last chunk does not
// stop the checks and the rename.
void UpdateDownloadTask::cancel() noexcept {
    state_->cancelled.store(true);
}

}  // namespace nuvero::updates
