#include "store/generated_images_guard.h"

#include "icons/generated_assets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace nuvero::store {

namespace {

QString clean_absolute(const QString& path) {
    return QDir::cleanPath(QFileInfo(path.trimmed()).absoluteFilePath());
}

}  // namespace

bool same_file_path(const QString& left, const QString& right) {
    if (left.trimmed().isEmpty() || right.trimmed().isEmpty()) return false;
    return clean_absolute(left) == clean_absolute(right);
}

GeneratedImagesGuard::GeneratedImagesGuard(qint64 button_id) : button_id_(button_id) {
    // The custom picture is never written before the save, so only these two need a copy.
    for (const QString& path : {icons::generated_automatic_icon_path_for_button(button_id),
                                icons::generated_program_icon_path_for_button(button_id)}) {
        Snapshot snapshot{path, std::nullopt};
        QFile file(path);
        if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)) snapshot.content = file.readAll();
        snapshots_.append(snapshot);
    }
}

void GeneratedImagesGuard::restore() noexcept {
    try {
        for (const Snapshot& snapshot : snapshots_) {
            if (!snapshot.content.has_value()) {
                QFile::remove(snapshot.path);
                continue;
            }
            QSaveFile file(snapshot.path);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(*snapshot.content);
                file.commit();
            }
        }
    } catch (...) {
        // Best effort: the store itself is already unchanged.
    }
}

void GeneratedImagesGuard::remove_unused(const std::optional<QString>& icon_in_use) const noexcept {
    try {
        for (const QString& path : icons::generated_icon_paths_for_button(button_id_)) {
            if (icon_in_use.has_value() && same_file_path(*icon_in_use, path)) continue;
            QFile::remove(path);
        }
    } catch (...) {
        // A file that cannot be removed stays behind unused; the store is already saved.
    }
}

}  // namespace nuvero::store
