#pragma once
// Keeps a button's pictures safe while it is configured anew. New pictures are written over the button's
// automatic and program images before the store is saved; if the save fails those two files are put back
// exactly as they were (or removed when they did not exist). Only after a successful save are the files
// the new icon no longer uses removed, so a failed save never loses the user's custom picture.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace nuvero::store {

class GeneratedImagesGuard {
public:
    explicit GeneratedImagesGuard(qint64 button_id);

    // Puts the automatic and program images back as they were when the guard was made. Never throws.
    void restore() noexcept;

    // After a successful save: deletes the button's generated pictures except the one `icon_in_use`
    // names. Never throws.
    void remove_unused(const std::optional<QString>& icon_in_use) const noexcept;

private:
    struct Snapshot {
        QString path;
        std::optional<QByteArray> content;  // nothing: the file did not exist
    };
    qint64 button_id_;
    QList<Snapshot> snapshots_;
};

// True when the two values name the same file (compared as clean absolute paths).
bool same_file_path(const QString& left, const QString& right);

}  // namespace nuvero::store
