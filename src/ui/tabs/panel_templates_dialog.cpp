/*
 * Builds a modal dialog with one card for each template in the model's list and remembers which
 * card's button was clicked. The click stores the id and then accepts the dialog, so whoever
 * handles the accepted signal can read the choice; closing it any other way leaves the choice
 * empty. All texts come from translation keys, those of a card being derived from its template id.
 */
#include "ui/tabs/panel_templates_dialog.h"

#include "model/icon_templates.h"
#include "model/panel_templates.h"
#include "ui/i18n/translate.h"
#include "ui/theme/app_icon.h"
#include "ui/theme/styles.h"
#include "ui/theme/title_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

// The representative built-in icon, shown by its text marker.
QLabel* icon_label(const QString& icon_id, QWidget* parent) {
    // An id without a built-in icon is shown as its own text, so the card keeps its layout.
    const std::optional<model::NuveroIconTemplate> icon = model::get_nuvero_icon_template(icon_id);
    auto* label = new QLabel(icon ? icon->icon : icon_id, parent);
    label->setObjectName(u"PanelTemplateIcon"_s);
    label->setFixedSize(48, 48);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(styles::dialog_accent_text(13));
    return label;
}

}  // namespace

PanelTemplatesDialog::PanelTemplatesDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(u"panelTemplatesDialog"_s);
    setModal(true);
    setWindowTitle(t(u"panel.templates"_s));
    apply_app_icon(this);
    setFixedWidth(760);
    setStyleSheet(styles::dialog());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 24);
    layout->setSpacing(16);
    auto* title = new QLabel(t(u"panel.templates"_s), this);
    title->setStyleSheet(styles::dialog_title(22));
    layout->addWidget(title);
    auto* subtitle = new QLabel(t(u"panel.templates.subtitle"_s), this);
    subtitle->setStyleSheet(styles::dialog_muted_text(13));
    layout->addWidget(subtitle);
    layout->addSpacing(2);

    auto* row = new QHBoxLayout();
    row->setSpacing(14);
    for (const model::PanelTemplate& panel_template : model::get_panel_templates()) {
        auto* card = new QFrame(this);
        card->setObjectName(u"PanelTemplateCard"_s);
        card->setStyleSheet(styles::panel_template_card());
        auto* card_layout = new QVBoxLayout(card);
        card_layout->setContentsMargins(18, 18, 18, 18);
        card_layout->setSpacing(11);
        card_layout->addWidget(icon_label(panel_template.representative_icon_id, card));
        // A template with id x needs the keys panel.template.x.name and
        // panel.template.x.description, so a new template needs both translations too.
        const QString prefix = u"panel.template."_s + panel_template.template_id;
        auto* name = new QLabel(t(prefix + u".name"_s), card);
        name->setObjectName(u"PanelTemplateName"_s);
        name->setStyleSheet(styles::dialog_title(17));
        card_layout->addWidget(name);
        auto* description = new QLabel(t(prefix + u".description"_s), card);
        description->setWordWrap(true);
        description->setStyleSheet(styles::dialog_muted_text(12));
        card_layout->addWidget(description);
        // Takes up the spare height, which keeps the buttons of all cards on one line when their
        // descriptions differ in length.
        card_layout->addStretch(1);
        auto* create = new QPushButton(t(u"panel.template.create"_s), card);
        create->setObjectName(u"PanelTemplateCreate_"_s + panel_template.template_id);
        // Every card's button has the same text; the accessible name adds the template's name so
        // that a screen reader can tell them apart.
        create->setAccessibleName(t(u"panel.template.create"_s) + u": "_s + t(prefix + u".name"_s));
        create->setFixedHeight(38);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then
        // choose a template whose button does not have the focus.
        create->setAutoDefault(false);
        card_layout->addWidget(create);
        // The click handler outlives this loop, so it captures its own copy of the id and not the
        // loop's reference.
        const QString template_id = panel_template.template_id;
        connect(create, &QPushButton::clicked, this, [this, template_id] {
            // Must precede accept(), which emits accepted before it returns; a handler would
            // otherwise find no choice.
            selected_template_id_ = template_id;
            accept();
        });
        // Equal stretch factors share the row's width evenly among the cards.
        row->addWidget(card, 1);
    }
    layout->addLayout(row);
}

void PanelTemplatesDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    apply_dark_title_bar(this);
    // Applied a second time from the event loop, after the current show handling has finished.
    // With the dialog as context, the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, this, [this] { apply_dark_title_bar(this); });
}

}  // namespace nuvero::ui
