#include "actions/keyboard_shortcut_action.h"

#include "actions/result.h"
#include "model/key_group.h"
#include "model/validation_error.h"
#include "shell/logging.h"

#include <QHash>

#include <exception>
#include <functional>
#include <thread>

namespace nuvero::actions {

using namespace Qt::StringLiterals;

namespace {

const QString SHORTCUT_ERROR = u"Erro ao executar atalho"_s;

const QHash<QString, QString>& facility_names() {
    static const QHash<QString, QString> names{
        {u"Ctrl"_s, u"ctrl"_s},
        {u"Shift"_s, u"shift"_s},
        {u"Alt"_s, u"alt"_s},
        {u"Win"_s, u"win"_s},
        {u"Enter"_s, u"enter"_s},
        {u"Esc"_s, u"esc"_s},
        {u"Tab"_s, u"tab"_s},
        {u"Backspace"_s, u"backspace"_s},
        {u"Caps Lock"_s, u"capslock"_s},
        {u"Insert"_s, u"insert"_s},
        {u"Delete"_s, u"delete"_s},
        {u"Space"_s, u"space"_s},
        {u"Home"_s, u"home"_s},
        {u"End"_s, u"end"_s},
        {u"Page Up"_s, u"pageup"_s},
        {u"Page Down"_s, u"pagedown"_s},
        {u"Up"_s, u"up"_s},
        {u"Down"_s, u"down"_s},
        {u"Left"_s, u"left"_s},
        {u"Right"_s, u"right"_s},
        {u"Print Screen"_s, u"printscreen"_s},
        {u"Scroll Lock"_s, u"scrolllock"_s},
        {u"Pause"_s, u"pause"_s},
        {u"Num Lock"_s, u"numlock"_s},
    };
    return names;
}

// Runs one keyboard step; nothing when it went well, else its failure as text (never empty).
std::optional<QString> attempt(const std::function<std::optional<QString>()>& step) {
    try {
        std::optional<QString> error = step();
        // A failure without a text is still a failure, so it gets a generic one and the result has
        // something to show.
        if (error && error->isEmpty()) error = u"erro desconhecido"_s;
        return error;
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return u"erro desconhecido"_s;
    }
}

std::optional<QString> failure_of(const platform::KeyboardOutcome& outcome) {
    if (outcome.done()) return std::nullopt;
    return outcome.error;
}

shell::OrderedJson shortcut_failed(const QString& error) {
    shell::print_error_line(u"Erro ao executar atalho: "_s + error);
    return failed(SHORTCUT_ERROR, error);
}

}  // namespace

QString facility_key_name(const QString& canonical_key) {
    // Lower-casing alone would turn "Page Up" into "page up" with its space, so such names need
    // the table; letters and function keys fall through to the default.
    return facility_names().value(canonical_key, canonical_key.toLower());
}

std::optional<QString> execute_key_group(const QStringList& keys, platform::KeyboardInjector& keyboard,
                                         const Sleeper& sleep, std::chrono::milliseconds press_duration) {
    QStringList pressed;
    std::optional<QString> error;
    for (const QString& key : keys) {
        const QString name = facility_key_name(key);
        error = attempt([&] { return failure_of(keyboard.key_down(name)); });
        if (error) break;
        pressed.append(name);
    }
    if (!error) {
        error = attempt([&]() -> std::optional<QString> {
            if (sleep) {
                sleep(press_duration);
            } else {
                std::this_thread::sleep_for(press_duration);
            }
            return std::nullopt;
        });
    }
    // Keys left down would stay down for every later input, so release them whatever happened above.
    for (auto name = pressed.crbegin(); name != pressed.crend(); ++name) {
        const std::optional<QString> release_error =
            attempt([&] { return failure_of(keyboard.key_up(*name)); });
        if (release_error && !error) error = release_error;
    }
    return error;
}

shell::OrderedJson execute_keyboard_shortcut(const QString& value, const ActionEnvironment& environment) {
    try {
        QStringList keys;
        try {
            keys = model::parse_key_group_value(value);
        } catch (const model::ValidationError&) {
            return invalid(u"Atalho vazio"_s);
        }
        if (!environment.keyboard) {
            return shortcut_failed(
                u"Nenhuma tela X11 disponivel para enviar teclas: nenhum teclado simulado configurado"_s);
        }
        if (const std::optional<QString> error =
                execute_key_group(keys, *environment.keyboard, environment.sleep)) {
            return shortcut_failed(*error);
        }
        return success(u"Atalho executado"_s);
    } catch (const std::exception& error) {
        return shortcut_failed(QString::fromUtf8(error.what()));
    } catch (...) {
        return shortcut_failed(u"erro desconhecido"_s);
    }
}

shell::OrderedJson execute_keyboard_shortcut(const QString& value) {
    std::shared_ptr<const ActionEnvironment> environment;
    try {
        // The shared pointer held here keeps this environment alive until the shortcut has
        // finished.
        environment = current_action_environment();
    } catch (const std::exception& error) {
        return shortcut_failed(QString::fromUtf8(error.what()));
    }
    return execute_keyboard_shortcut(value, *environment);
}

}  // namespace nuvero::actions
