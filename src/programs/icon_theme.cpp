/*
 * Finds icons by trying file names in a cached list of theme folders and keeping the best-scoring
 * hit. The list holds folders, not files, so each lookup still checks the disk. One mutex guards
 * the list and the key that tells whether it is current; lookups then work on their own copy,
 * outside the lock.
 */
#include "programs/icon_theme.h"

#include "platform/linux/desktop_entry_lookup.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <mutex>

namespace nuvero::programs {

using namespace Qt::StringLiterals;

namespace {

struct IconDir {
    QString path;
    int size = 0;  // 0: unknown; -1: scalable
};

int size_of_segment(const QString& segment) {
    if (segment == u"scalable"_s) return -1;
    // "48x48" and "48" give 48, "32x32@2" gives 32, and "apps" gives 0, which makes read_layout
    // try the other path segment.
    static const QRegularExpression sized(u"^(\\d+)(x\\d+)?(@\\d+)?$"_s);
    const auto match = sized.match(segment);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QStringList base_dirs() {
    QStringList bases{QDir::homePath() + u"/.icons"_s};
    for (const QString& data : platform::xdg_data_dirs()) bases.append(data + u"/icons"_s);
    return bases;
}

QList<IconDir> read_layout() {
    QList<IconDir> dirs;
    for (const QString& base : base_dirs()) {
        QStringList themes = QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        // The order of the list decides between equal scores, so hicolor goes first within its
        // base folder; an earlier base folder still comes before it.
        if (themes.removeAll(u"hicolor"_s) > 0) themes.prepend(u"hicolor"_s);
        for (const QString& theme : themes) {
            const QString theme_path = base + u'/' + theme;
            for (const QString& first :
                 QDir(theme_path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
                const QString first_path = theme_path + u'/' + first;
                for (const QString& second :
                     QDir(first_path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
                    // "48x48/apps" and "apps/48" are both in use.
                    const int size =
                        size_of_segment(first) != 0 ? size_of_segment(first) : size_of_segment(second);
                    dirs.append({first_path + u'/' + second, size});
                }
            }
        }
    }
    for (const QString& data : platform::xdg_data_dirs()) dirs.append({data + u"/pixmaps"_s, 0});
    return dirs;
}

std::mutex layout_mutex;
QString layout_key;

// The key is the joined base folders, so a change in them triggers a new read. It is never empty,
// as ~/.icons is always listed; that is why clearing layout_key is enough to force a read.
QList<IconDir> layout() {
    static QList<IconDir> dirs;
    const std::lock_guard lock(layout_mutex);
    QString& key = layout_key;
    const QString current = base_dirs().join(u':');
    if (current != key) {
        dirs = read_layout();
        key = current;
    }
    return dirs;
}

// Higher is better.
int score(int size, const QString& suffix) {
    // An SVG wins from whatever folder. For PNGs, 128 scores 50000, 160 scores 49936 and 96 scores
    // 49935, so the larger of two equally distant sizes wins by one point. A PNG of unknown size
    // gets 1, still ahead of an XPM.
    if (suffix == u"svg"_s) return 100000;
    if (suffix == u"xpm"_s) return 0;
    if (size <= 0) return 1;
    if (size >= 128) return 50000 - 2 * (size - 128);  // nearest above, and above wins a tie
    return 50000 - 2 * (128 - size) - 1;
}

}  // namespace

void forget_icon_theme_layout() {
    const std::lock_guard lock(layout_mutex);
    layout_key.clear();
}

QString find_theme_icon(const QString& raw_name) {
    const QString name = raw_name.trimmed();
    if (name.isEmpty()) return {};
    if (QDir::isAbsolutePath(name)) return QFileInfo(name).isFile() ? QDir::cleanPath(name) : QString();
    if (name.contains(u'/')) return {};
    // Some entries name the file with its extension.
    const QString stem = name.endsWith(u".png"_s) || name.endsWith(u".svg"_s) || name.endsWith(u".xpm"_s)
                             ? name.chopped(4)
                             : name;
    const QList<IconDir> dirs = layout();
    QString best;
    // Starts below the lowest score, 0, so that an XPM can be chosen when nothing else exists.
    int best_score = -1;
    for (const IconDir& dir : dirs) {
        for (const QString& suffix : {u"svg"_s, u"png"_s, u"xpm"_s}) {
            const QString candidate = dir.path + u'/' + stem + u'.' + suffix;
            const int candidate_score = score(dir.size, suffix);
            // The score is compared first, which spares a disk check for files that could not win.
            // The strict comparison keeps the earlier folder on a tie.
            if (candidate_score > best_score && QFileInfo(candidate).isFile()) {
                best = candidate;
                best_score = candidate_score;
            }
        }
        if (best_score >= 100000) break;  // nothing beats a scalable picture of the first theme that has one
    }
    return best;
}

}  // namespace nuvero::programs
