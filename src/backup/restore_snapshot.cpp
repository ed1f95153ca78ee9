#include "backup/restore_snapshot.h"

#include "shell/paths.h"
#include "shell/random_token.h"
#include "store/connection.h"
#include "store/store_error.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

namespace nuvero::backup {

namespace {

const QFileDevice::Permissions PRIVATE_FOLDER =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

void make_private_folder(const QString& path) {
    if (!QDir().mkpath(path) || !QFile::setPermissions(path, PRIVATE_FOLDER)) {
        throw std::runtime_error(QStringLiteral("could not create folder %1").arg(path).toStdString());
    }
}

// Copies every file and sub-folder of `from` into `to` (which exists), keeping file times. Links are
// not followed: a link inside the pictures folder is not the Studio's.
void copy_folder_contents(const QString& from, const QString& to) {
    const QDir source(from);
    const QFileInfoList entries =
        source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isSymLink()) continue;
        if (entry.isDir()) {
            make_private_folder(target);
            copy_folder_contents(entry.absoluteFilePath(), target);
        } else if (entry.isFile()) {
            QFile::remove(target);
            if (!QFile::copy(entry.absoluteFilePath(), target)) {
                throw std::runtime_error(
                    QStringLiteral("could not copy %1").arg(entry.absoluteFilePath()).toStdString());
            }
            QFile copied(target);
            if (copied.open(QIODevice::ReadWrite)) {
                copied.setFileTime(entry.lastModified(), QFileDevice::FileModificationTime);
                copied.close();
            }
        }
    }
}

void empty_folder(const QString& path) {
    QDir folder(path);
    const QFileInfoList entries =
        folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const bool removed = entry.isDir() && !entry.isSymLink()
                                 ? QDir(entry.absoluteFilePath()).removeRecursively()
                                 : QFile::remove(entry.absoluteFilePath());
        if (!removed) {
            throw std::runtime_error(
                QStringLiteral("could not remove %1").arg(entry.absoluteFilePath()).toStdString());
        }
    }
}

}  // namespace

void remove_folder(const QString& path) noexcept {
    try {
        if (!path.isEmpty()) QDir(path).removeRecursively();
    } catch (...) {
    }
}

namespace {

// Opens an existing database read-only; a missing file is an error rather than a new empty database.
sqlite3* open_source_database(const QString& path) {
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (code != SQLITE_OK) {
        const QString message =
            db != nullptr ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
        sqlite3_close_v2(db);
        throw store::StoreError(message, code);
    }
    sqlite3_busy_timeout(db, store::BUSY_TIMEOUT_MS);
    // A copy that is not a store (an empty or foreign file) must never replace one.
    sqlite3_stmt* statement = nullptr;
    bool has_panels = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'tabs'", -1,
                           &statement, nullptr) == SQLITE_OK) {
        has_panels = sqlite3_step(statement) == SQLITE_ROW;
    }
    sqlite3_finalize(statement);
    if (!has_panels) {
        sqlite3_close_v2(db);
        throw store::StoreError(QStringLiteral("%1 is not a store").arg(path), SQLITE_NOTADB);
    }
    return db;
}

}  // namespace

void copy_database_online(const QString& source_path, const QString& destination_path) {
    sqlite3* source = open_source_database(source_path);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> source_guard(source, sqlite3_close_v2);
    store::Connection destination(destination_path);
    sqlite3_backup* backup = sqlite3_backup_init(destination.handle(), "main", source, "main");
    if (backup == nullptr) {
        throw store::StoreError(QString::fromUtf8(sqlite3_errmsg(destination.handle())),
                                sqlite3_extended_errcode(destination.handle()));
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(store::BUSY_TIMEOUT_MS);
    int code = SQLITE_OK;
    while (true) {
        code = sqlite3_backup_step(backup, -1);
        if (code == SQLITE_DONE) break;
        if ((code == SQLITE_BUSY || code == SQLITE_LOCKED) && std::chrono::steady_clock::now() < deadline) {
            // Runs on a worker thread: another connection holds the lock for a moment.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        break;
    }
    sqlite3_backup_finish(backup);
    if (code != SQLITE_DONE) {
        throw store::StoreError(QString::fromUtf8(sqlite3_errstr(code)), code);
    }
}

LocalRestoreSnapshot create_local_restore_snapshot() {
    shell::prepare_directories();
    LocalRestoreSnapshot snapshot;
    const QString parent = shell::cache_folder();
    for (int attempt = 0; attempt < 8 && snapshot.temporary_directory.isEmpty(); ++attempt) {
        const QString candidate =
            QDir(parent).filePath(QStringLiteral("nuvero-restore-%1").arg(shell::random_token(9)));
        if (!QFileInfo::exists(candidate) && QDir().mkdir(candidate))
            snapshot.temporary_directory = candidate;
    }
    if (snapshot.temporary_directory.isEmpty())
        throw std::runtime_error("could not create the restore folder");
    try {
        QFile::setPermissions(snapshot.temporary_directory, PRIVATE_FOLDER);
        snapshot.database_path =
            QDir(snapshot.temporary_directory).filePath(QStringLiteral("remotecontrol.db"));
        snapshot.assets_path = QDir(snapshot.temporary_directory).filePath(QStringLiteral("generated"));
        copy_database_online(store::db_path(), snapshot.database_path);
        QFile::setPermissions(snapshot.database_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        make_private_folder(snapshot.assets_path);
        if (QFileInfo(shell::generated_assets_folder()).isDir()) {
            copy_folder_contents(shell::generated_assets_folder(), snapshot.assets_path);
        }
    } catch (...) {
        remove_folder(snapshot.temporary_directory);
        throw;
    }
    return snapshot;
}

void restore_local_snapshot(const LocalRestoreSnapshot& snapshot) {
    shell::prepare_directories();
    copy_database_online(snapshot.database_path, store::db_path());
    empty_folder(shell::generated_assets_folder());
    copy_folder_contents(snapshot.assets_path, shell::generated_assets_folder());
}

}  // namespace nuvero::backup
