/*
 * Works out the folders for shipped resources and for user data from the environment, the
 * executable's location and the marker file beside it. Nothing is cached: each call looks again,
 * so a change to the environment during a run moves the results. The getters only build paths;
 * prepare_directories creates the data folders and has to run before anything is written there.
 */
#include "shell/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

namespace nuvero::shell {
namespace {

QString env_text(const char* name) {
    return qEnvironmentVariable(name);
}

QString expand_home(const QString& path) {
    if (path == u'~') return QDir::homePath();
    // Dropping only the "~" keeps the slash, so "~/x" becomes the home folder plus "/x"; forms
    // like "~name" are left alone.
    if (path.startsWith(QLatin1String("~/"))) return QDir::homePath() + path.mid(1);
    return path;
}

QString marker_path() {
    return QDir(program_folder()).filePath(QLatin1String(SOURCE_LAYOUT_MARKER));
}

QString installed_data_home() {
    const QString configured = env_text(DATA_HOME_ENV_VAR).trimmed();
    // Absolute from here on: every path built on the data home is stored and compared as an absolute path.
    if (!configured.isEmpty()) return QDir::cleanPath(QDir(expand_home(configured)).absolutePath());
    QString xdg = env_text("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME counts as unset, unlike the Studio's own variable, which is made
    // absolute.
    if (xdg.isEmpty() || QDir::isRelativePath(xdg)) xdg = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(xdg + QStringLiteral("/Nuvero/Studio"));
}

// Setting the variable moves the data of a build tree run too, while resource_root still goes by
// the marker alone. The trimming must match installed_data_home, so that a blank value counts as
// unset in both.
bool uses_installed_layout() {
    return is_frozen_app() || !env_text(DATA_HOME_ENV_VAR).trimmed().isEmpty();
}

// Folders we create are private to the user; folders that already exist keep their permissions (the data
// home may be a folder the user chose, such as their home folder).
void make_private_folder(const QString& path) {
    if (QFileInfo(path).isDir()) return;
    if (!QDir().mkpath(path)) throw std::runtime_error("cannot create folder " + path.toStdString());
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace

QString program_folder() {
    if (QCoreApplication::instance() != nullptr) return QCoreApplication::applicationDirPath();
    // Reads the executable's link while no application object exists yet; section() drops the last
    // part, so /opt/x/bin/app gives /opt/x/bin.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

bool is_frozen_app() {
    return !QFileInfo::exists(marker_path());
}

QString resource_root() {
    if (is_frozen_app()) {
        // Installed as <prefix>/bin/nuvero-studio with resources in <prefix>/share/nuvero-studio.
        return QDir::cleanPath(program_folder() + QStringLiteral("/../share/nuvero-studio"));
    }
    QFile marker(marker_path());
    if (marker.open(QIODevice::ReadOnly)) {
        const QString source = QString::fromUtf8(marker.readAll()).trimmed();
        if (!source.isEmpty()) return source;
    }
    // Reached when the marker is empty or cannot be read.
    return QDir::cleanPath(program_folder() + QStringLiteral("/.."));
}

QString resource_folder(const QString& name) {
    const QString preferred = resource_root() + QStringLiteral("/pc/") + name;
    if (QFileInfo::exists(preferred)) return preferred;
    return resource_root() + u'/' + name;
}

QString data_home() {
    return uses_installed_layout() ? installed_data_home() : program_folder();
}

QString data_folder() {
    return data_home() + QStringLiteral("/data");
}

QString log_folder() {
    // Installed, this is <home>/logs; in the source layout it is <program folder>/data/logs.
    return (uses_installed_layout() ? data_home() : data_folder()) + QStringLiteral("/logs");
}

QString backups_folder() {
    return (uses_installed_layout() ? data_home() : data_folder()) + QStringLiteral("/backups");
}

QString cache_folder() {
    return (uses_installed_layout() ? data_home() : data_folder()) + QStringLiteral("/cache");
}

QString generated_assets_folder() {
    return data_folder() + QStringLiteral("/assets/generated");
}

void prepare_directories() {
    const QString home = data_home();
    if (uses_installed_layout()) make_private_folder(home);
    // Parents come before their children: mkpath would otherwise create a parent in passing, and
    // its own turn would then find it existing and skip the permissions.
    for (const QString& folder : {data_folder(), log_folder(), backups_folder(), cache_folder(),
                                  data_folder() + QStringLiteral("/assets"), generated_assets_folder()}) {
        make_private_folder(folder);
    }
}

void restrict_to_owner(const QString& file_path) {
    // Replaces the whole permission set, so execute, group and other bits are dropped.
    QFile::setPermissions(file_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace nuvero::shell
