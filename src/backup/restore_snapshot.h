#pragma once
// The copy of the store and of the generated pictures taken before a restore changes anything, and
// putting it back when the restore fails.

#include <QString>

namespace nuvero::backup {

struct LocalRestoreSnapshot {
    QString temporary_directory;  // "nuvero-restore-<random>", private to the user
    QString database_path;        // <temporary_directory>/remotecontrol.db
    QString assets_path;          // <temporary_directory>/generated
};

// The folder lives in the Studio's cache folder, on the data's own volume, so staged pictures reach the
// generated-assets folder by a rename. Throws on failure (nothing is changed by it).
LocalRestoreSnapshot create_local_restore_snapshot();

// Copies the snapshot's database into the open store with SQLite's online backup (connections of other
// threads never see a swapped file), then replaces the generated pictures by the snapshot's. Throws on
// failure.
void restore_local_snapshot(const LocalRestoreSnapshot& snapshot);

// Copies the SQLite database `source_path` into `destination_path` with the online backup, waiting out
// other connections' locks for up to the store's busy timeout. Throws store::StoreError.
void copy_database_online(const QString& source_path, const QString& destination_path);

// Removes a folder with everything in it; never throws.
void remove_folder(const QString& path) noexcept;

}  // namespace nuvero::backup
