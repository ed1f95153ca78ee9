/*
 * Decides whether statistics are on: the environment can forbid them, then the stored setting is
 * asked, and a failure to read it means off.
 */
#include "updates/usage_preference.h"

#include "shell/error_type_name.h"
#include "shell/logging.h"
#include "store/settings.h"

#include <QStringList>

#include <exception>

namespace nuvero::updates {

using namespace Qt::StringLiterals;

bool is_usage_analytics_disabled_by_env() {
    // Only the exact text "1" disables; "true" does not.
    return qEnvironmentVariable(TELEMETRY_DISABLED_ENV_VAR) == u"1"_s;
}

bool usage_preference_allows(const std::optional<QString>& stored) {
    if (!stored) return true;
    static const QStringList OFF = {u"0"_s, u"no"_s, u"off"_s, u"false"_s, u"disabled"_s};
    // Anything outside the list allows statistics: " Off " is refused after trimming and
    // lower-casing, but an unknown word or an empty text means on.
    return !OFF.contains(stored->trimmed().toLower());
}

bool is_usage_analytics_enabled() noexcept {
    try {
        if (is_usage_analytics_disabled_by_env()) return false;
        return usage_preference_allows(store::get_setting(ANALYTICS_ENABLED_SETTING));
    } catch (const std::exception& error) {
        // Logging may throw as well, and this function is noexcept.
        try {
            shell::print_line(u"[USAGE_ANALYTICS] PREFERENCE_UNREADABLE error="_s +
                              shell::error_type_name(error));
        } catch (...) {
        }
        return false;
    } catch (...) {
        return false;
    }
}

void store_usage_analytics_preference(bool enabled) {
    store::set_setting(ANALYTICS_ENABLED_SETTING, enabled ? u"true"_s : u"false"_s);
}

}  // namespace nuvero::updates
