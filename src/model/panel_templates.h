#pragma once
// Ready-made panels the user adds in one step: a name, a description, a representative built-in icon and
// the buttons (a name and one action each) that fill the new panel's first slots.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace nuvero::model {

inline const QString PANEL_TEMPLATE_SYSTEM = QStringLiteral("system");
inline const QString PANEL_TEMPLATE_MULTIMEDIA = QStringLiteral("multimedia");
inline const QString PANEL_TEMPLATE_OBS_STREAM = QStringLiteral("obs_stream");

// Slots of every panel the Studio shows, and so the most buttons a template may bring.
inline constexpr int PANEL_TEMPLATE_BUTTON_LIMIT = 24;

struct PanelTemplateButton {
    QString name;
    QString action_type;
    QString action_value;

    friend bool operator==(const PanelTemplateButton&, const PanelTemplateButton&) = default;
};

struct PanelTemplate {
    QString template_id;
    // Portuguese name (the base of the new panel's name) and description; the dialog shows translations.
    QString name;
    QString description;
    QString representative_icon_id;
    // Empty for the OBS template: its buttons are chosen against the running OBS.
    QList<PanelTemplateButton> buttons;

    friend bool operator==(const PanelTemplate&, const PanelTemplate&) = default;
};

// All templates, in the order the dialog lists them.
const QList<PanelTemplate>& get_panel_templates();
// The template with that identifier, or nothing.
std::optional<PanelTemplate> get_panel_template(const QString& template_id);
// Every existing template can be used.
bool can_use_panel_template(const std::optional<PanelTemplate>& panel_template) noexcept;

// True, or throws: ValidationError "Modelo de painel inválido" without a template, PermissionError
// "Limite de painéis atingido" when there is no room for another panel, ValidationError for more buttons
// than the limit, a button without a name or an invalid action.
bool validate_panel_template(const std::optional<PanelTemplate>& panel_template, bool can_create,
                             int button_limit = PANEL_TEMPLATE_BUTTON_LIMIT);

// The buttons as maps with "name", "action_type" and "action_value", in slot order, for the store.
QList<QVariantMap> panel_template_button_payloads(const PanelTemplate& panel_template);

// The name for a new panel made from a template: the base name when no panel has it (letter case
// ignored), else the first free "{base} ({n})" with n = 2, 3, ...
QString unique_panel_name(const QString& base_name, const QStringList& existing_names);

}  // namespace nuvero::model
