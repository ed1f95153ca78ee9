/*
 * Appends timestamped records to one file and shifts it through numbered generations as it fills.
 * write_record formats outside the mutex, then checks the size, rotates and writes under it, so
 * records from several threads never interleave. Until open succeeds, records are silently
 * dropped.
 */
#include "shell/rotating_log.h"

#include "shell/paths.h"

#include <QDateTime>

namespace nuvero::shell {

RotatingLog::RotatingLog(QString path, qint64 max_bytes, int backup_count)
    : path_(std::move(path)), max_bytes_(max_bytes), backup_count_(backup_count) {}

bool RotatingLog::open() {
    std::lock_guard lock(mutex_);
    file_.setFileName(path_);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append)) {
        error_ = file_.errorString();
        return false;
    }
    restrict_to_owner(path_);
    return true;
}

QByteArray RotatingLog::format_record(const QDateTime& when, LogLevel level, const QString& line) {
    const QString stamp = when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss,zzz"));
    const QString name = level == LogLevel::Info ? QStringLiteral("INFO") : QStringLiteral("ERROR");
    return (stamp + u' ' + name + u' ' + line + u'\n').toUtf8();
}

void RotatingLog::write_record(LogLevel level, const QString& line) {
    const QByteArray record = format_record(QDateTime::currentDateTime(), level, line);
    std::lock_guard lock(mutex_);
    if (!file_.isOpen()) return;
    // An empty file takes the record whatever its size, so one oversized line cannot rotate forever.
    if (file_.size() > 0 && file_.size() + record.size() >= max_bytes_) rotate();
    // rotate may have failed to reopen the file; this record and later ones are then dropped.
    if (!file_.isOpen()) return;
    file_.write(record);
    file_.flush();
}

void RotatingLog::rotate() {
    file_.close();
    QFile::remove(path_ + u'.' + QString::number(backup_count_));
    for (int generation = backup_count_ - 1; generation >= 1; --generation) {
        const QString older = path_ + u'.' + QString::number(generation);
        if (QFile::exists(older)) QFile::rename(older, path_ + u'.' + QString::number(generation + 1));
    }
    if (backup_count_ > 0) {
        QFile::rename(path_, path_ + QStringLiteral(".1"));
    } else {
        QFile::remove(path_);
    }
    // The reopened file is normally a new one, so its permissions have to be restricted again.
    if (file_.open(QIODevice::WriteOnly | QIODevice::Append)) restrict_to_owner(path_);
}

}  // namespace nuvero::shell
