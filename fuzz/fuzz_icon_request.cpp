// Feeds arbitrary request heads to the icon server's request checks. Whatever a name passes must be a
// plain file name with an image extension that is not the pairing QR image, and what is resolved must lie
// directly in the served folder.

#include "link/icon_files.h"
#include "link/icon_request.h"
#include "link/icon_request_worker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace nuvero::link;

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

// A served folder with a picture, the pairing QR image, a sub-folder and a link that leads out.
const QString& served_folder() {
    static QTemporaryDir* root = []() {
        auto* dir = new QTemporaryDir();
        QDir(dir->path()).mkpath(QStringLiteral("generated/sub"));
        for (const char* name : {"generated/button_1_icon.png", "generated/pairing_qr.png",
                                 "generated/sub/x.png", "outside.png"}) {
            QFile file(dir->filePath(QString::fromLatin1(name)));
            if (file.open(QIODevice::WriteOnly)) file.write("x");
        }
        QFile::link(dir->filePath(QStringLiteral("outside.png")),
                    dir->filePath(QStringLiteral("generated/out.png")));
        return dir;
    }();
    static const QString folder = QFileInfo(root->filePath(QStringLiteral("generated"))).canonicalFilePath();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray first_line = bytes.left(bytes.indexOf('\n'));
    const std::optional<HttpRequestLine> request = parse_request_line(first_line);
    const QByteArray target = request ? request->target : bytes;

    const std::optional<QString> name = icon_file_name_from_path(request_target_path(target));
    if (!name) return 0;
    check(!name->isEmpty());
    check(!name->contains(QLatin1Char('/')) && !name->contains(QLatin1Char('\\')));
    check(!name->contains(QStringLiteral("..")));
    check(name->compare(QStringLiteral("pairing_qr.png"), Qt::CaseInsensitive) != 0);
    check(ALLOWED_ICON_EXTENSIONS.contains(name->mid(name->lastIndexOf(QLatin1Char('.'))).toLower()));

    if (const std::optional<QString> path = resolve_icon_file(served_folder(), *name)) {
        const QFileInfo resolved(*path);
        check(resolved.absolutePath() == served_folder());
        check(resolved.isFile());
        check(resolved.fileName() == QStringLiteral("button_1_icon.png"));
    }
    return 0;
}
