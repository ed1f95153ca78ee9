#include "actions/system_volume.h"

#include "actions/media_keys.h"
#include "shell/logging.h"

#include <exception>
#include <optional>
#include <thread>

namespace nuvero::actions {

using namespace Qt::StringLiterals;

namespace {

struct IndicatorPlan {
    int start_level;
    QString key;        // the media key name sent between the two settings
    QString direction;  // how the log names that key
};

IndicatorPlan indicator_plan(int percent) {
    if (percent <= 1) return {2, u"volume_down"_s, u"volumedown"_s};
    if (percent >= 99) return {98, u"volume_up"_s, u"volumeup"_s};
    return {percent - 2, u"volume_up"_s, u"volumeup"_s};
}

void pause_for(std::chrono::milliseconds duration, const ActionEnvironment& environment) {
    if (environment.sleep) {
        environment.sleep(duration);
    } else {
        std::this_thread::sleep_for(duration);
    }
}

// The desktop handles a volume key on its own time, by changing the level one step. Setting the exact
// level before it did would let that step land afterwards, so wait (briefly) until the level has moved
// away from where it was set. A desktop that ignores the key costs the whole short wait.
void wait_for_key_reaction(int start_level, const ActionEnvironment& environment) {
    platform::AudioEndpoints* endpoints = environment.audio_endpoints.get();
    for (int poll = 0; poll < VOLUME_KEY_POLLS; ++poll) {
        const platform::AudioReply<int> level = endpoints->output_volume();
        if (!level.ok() || *level.value != start_level) return;
        pause_for(VOLUME_KEY_POLL_INTERVAL, environment);
    }
}

}  // namespace

bool set_system_volume(int percent, const ActionEnvironment& environment) {
    QString error;
    try {
        platform::AudioEndpoints* endpoints = environment.audio_endpoints.get();
        if (!endpoints) {
            error = u"Volume definido indisponivel neste computador"_s;
        } else {
            const platform::AudioStatus status = endpoints->set_output_volume(percent);
            if (status.ok()) return true;
            error = status.error.isEmpty() ? u"erro desconhecido"_s : status.error;
        }
    } catch (const std::exception& thrown) {
        error = QString::fromUtf8(thrown.what());
    } catch (...) {
        error = u"erro desconhecido"_s;
    }
    shell::print_error_line(u"Erro ao definir volume: "_s + error);
    return false;
}

bool set_system_volume_with_osd(int percent, const ActionEnvironment& environment) {
    try {
        const IndicatorPlan plan = indicator_plan(percent);
        if (!set_system_volume(plan.start_level, environment)) return false;
        const std::optional<QString> not_sent = send_media_key(plan.key, environment);
        if (not_sent) {
            shell::print_error_line(u"[MEDIA_KEY] FAILED action=%1 reason=send_input"_s.arg(plan.direction));
        } else {
            wait_for_key_reaction(plan.start_level, environment);
        }
        return set_system_volume(percent, environment);
    } catch (const std::exception& thrown) {
        shell::print_error_line(u"Erro ao definir volume: "_s + QString::fromUtf8(thrown.what()));
    } catch (...) {
        shell::print_error_line(u"Erro ao definir volume: erro desconhecido"_s);
    }
    return false;
}

}  // namespace nuvero::actions
