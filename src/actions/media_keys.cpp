#include "actions/media_keys.h"

#include "actions/result.h"
#include "shell/logging.h"

#include <QHash>

#include <exception>

namespace nuvero::actions {

using namespace Qt::StringLiterals;

namespace {

// The keys of a multimedia keyboard, by the names a media_control value holds.
const QHash<QString, QString>& media_keysyms() {
    static const QHash<QString, QString> keysyms{
        {u"play_pause"_s, u"XF86AudioPlay"_s},
        {u"next_track"_s, u"XF86AudioNext"_s},
        {u"previous_track"_s, u"XF86AudioPrev"_s},
        {u"stop"_s, u"XF86AudioStop"_s},
        {u"volume_up"_s, u"XF86AudioRaiseVolume"_s},
        {u"volume_down"_s, u"XF86AudioLowerVolume"_s},
        {u"mute"_s, u"XF86AudioMute"_s},
    };
    return keysyms;
}

// Guarantees a non-empty text for a failure, so callers can tell success from failure by the
// optional alone.
std::optional<QString> failure_of(const platform::KeyboardOutcome& outcome) {
    if (outcome.done()) return std::nullopt;
    return outcome.error.isEmpty() ? u"erro desconhecido"_s : outcome.error;
}

}  // namespace

bool is_media_key_name(const QString& name) {
    return media_keysym_for(name).has_value();
}

std::optional<QString> media_keysym_for(const QString& name) {
    // Trimming here covers the name check and the sending alike, as both go through this lookup;
    // case still matters, so "Mute" is not found.
    const auto found = media_keysyms().constFind(name.trimmed());
    if (found == media_keysyms().constEnd()) return std::nullopt;
    return *found;
}

std::optional<QString> send_media_key(const QString& name, const ActionEnvironment& environment) {
    try {
        const std::optional<QString> keysym = media_keysym_for(name);
        if (!keysym) return u"Comando de midia desconhecido: "_s + name;
        if (!environment.keyboard) {
            return u"Nenhuma tela X11 disponivel para enviar teclas multimidia: nenhum teclado simulado configurado"_s;
        }
        // Both events of one key, like a multimedia keyboard: no hold in between.
        if (const std::optional<QString> error = failure_of(environment.keyboard->key_down(*keysym)))
            return error;
        return failure_of(environment.keyboard->key_up(*keysym));
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return u"erro desconhecido"_s;
    }
}

shell::OrderedJson execute_media_key(const QString& name, const ActionEnvironment& environment) {
    try {
        if (!is_media_key_name(name)) {
            shell::print_error_line(u"Comando de midia desconhecido: "_s + name);
            return invalid(u"Comando de midia desconhecido"_s);
        }
        if (const std::optional<QString> error = send_media_key(name, environment)) {
            shell::print_error_line(u"[MEDIA_KEY] FAILED action=%1 reason=send_input"_s.arg(name));
            return failed(u"Nao foi possivel enviar o comando multimidia a area de trabalho."_s, *error);
        }
        shell::print_line(u"[MEDIA_KEY] SENT action="_s + name);
        return success(u"Comando de midia executado"_s);
    } catch (const std::exception& error) {
        return failed(u"Nao foi possivel enviar o comando multimidia a area de trabalho."_s,
                      QString::fromUtf8(error.what()));
    } catch (...) {
        return failed(u"Nao foi possivel enviar o comando multimidia a area de trabalho."_s,
                      u"erro desconhecido"_s);
    }
}

}  // namespace nuvero::actions
