#include "icons/generated_assets.h"

#include "shell/file_status_scope.h"
#include "shell/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>

#include <initializer_list>

namespace nuvero::icons {
namespace {

// The folder depends on the data home setting only; working it out checks the file system, and every
// refresh asks for it, so it is kept until the setting changes.
QString assets_folder() {
    static QMutex mutex;
    static QString setting;
    static QString folder;
    const QString current = qEnvironmentVariable(shell::DATA_HOME_ENV_VAR);
    QMutexLocker lock(&mutex);
    if (folder.isEmpty() || current != setting) {
        setting = current;
        folder = QDir::cleanPath(QFileInfo(shell::generated_assets_folder()).absoluteFilePath());
    }
    return folder;
}

QString generated_name(qint64 button_id, QLatin1String role) {
    return QLatin1String("button_") + QString::number(button_id) + u'_' + role + QLatin1String(".png");
}

QString generated_path(qint64 button_id, QLatin1String role) {
    return assets_folder() + u'/' + generated_name(button_id, role);
}

// A path that needs no cleaning: absolute, without empty, "." or ".." components.
bool is_clean_absolute(const QString& path) {
    return path.startsWith(u'/') && !path.contains(QLatin1String("//")) &&
           !path.contains(QLatin1String("/./")) && !path.contains(QLatin1String("/../")) &&
           !path.endsWith(QLatin1String("/.")) && !path.endsWith(QLatin1String("/.."));
}

QString clean_absolute(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The file a path leads to, links followed; empty when nothing is there.
QString resolved_file(const QString& path) {
    if (path.trimmed().isEmpty() || path.contains(QChar(u'\0'))) return {};
    const QFileInfo info(path.trimmed());
    if (!info.isFile()) return {};
    return info.canonicalFilePath();
}

// The icon value names one of the button's files of these roles, and that file is there.
bool names_one_of(const QString& icon_value, qint64 button_id,
                  std::initializer_list<QLatin1String> roles) noexcept {
    try {
        const QString trimmed = icon_value.trimmed();
        if (trimmed.isEmpty() || trimmed.contains(QChar(u'\0'))) return false;
        const QString folder = assets_folder();
        // The usual case, the stored path itself, needs neither cleaning nor link resolution: every sync
        // asks this for every button.
        const QString path = is_clean_absolute(trimmed) ? trimmed : clean_absolute(trimmed);
        if (path.size() > folder.size() && path.startsWith(folder) && path.at(folder.size()) == u'/') {
            const QStringView name = QStringView(path).mid(folder.size() + 1);
            for (const QLatin1String role : roles) {
                if (name == generated_name(button_id, role)) return shell::is_regular_file(path);
            }
        }
        const QString resolved = resolved_file(icon_value);
        if (resolved.isEmpty()) return false;
        for (const QLatin1String role : roles) {
            if (resolved_file(folder + u'/' + generated_name(button_id, role)) == resolved) return true;
        }
        return false;
    } catch (...) {
        return false;
    }
}

void remove_quietly(const QString& path) noexcept {
    try {
        QFile::remove(path);
    } catch (...) {
        // Deleting a button's picture is best effort; the next start-up cleanup tries again.
    }
}

}  // namespace

QString generated_automatic_icon_path_for_button(qint64 button_id) {
    return generated_path(button_id, QLatin1String("icon"));
}

QString generated_program_icon_path_for_button(qint64 button_id) {
    return generated_path(button_id, QLatin1String("program_icon"));
}

QString generated_custom_icon_path_for_button(qint64 button_id) {
    return generated_path(button_id, QLatin1String("custom_icon"));
}

QStringList generated_icon_paths_for_button(qint64 button_id) {
    return {generated_automatic_icon_path_for_button(button_id),
            generated_program_icon_path_for_button(button_id),
            generated_custom_icon_path_for_button(button_id)};
}

QString generated_icon_path_for_role(qint64 button_id, const QString& icon_role) {
    return icon_role.trimmed() == QLatin1String("program_icon")
               ? generated_program_icon_path_for_button(button_id)
               : generated_automatic_icon_path_for_button(button_id);
}

bool has_gui_application() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

bool is_generated_custom_button_icon(const QString& icon_value, qint64 button_id) noexcept {
    try {
        return names_one_of(icon_value, button_id, {QLatin1String("custom_icon")});
    } catch (...) {
        return false;
    }
}

bool is_generated_automatic_button_icon(const QString& icon_value, qint64 button_id) noexcept {
    try {
        return names_one_of(icon_value, button_id, {QLatin1String("icon"), QLatin1String("program_icon")});
    } catch (...) {
        return false;
    }
}

void clear_generated_button_icons(qint64 button_id) noexcept {
    try {
        for (const QString& path : generated_icon_paths_for_button(button_id)) remove_quietly(path);
    } catch (...) {
    }
}

void clear_generated_automatic_button_icon(qint64 button_id) noexcept {
    try {
        remove_quietly(generated_automatic_icon_path_for_button(button_id));
    } catch (...) {
    }
}

void clear_custom_button_icon(qint64 button_id) noexcept {
    try {
        remove_quietly(generated_custom_icon_path_for_button(button_id));
    } catch (...) {
    }
}

}  // namespace nuvero::icons
