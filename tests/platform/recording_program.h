#pragma once
// A stand-in program for tests that start real processes: a shell script that records the arguments it
// received, its working folder and where its standard streams point, then renames the record into place so
// a reader never sees half of it.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QtTest>

namespace nuvero::testing {

struct ProgramRecord {
    QStringList arguments;
    QString working_dir;
    QStringList streams;  // where descriptors 0, 1 and 2 point
};

class RecordingProgram {
public:
    // Writes an executable script at `program_path` that records into `record_path`.
    RecordingProgram(QString program_path, QString record_path)
        : program_(std::move(program_path)), record_(std::move(record_path)) {
        const QByteArray record = QFile::encodeName(record_);
        const QByteArray script =
            "#!/bin/sh\n"
            "fd0=$(/bin/readlink /proc/$$/fd/0); fd1=$(/bin/readlink /proc/$$/fd/1); fd2=$(/bin/readlink "
            "/proc/$$/fd/2)\n"
            "{ /bin/pwd -P; printf '\\0%s\\0%s\\0%s\\0' \"$fd0\" \"$fd1\" \"$fd2\";"
            " for argument in \"$@\"; do printf '%s\\0' \"$argument\"; done; } > '" +
            record + ".part' && /bin/mv '" + record + ".part' '" + record + "'\n";
        QFile file(program_);
        written_ = file.open(QIODevice::WriteOnly) && file.write(script) == script.size();
        file.close();
        written_ = written_ && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    bool written() const { return written_; }
    const QString& path() const { return program_; }
    bool ran() const { return QFile::exists(record_); }

    // The record once the program has written it; empty arguments and folder when it never ran.
    ProgramRecord wait_for_record(int timeout_ms = 10000) const {
        [&] { QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record_), timeout_ms); }();
        QFile file(record_);
        ProgramRecord record;
        if (!file.open(QIODevice::ReadOnly)) return record;
        QList<QByteArray> items = file.readAll().split('\0');
        if (!items.isEmpty()) items.removeLast();  // after the last terminator
        if (items.size() < 4) return record;
        record.working_dir = QString::fromUtf8(items.takeFirst().trimmed());
        for (int i = 0; i < 3; ++i) record.streams.append(QString::fromUtf8(items.takeFirst().trimmed()));
        for (const QByteArray& item : items) record.arguments.append(QString::fromUtf8(item));
        return record;
    }

private:
    QString program_;
    QString record_;
    bool written_ = false;
};

// A folder as the recorded `pwd -P` shows it.
inline QString physical_path(const QString& folder) {
    return QFileInfo(folder).canonicalFilePath();
}

}  // namespace nuvero::testing
