// Feeds arbitrary files to the backup archive's validation. It may refuse them, always with one of its
// own messages, and must never crash, hang, or accept an archive whose pieces break its limits.

#include "backup/backup_archive.h"
#include "backup/backup_archive_error.h"
#include "backup/backup_limits.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace nuvero::backup;

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

const QString& archive_path() {
    static QTemporaryDir* dir = new QTemporaryDir();
    static const QString path = dir->filePath(QStringLiteral("input.zip"));
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Image checks need an application object; nothing is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_backup_archive";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QFile file(archive_path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    try {
        const ValidatedBackup backup = validate_backup_archive(archive_path());
        const QJsonArray panels = backup.configuration.value(QStringLiteral("panels")).toArray();
        check(!panels.isEmpty() && panels.size() <= MAX_BACKUP_PANELS);
        for (const auto& icon : backup.icons) check(icon.size() <= MAX_ICON_BYTES);
    } catch (const BackupArchiveError& error) {
        check(!error.message().isEmpty());
    }
    return 0;
}
