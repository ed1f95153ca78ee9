/*
 * Builds, merges and keeps the list of installed programs. The catalogue asks each platform source
 * in turn, drops unwanted names, then merges entries with the same identity and sorts them. One
 * thread builds at a time, without holding the catalogue's mutex; others either wait in list() or
 * take the partial result through known_apps(). The free functions at the end work on one shared
 * catalogue, whose slot has a separate mutex.
 */
#include "programs/installed_apps.h"

#include "model/program_args.h"
#include "model/windows_paths.h"
#include "platform/backends.h"
#include "programs/icon_theme.h"
#include "shell/error_type_name.h"
#include "shell/logging.h"

#include <QCollator>

#include <algorithm>
#include <exception>

namespace nuvero::programs {

using namespace Qt::StringLiterals;

model::ProgramTarget InstalledApp::action_target() const {
    if (target_kind == model::TARGET_KIND_PACKAGED_APP)
        return model::build_packaged_app_target(app_user_model_id, package_family_name, display_name,
                                                app_user_model_id);
    return model::build_win32_target(path, args, working_dir, shortcut_path);
}

// Lower is better. Used both to choose between duplicates and to order entries with equal names;
// an unknown source comes last.
int source_priority(const QString& source) {
    if (source == INSTALLED_APP_SOURCE_PACKAGED) return 0;
    if (source == INSTALLED_APP_SOURCE_MENU_USER) return 1;
    if (source == INSTALLED_APP_SOURCE_MENU_SYSTEM) return 2;
    return 99;
}

bool has_skip_term(const QString& name) {
    const QString folded = name.trimmed().toCaseFolded();
    // A blank name counts as unwanted, so an entry without a name never reaches the list.
    if (folded.isEmpty()) return true;
    // A term matches anywhere in the name, even inside a word. Only the name is folded here, so
    // the terms themselves must already be in case-folded form.
    return std::any_of(INVALID_SHORTCUT_TERMS.begin(), INVALID_SHORTCUT_TERMS.end(),
                       [&](const QString& term) { return folded.contains(term); });
}

namespace {

// Drops tokens that carry no meaning of their own, so that ["--", " -Safe "] and ["-safe"]
// identify the same program. The order of the remaining arguments still counts.
QStringList argument_identity(const QStringList& args) {
    QStringList identity;
    for (const QString& token : args) {
        const QString trimmed = token.trimmed();
        if (trimmed.isEmpty() || trimmed == u"/"_s || trimmed == u"--"_s) continue;
        identity.append(trimmed.toCaseFolded());
    }
    return identity;
}

struct Rank {
    // The defaulted comparison goes through these fields in the order of declaration, so
    // reordering them changes which duplicate wins. Smaller is better in each.
    int shortcut, folder, icon, priority, short_name;
    auto operator<=>(const Rank&) const = default;
};

Rank rank_of(const InstalledApp& app) {
    // An entry with a shortcut but no folder or icon, starting 0, 1, 1, beats one with both but no
    // shortcut, starting 1, 0, 0.
    return {app.shortcut_path.isEmpty() ? 1 : 0, app.working_dir.isEmpty() ? 1 : 0,
            app.icon_source.isValid() && !app.icon_source.toString().isEmpty() ? 0 : 1,
            source_priority(app.source), app.display_name.size() > 2 ? 0 : 1};
}

// Arguments and shortcut path are not filled in here, so entries from the platform tie on the
// shortcut field of Rank.
InstalledApp from_platform(const platform::AppCatalogEntry& entry) {
    InstalledApp app;
    app.display_name = entry.display_name.trimmed();
    app.source = entry.source;
    if (!entry.icon_source.isEmpty()) app.icon_source = entry.icon_source;
    if (entry.packaged) {
        app.target_kind = model::TARGET_KIND_PACKAGED_APP.toString();
        app.app_user_model_id = entry.app_user_model_id.trimmed();
        app.package_family_name = entry.package_family_name.trimmed();
    } else {
        app.target_kind = model::TARGET_KIND_WIN32_PATH.toString();
        app.path = entry.path;
        app.working_dir = entry.working_dir;
    }
    return app;
}

}  // namespace

// An empty result means the entry has nothing to start, and merging leaves it out. The prefix
// keeps the two kinds apart, and the path is normalised so that different spellings of it can
// meet.
QString installed_app_identity(const InstalledApp& app) {
    if (app.target_kind == model::TARGET_KIND_PACKAGED_APP) {
        if (app.app_user_model_id.isEmpty()) return {};
        return u"packaged_app\n"_s + app.app_user_model_id.toCaseFolded();
    }
    if (app.path.isEmpty()) return {};
    return u"win32_path\n"_s + model::normalized_win32_identity(app.path) + u'\n' +
           argument_identity(app.args).join(u'\n');
}

QList<InstalledApp> merge_installed_apps(const QList<InstalledApp>& entries) {
    QList<InstalledApp> merged;
    // Holds positions in merged. They stay valid because entries are only appended or replaced in
    // place until the sort, after which the map is no longer used.
    QHash<QString, qsizetype> index_of;
    for (const InstalledApp& app : entries) {
        const QString identity = installed_app_identity(app);
        if (identity.isEmpty()) continue;
        const auto found = index_of.constFind(identity);
        if (found == index_of.constEnd()) {
            index_of.insert(identity, merged.size());
            merged.append(app);
        } else if (rank_of(app) < rank_of(merged[*found])) {
            // Reached only when the new entry ranks strictly better, so among equals the first one
            // found stays.
            merged[*found] = app;
        }
    }
    std::stable_sort(merged.begin(), merged.end(), [](const InstalledApp& a, const InstalledApp& b) {
        const int names = a.display_name.toCaseFolded().compare(b.display_name.toCaseFolded());
        if (names != 0) return names < 0;
        return source_priority(a.source) < source_priority(b.source);
    });
    return merged;
}

InstalledAppsCatalog::InstalledAppsCatalog(std::shared_ptr<platform::AppCatalog> source)
    : source_(std::move(source)) {}

QList<InstalledApp> InstalledAppsCatalog::build() {
    QList<InstalledApp> collected;
    // Done before collecting, so that icons installed since the last build can be found.
    forget_icon_theme_layout();
    if (!source_) return collected;
    const QString language = program_names_language();
    for (const QString& name : source_->sources()) {
        // Each source has its own try block: one that fails is logged, and the remaining sources
        // are still asked. Entries collected before the failure stay.
        try {
            for (const platform::AppCatalogEntry& entry : source_->collect(name, language)) {
                InstalledApp app = from_platform(entry);
                if (has_skip_term(app.display_name)) continue;
                collected.append(app);
            }
        } catch (const std::exception& error) {
            shell::print_line(u"[INSTALLED_APPS] SOURCE_ERROR="_s + shell::error_type_name(error));
        } catch (...) {
            shell::print_line(u"[INSTALLED_APPS] SOURCE_ERROR=unknown"_s);
        }
        // Publishes the progress after each source for known_apps(). The lock covers only this
        // copy, as collected belongs to the building thread alone.
        const std::lock_guard lock(mutex_);
        partial_ = collected;
    }
    return merge_installed_apps(collected);
}

// Returns the kept list, or builds it when there is none or a refresh is forced. A forced refresh
// that arrives during a build joins that build instead of starting another.
QList<InstalledApp> InstalledAppsCatalog::list(bool force_refresh) {
    std::unique_lock lock(mutex_);
    if (building_) {
        // Someone is building right now: its result is as fresh as a new build would be.
        built_.wait(lock, [this] { return !building_; });
        return kept_.value_or(QList<InstalledApp>{});
    }
    if (force_refresh) kept_.reset();
    if (kept_) return *kept_;
    building_ = true;
    ++builds_;
    partial_.clear();
    // build() takes this same mutex to publish partial results, so holding it here would deadlock.
    // Releasing it also lets known_apps() answer meanwhile; building_ keeps other builders out.
    lock.unlock();
    QList<InstalledApp> result;
    try {
        result = build();
    } catch (...) {
        // No exception may leave here: building_ would stay true and the waiting threads would
        // never wake. The empty result is kept like any other, until a forced refresh.
        result.clear();
    }
    lock.lock();
    // Result and flag change under one lock, so a woken thread that sees building_ false also
    // finds the new list.
    kept_ = result;
    building_ = false;
    partial_.clear();
    built_.notify_all();
    return result;
}

// Unlike list(), does not wait when it sees a build in progress, so the answer may lack the
// sources not yet read.
QList<InstalledApp> InstalledAppsCatalog::known_apps(bool force_refresh) {
    {
        const std::lock_guard lock(mutex_);
        if (building_) return merge_installed_apps(partial_);  // never a second build
        if (kept_ && !force_refresh) return *kept_;
    }
    // Called after the block above has released the mutex, which list() locks itself. If another
    // thread starts building in between, list() waits for it.
    return list(force_refresh);
}

std::optional<InstalledApp> InstalledAppsCatalog::find_packaged_app_by_aumid(const QString& app_user_model_id,
                                                                             bool force_refresh) {
    const QString wanted = app_user_model_id.trimmed().toCaseFolded();
    // Tested before known_apps(), so a blank id never sets off a build.
    if (wanted.isEmpty()) return std::nullopt;
    for (const InstalledApp& app : known_apps(force_refresh)) {
        if (app.target_kind == model::TARGET_KIND_PACKAGED_APP &&
            app.app_user_model_id.toCaseFolded() == wanted)
            return app;
    }
    return std::nullopt;
}

bool InstalledAppsCatalog::is_packaged_app_available(const QString& app_user_model_id, bool force_refresh) {
    return find_packaged_app_by_aumid(app_user_model_id, force_refresh).has_value();
}

int InstalledAppsCatalog::build_count() const {
    // Counts builds started, including one still running or one that failed.
    const std::lock_guard lock(mutex_);
    return builds_;
}

namespace {

// These three hold their objects as function-local statics, created on first use, so they work
// even when called during the start-up of other static objects.
std::mutex& globals_mutex() {
    static std::mutex mutex;
    return mutex;
}
QString& names_language() {
    static QString language = u"pt-BR"_s;
    return language;
}
std::unique_ptr<InstalledAppsCatalog>& catalogue_slot() {
    static std::unique_ptr<InstalledAppsCatalog> catalogue;
    return catalogue;
}

}  // namespace

QString program_names_language() {
    const std::lock_guard lock(globals_mutex());
    return names_language();
}

void set_program_names_language(const QString& language) {
    const std::lock_guard lock(globals_mutex());
    // Changes only the stored value. A list already kept retains its names until the next build,
    // which reads the language once at its start.
    names_language() = language;
}

InstalledAppsCatalog& installed_apps_catalog() {
    const std::lock_guard lock(globals_mutex());
    auto& slot = catalogue_slot();
    // Created on first use, with the globals mutex held, so make_app_catalog() must not call back
    // into program_names_language() or this function. The reference outlives the lock because a
    // replaced catalogue is retired, not destroyed.
    if (!slot) slot = std::make_unique<InstalledAppsCatalog>(platform::make_app_catalog());
    return *slot;
}

void set_installed_apps_source(std::shared_ptr<platform::AppCatalog> source) {
    const std::lock_guard lock(globals_mutex());
    // The old catalogue stays alive (a worker may still use it); tests set a source once per run.
    static std::vector<std::unique_ptr<InstalledAppsCatalog>> retired;
    if (catalogue_slot()) retired.push_back(std::move(catalogue_slot()));
    catalogue_slot() = std::make_unique<InstalledAppsCatalog>(std::move(source));
}

QList<InstalledApp> list_installed_apps(bool force_refresh) {
    return installed_apps_catalog().list(force_refresh);
}

std::optional<InstalledApp> find_packaged_app_by_aumid(const QString& app_user_model_id, bool force_refresh) {
    return installed_apps_catalog().find_packaged_app_by_aumid(app_user_model_id, force_refresh);
}

bool is_packaged_app_available(const QString& app_user_model_id, bool force_refresh) {
    return installed_apps_catalog().is_packaged_app_available(app_user_model_id, force_refresh);
}

}  // namespace nuvero::programs
