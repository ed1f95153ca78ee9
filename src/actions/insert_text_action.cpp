#include "actions/insert_text_action.h"

#include "actions/result.h"
#include "model/action_types.h"
#include "model/action_validity.h"
#include "shell/logging.h"

#include <exception>

namespace nuvero::actions {

using namespace Qt::StringLiterals;

namespace {

const QString TYPING_ERROR = u"Erro ao inserir texto"_s;

shell::OrderedJson typing_failed(const QString& message, const QString& error) {
    shell::print_error_line(u"Erro ao inserir texto: "_s + error);
    return failed(message, error);
}

}  // namespace

// Each line break, whether CR, LF or CR LF, becomes one CR, and null characters are dropped. The
// six characters of "a\r\nb\nc" become the five of "a\rb\rc", so the result is never longer than
// the input.
QString text_to_type(const QString& text) {
    QString typed;
    typed.reserve(text.size());
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar character = text.at(index);
        if (character == u'\r') {
            // Steps over the LF of a pair; otherwise the next round would add a second line break.
            if (index + 1 < text.size() && text.at(index + 1) == u'\n') ++index;
            typed.append(u'\r');
        } else if (character == u'\n') {
            typed.append(u'\r');
        } else if (character != QChar(u'\0')) {
            typed.append(character);
        }
    }
    return typed;
}

shell::OrderedJson execute_insert_text(const QString& value, const ActionEnvironment& environment) {
    try {
        if (value.trimmed().isEmpty()) return invalid(u"Texto vazio"_s);
        if (model::code_point_count(value) > model::INSERT_TEXT_MAX_LENGTH)
            return invalid(u"Texto muito longo"_s);

        const QString no_display = u"Nenhuma tela X11 disponivel para digitar texto"_s;
        if (!environment.keyboard) {
            return typing_failed(no_display, u"nenhum teclado simulado configurado neste computador"_s);
        }
        const platform::KeyboardOutcome outcome = environment.keyboard->type_text(text_to_type(value));
        switch (outcome.status) {
            case platform::KeyboardOutcome::Status::Done:
                return success(u"Texto inserido"_s);
            case platform::KeyboardOutcome::Status::Unavailable:
                return typing_failed(no_display, outcome.error);
            case platform::KeyboardOutcome::Status::Failed:
                break;
        }
        return typing_failed(TYPING_ERROR, outcome.error);
    } catch (const std::exception& error) {
        return typing_failed(TYPING_ERROR, QString::fromUtf8(error.what()));
    } catch (...) {
        return typing_failed(TYPING_ERROR, u"erro desconhecido"_s);
    }
}

shell::OrderedJson execute_insert_text(const QString& value) {
    // Declared outside the try so that the snapshot outlives it and holds the keyboard while the
    // text is typed.
    std::shared_ptr<const ActionEnvironment> environment;
    try {
        environment = current_action_environment();
    } catch (const std::exception& error) {
        return typing_failed(TYPING_ERROR, QString::fromUtf8(error.what()));
    }
    return execute_insert_text(value, *environment);
}

}  // namespace nuvero::actions
