#pragma once
// A log file that is rotated before a record would make it reach the size limit: the current file becomes
// "<name>.1", older generations shift up and the oldest beyond the kept count is deleted.

#include <QFile>
#include <QString>

#include <mutex>

namespace nuvero::shell {

enum class LogLevel { Info, Error };

class RotatingLog {
public:
    RotatingLog(QString path, qint64 max_bytes, int backup_count);

    // Opens (appending) the file; false with error_text() set when it cannot be opened.
    bool open();
    // Writes one whole record "<local time> <LEVEL> <line>". Safe from any thread.
    void write_record(LogLevel level, const QString& line);
    QString error_text() const { return error_; }
    QString path() const { return path_; }

    // "2026-12-15 07:05:55,123 INFO text\n" for the given time.
    static QByteArray format_record(const class QDateTime& when, LogLevel level, const QString& line);

private:
    void rotate();

    QString path_;
    qint64 max_bytes_;
    int backup_count_;
    QFile file_;
    QString error_;
    std::mutex mutex_;
};

}  // namespace nuvero::shell
