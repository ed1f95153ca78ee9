/*
 * Holds the built-in panel templates and the steps that turn one into a new panel. The list is
 * built once and shared by reference, while a lookup by identifier hands out a copy. A caller
 * looks a template up, validates it against the room left and the slot limit, then takes the
 * button maps and a free panel name. Those last two steps check nothing themselves, so validation
 * has to come first.
 */
#include "model/panel_templates.h"

#include "model/action_types.h"
#include "model/action_validity.h"
#include "model/icon_templates.h"
#include "model/permission_error.h"
#include "model/validation_error.h"

namespace nuvero::model {
namespace {

// Button order matters: the payloads keep it, and it decides which slot each button fills.
QList<PanelTemplate> build_panel_templates() {
    const PanelTemplate system{
        PANEL_TEMPLATE_SYSTEM,
        QStringLiteral("Sistema"),
        QStringLiteral("Ações rápidas para controlar o computador."),
        icon_ids::ICON_SYSTEM_SHUTDOWN,
        {
            {QStringLiteral("Bloquear PC"), ACTION_TYPE_SYSTEM_ACTION, SYSTEM_ACTION_LOCK},
            {QStringLiteral("Encerrar sessão"), ACTION_TYPE_SYSTEM_ACTION, SYSTEM_ACTION_LOGOFF},
            {QStringLiteral("Desligar PC"), ACTION_TYPE_SYSTEM_ACTION, SYSTEM_ACTION_SHUTDOWN},
        },
    };
    const PanelTemplate multimedia{
        PANEL_TEMPLATE_MULTIMEDIA,
        QStringLiteral("Multimídia"),
        QStringLiteral("Controles essenciais de mídia e volume."),
        icon_ids::ICON_MEDIA_PLAY_PAUSE,
        {
            {QStringLiteral("Anterior"), ACTION_TYPE_MEDIA_CONTROL, QStringLiteral("previous_track")},
            {QStringLiteral("Play/Pause"), ACTION_TYPE_MEDIA_CONTROL, QStringLiteral("play_pause")},
            {QStringLiteral("Próxima"), ACTION_TYPE_MEDIA_CONTROL, QStringLiteral("next_track")},
            {QStringLiteral("Volume -"), ACTION_TYPE_MEDIA_CONTROL, QStringLiteral("volume_down")},
            {QStringLiteral("Mudo"), ACTION_TYPE_MEDIA_CONTROL, QStringLiteral("mute")},
            {QStringLiteral("Volume +"), ACTION_TYPE_MEDIA_CONTROL, QStringLiteral("volume_up")},
        },
    };
    // With no buttons, this template passes the button checks of validate_panel_template and
    // yields an empty payload list.
    const PanelTemplate obs_stream{
        PANEL_TEMPLATE_OBS_STREAM,
        QStringLiteral("OBS / Stream"),
        QStringLiteral("Controles essenciais para transmissão e gravação no OBS."),
        icon_ids::ICON_OBS,
        {},
    };
    return {system, multimedia, obs_stream};
}

bool contains_name(const QStringList& names, const QString& name) {
    return names.contains(name, Qt::CaseInsensitive);
}

}  // namespace

const QList<PanelTemplate>& get_panel_templates() {
    // A local static is built on the first call, once even with several threads, and lives until
    // the program ends, so references to it stay valid. Running code that calls this finds the
    // QString constants it copies already initialised.
    static const QList<PanelTemplate> templates = build_panel_templates();
    return templates;
}

std::optional<PanelTemplate> get_panel_template(const QString& template_id) {
    for (const PanelTemplate& entry : get_panel_templates()) {
        // Identifiers are compared exactly, letter case included, unlike panel names.
        if (entry.template_id == template_id) return entry;
    }
    return std::nullopt;
}

bool can_use_panel_template(const std::optional<PanelTemplate>& panel_template) noexcept {
    return panel_template.has_value();
}

bool validate_panel_template(const std::optional<PanelTemplate>& panel_template, bool can_create,
                             int button_limit) {
    // Must stay first, because the later checks read through the optional. The order also decides
    // which error is reported when several apply: a full panel list is reported before a bad
    // button.
    if (!panel_template) throw ValidationError(QStringLiteral("Modelo de painel inválido"));
    if (!can_create) throw PermissionError(QStringLiteral("Limite de painéis atingido"));
    // The limit itself is allowed: with the default of 24, 24 buttons pass and 25 are refused.
    if (panel_template->buttons.size() > button_limit) {
        // The same words the store uses when a template does not fit its panel.
        throw ValidationError(QStringLiteral("Quantidade de botoes do modelo invalida"));
    }
    for (const PanelTemplateButton& button : panel_template->buttons) {
        if (button.name.trimmed().isEmpty())
            throw ValidationError(QStringLiteral("O modelo contém um botão sem nome"));
        // Type and value are judged together, since which values are acceptable depends on the
        // action type.
        if (!is_valid_action(Action{button.action_type, button.action_value})) {
            throw ValidationError(QStringLiteral("O modelo contém uma ação inválida"));
        }
    }
    // The result is true whenever the call returns; each refusal leaves by exception.
    return true;
}

// Names and values are copied as they stand, without trimming. The keys are the names the store
// reads, so changing one here means changing it there.
QList<QVariantMap> panel_template_button_payloads(const PanelTemplate& panel_template) {
    QList<QVariantMap> payloads;
    for (const PanelTemplateButton& button : panel_template.buttons) {
        payloads.append({
            {QStringLiteral("name"), button.name},
            {QStringLiteral("action_type"), button.action_type},
            {QStringLiteral("action_value"), button.action_value},
        });
    }
    return payloads;
}

// With "sistema" and "Sistema (2)" taken, the base "Sistema" gives "Sistema (3)": the bare name
// clashes despite its letter case, and so does the first candidate.
QString unique_panel_name(const QString& base_name, const QStringList& existing_names) {
    if (!contains_name(existing_names, base_name)) return base_name;
    // No end condition is needed: the list is finite, so some number is free. Counting starts at 2
    // because the bare name stands for the first panel.
    for (qsizetype index = 2;; ++index) {
        // Both texts are passed in one arg call, so a "%2" inside the base name is kept as text
        // and not replaced by the number.
        const QString candidate = QStringLiteral("%1 (%2)").arg(base_name, QString::number(index));
        if (!contains_name(existing_names, candidate)) return candidate;
    }
}

}  // namespace nuvero::model
