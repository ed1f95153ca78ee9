// Feeds arbitrary bytes to the key-group and macro-step readers. Rejections must be validation errors; an
// accepted value must write a canonical text that reads back as itself.

#include "model/key_group.h"
#include "model/macro_editing.h"
#include "model/macro_steps.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace nuvero::model;

namespace {

// Gives the readers objects and arrays as parsed JSON and passes anything else as a string, so
// input that is not valid JSON still reaches them.
QJsonValue as_json_value(const QByteArray& bytes, const QString& text) {
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (document.isObject()) return document.object();
    if (document.isArray()) return document.array();
    return text;
}

// Swallows ValidationError alone; any other exception leaves the fuzz target and ends the run as a
// finding.
template <typename Call>
void ignoring_rejection(Call&& call) {
    try {
        call();
    } catch (const ValidationError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = QString::fromUtf8(bytes);

    if (const std::optional<QString> canonical = try_canonical_key_group(text)) {
        // Canonical text must be a fixed point: canonicalising it again changes nothing.
        if (try_canonical_key_group(*canonical) != canonical) std::abort();
        // Both routes to the display text, from the canonical form and from the raw input, must
        // agree.
        if (display_key_group_value(*canonical) != display_key_group(parse_key_group_value(text)))
            std::abort();
    }

    const QJsonValue value = as_json_value(bytes, text);
    ignoring_rejection([&] {
        const QString canonical = canonical_key_group_text(value);
        if (canonical_key_group_text(QJsonValue(canonical)) != canonical) std::abort();
    });
    ignoring_rejection([&] {
        const MacroStep step = normalize_step(value);
        if (normalize_step(QJsonValue(step_to_json(step))) != step) std::abort();
        // The fixed second step makes this a list of two, so the conversion to actions and back
        // must also keep steps apart and in order.
        const QList<MacroStep> steps{step, build_key_step(QStringList{QStringLiteral("a")})};
        if (steps_from_actions(actions_from_steps(steps)) != validate_steps(steps)) std::abort();
    });
    // No result to compare here: the value is either accepted or rejected with a ValidationError.
    ignoring_rejection([&] { validate_delay_ms(value); });
    ignoring_rejection([&] {
        // The input's length picks the last argument, so both values get exercised: 4 bytes give
        // true, 5 give false.
        const auto press = apply_virtual_key_press({build_key_step(QStringList{QStringLiteral("ctrl")})}, {},
                                                   text, std::nullopt, (size % 2) == 0);
        validate_steps(press.steps);
    });
    return 0;
}
