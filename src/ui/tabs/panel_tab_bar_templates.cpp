// Panels made from templates: the templates dialog, the fixed templates and the OBS stream panel.

#include "model/panel_templates.h"
#include "shell/logging.h"
#include "store/panels.h"
#include "ui/i18n/translate.h"
#include "ui/obs/obs_connection_dialog.h"
#include "ui/obs/obs_panel_template_dialog.h"
#include "ui/tabs/panel_names.h"
#include "ui/tabs/panel_tab_bar.h"
#include "ui/tabs/panel_tab_constants.h"
#include "ui/tabs/panel_templates_dialog.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

QString error_text(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

}  // namespace

// Returns nullptr when the bar already holds MAX_PANELS visible tabs. Otherwise open() returns at
// once and the choice arrives later through the accepted signal. The returned dialog deletes
// itself when closed, so a caller must not keep the pointer beyond that.
PanelTemplatesDialog* PanelTabBar::open_panel_templates() {
    if (visible_tabs_.size() >= MAX_PANELS) return nullptr;
    auto* dialog = new PanelTemplatesDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Capturing the raw pointer works because delete-on-close defers the deletion to the event
    // loop, so the dialog still exists while accepted is being handled.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        if (dialog->selected_template_id()) create_panel_from_template(*dialog->selected_template_id());
    });
    dialog->open();
    return dialog;
}

void PanelTabBar::create_panel_from_template(const QString& template_id) {
    // This template takes its buttons from a dialog of its own, so it branches off before the
    // lookup of the fixed templates.
    if (template_id == model::PANEL_TEMPLATE_OBS_STREAM) {
        start_obs_stream_panel();
        return;
    }
    const std::optional<model::PanelTemplate> panel_template = model::get_panel_template(template_id);
    try {
        // The dereferences below have no check of their own: they rely on this call throwing when
        // the lookup came back empty.
        model::validate_panel_template(panel_template, visible_tabs_.size() < MAX_PANELS);
    } catch (const std::exception& error) {
        log(u"[PANEL_TEMPLATE] CREATE_ERROR="_s + error_text(error));
        return;
    }
    store_template_panel(panel_template->name, model::panel_template_button_payloads(*panel_template),
                         u"CREATE_ERROR"_s);
}

void PanelTabBar::start_obs_stream_panel() {
    if (visible_tabs_.size() >= MAX_PANELS) return;
    // The callback may run after the bar has been destroyed, so it holds a guarded pointer and
    // tests it before touching a member.
    QPointer<PanelTabBar> self(this);
    ensure_obs_connection(this, hooks_.obs, [self](bool connected) {
        if (!self || !connected) return;
        auto* dialog = new ObsPanelTemplateDialog(self, self->hooks_.obs, NEW_PANEL_SLOT_COUNT);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QDialog::accepted, self, [self, dialog] {
            if (!self || dialog->panel_buttons().isEmpty()) return;
            self->store_template_panel(t(u"panel.template.obs_stream.name"_s), dialog->panel_buttons(),
                                       u"OBS_CREATE_ERROR"_s);
        });
        dialog->open();
    });
}

void PanelTabBar::store_template_panel(const QString& base_name, const QList<QVariantMap>& buttons,
                                       const QString& error_tag) {
    // Checked again although the callers have done so: tabs may have been added while a dialog was
    // open.
    if (visible_tabs_.size() >= MAX_PANELS) return;
    QStringList names;
    for (const model::Panel& panel : tabs_) names.append(panel.name);
    qint64 tab_id = 0;
    try {
        // Storing comes before any change to the bar, so after an exception the active tab is
        // still the earlier one.
        tab_id = store::create_tab_from_template(
            *hooks_.pictures, next_available_panel_name(base_name, names), NEW_PANEL_SLOT_COUNT, buttons);
    } catch (const std::exception& error) {
        log(u"[PANEL_TEMPLATE] "_s + error_tag + u"="_s + error_text(error));
        hooks_.show_warning(this, t(u"panel.templates"_s), t(u"panel.template.create_error"_s));
        return;
    }
    // Set before reload_tabs, so the reload already runs with the new panel as the active one.
    active_tab_id_ = tab_id;
    reload_tabs();
    select_tab(tab_id);
}

}  // namespace nuvero::ui
