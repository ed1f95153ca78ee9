#include "icons/asset_cleanup.h"

#include "icons/generated_assets.h"
#include "shell/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <exception>

namespace nuvero::icons {
namespace {

// One event per line on standard output, which the log captures.
void log_line(const QString& line) {
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

const QRegularExpression& generated_button_icon_pattern() {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(GENERATED_BUTTON_ICON_PATTERN));
    return pattern;
}

// The entry is a regular file whose real location is directly inside the folder (a link that leads
// elsewhere is not ours to delete).
bool is_own_regular_file(const QFileInfo& entry, const QString& canonical_folder) {
    if (!entry.isFile()) return false;
    const QString target = entry.canonicalFilePath();
    return !target.isEmpty() && QFileInfo(target).canonicalPath() == canonical_folder;
}

}  // namespace

bool should_preserve_generated_asset(const QString& filename, const QSet<qint64>& valid_button_ids,
                                     const QSet<QString>& protected_filenames) {
    if (protected_filenames.contains(filename) || filename == PAIRING_QR_FILENAME) return true;
    const QRegularExpressionMatch match = generated_button_icon_pattern().match(filename);
    if (!match.hasMatch()) return false;
    bool ok = false;
    const qint64 button_id = match.captured(1).toLongLong(&ok);
    return ok && valid_button_ids.contains(button_id);
}

QStringList cleanup_generated_assets(const QList<qint64>& existing_button_ids,
                                     const QSet<QString>& protected_filenames) {
    QStringList removed;
    try {
        try {
            shell::prepare_directories();
        } catch (const std::exception&) {
            // A folder that cannot be made has nothing in it to clean up; the listing below finds nothing.
        }
        const QSet<qint64> valid_ids(existing_button_ids.cbegin(), existing_button_ids.cend());
        const QDir folder(shell::generated_assets_folder());
        const QString canonical_folder = QFileInfo(folder.path()).canonicalFilePath();
        if (canonical_folder.isEmpty()) return removed;

        const QFileInfoList entries = folder.entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& entry : entries) {
            if (!is_own_regular_file(entry, canonical_folder)) continue;
            const QString name = entry.fileName();
            if (should_preserve_generated_asset(name, valid_ids, protected_filenames)) continue;
            QFile file(entry.filePath());
            if (file.remove()) {
                removed.append(name);
            } else {
                log_line(
                    QStringLiteral("[assets] Nao foi possivel remover %1: %2").arg(name, file.errorString()));
            }
        }
        if (!removed.isEmpty()) {
            log_line(QStringLiteral("[assets] Arquivos órfãos removidos: %1").arg(removed.size()));
        }
    } catch (...) {
        // Cleanup is housekeeping; whatever went wrong, start-up goes on with what was removed so far.
    }
    return removed;
}

}  // namespace nuvero::icons
