#pragma once
// The catalogue of applications installed for the current user: packaged apps (Flatpak, Snap) and the
// desktop menu's applications, skip-listed by name, merged under one identity per app and sorted by
// name. Built once on first use and kept until a refresh is asked for.

#include "model/program_target.h"
#include "platform/app_catalog.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace nuvero::programs {

inline const QString INSTALLED_APP_SOURCE_PACKAGED = QStringLiteral("packaged");
inline const QString INSTALLED_APP_SOURCE_MENU_USER = QStringLiteral("menu_user");
inline const QString INSTALLED_APP_SOURCE_MENU_SYSTEM = QStringLiteral("menu_system");

// Names with any of these (case-folded, anywhere) are help, uninstall and similar entries.
inline const QStringList INVALID_SHORTCUT_TERMS = {
    QStringLiteral("ajuda"),        QStringLiteral("documentation"), QStringLiteral("documentacao"),
    QStringLiteral("documentação"), QStringLiteral("help"),          QStringLiteral("manual"),
    QStringLiteral("readme"),       QStringLiteral("release notes"), QStringLiteral("uninstall"),
    QStringLiteral("uninstaller"),  QStringLiteral("desinstalar"),   QStringLiteral("update"),
    QStringLiteral("updater"),      QStringLiteral("website"),       QStringLiteral("internet"),
    QStringLiteral("na internet"),
};

struct InstalledApp {
    QString display_name;
    QString target_kind;  // packaged_app or win32_path
    QString path;         // the desktop entry that starts a menu application
    QString app_user_model_id;
    QString package_family_name;
    QString source;
    QVariant icon_source;
    QStringList args;
    QString working_dir;
    QString shortcut_path;

    model::ProgramTarget action_target() const;
    friend bool operator==(const InstalledApp&, const InstalledApp&) = default;
};

// Lower is better; unknown sources count as 99.
int source_priority(const QString& source);
// Empty after trimming, or containing a skip term.
bool has_skip_term(const QString& name);
// The identity apps are merged under; empty for an app that has none (it is dropped).
QString installed_app_identity(const InstalledApp& app);
// Merges the entries (given in source order) and sorts them by name, then source priority.
QList<InstalledApp> merge_installed_apps(const QList<InstalledApp>& entries);

// One catalogue over a platform source. Thread-safe: one build at a time; a second caller of list()
// waits for the running build instead of starting its own, and lookups during a build answer from the
// sources read so far.
class InstalledAppsCatalog {
public:
    explicit InstalledAppsCatalog(std::shared_ptr<platform::AppCatalog> source);

    QList<InstalledApp> list(bool force_refresh = false);
    std::optional<InstalledApp> find_packaged_app_by_aumid(const QString& app_user_model_id,
                                                           bool force_refresh = false);
    bool is_packaged_app_available(const QString& app_user_model_id, bool force_refresh = false);
    // How many builds ran.
    int build_count() const;

private:
    QList<InstalledApp> known_apps(bool force_refresh);
    QList<InstalledApp> build();

    std::shared_ptr<platform::AppCatalog> source_;
    mutable std::mutex mutex_;
    std::condition_variable built_;
    std::optional<QList<InstalledApp>> kept_;
    bool building_ = false;
    QList<InstalledApp> partial_;  // entries of the sources read by the running build
    int builds_ = 0;
};

// The language the names of apps and entries are read in ("pt-BR" or "en"); the Studio sets it from its
// own language. Thread-safe.
QString program_names_language();
void set_program_names_language(const QString& language);

// The process-wide catalogue (over the system's source unless one was set, for tests).
InstalledAppsCatalog& installed_apps_catalog();
void set_installed_apps_source(std::shared_ptr<platform::AppCatalog> source);

QList<InstalledApp> list_installed_apps(bool force_refresh = false);
std::optional<InstalledApp> find_packaged_app_by_aumid(const QString& app_user_model_id,
                                                       bool force_refresh = false);
bool is_packaged_app_available(const QString& app_user_model_id, bool force_refresh = false);

}  // namespace nuvero::programs
