// create_tab_from_template: a new panel whose first slots are filled from a panel template.

#include "icons/generated_assets.h"
#include "model/icon_templates.h"
#include "model/validation_error.h"
#include "store/action_lists.h"
#include "store/connection.h"
#include "store/panel_rows.h"
#include "store/panel_rules.h"
#include "store/panels.h"
#include "store/single_action_save.h"
#include "store/transaction.h"
#include "store/variant_records.h"

#include <QList>

namespace nuvero::store {

using namespace Qt::StringLiterals;

namespace {

// One template entry after checking, kept in memory until the database is opened.
struct TemplateRow {
    QString name;
    model::Action action;
};

// Turns a loosely typed entry into a checked row, or throws. It touches no database, so it can run
// over the whole template beforehand.
TemplateRow checked_template_row(const QVariant& entry) {
    const std::optional<QVariantMap> map = variant_as_map(entry);
    if (!map.has_value()) throw model::ValidationError(u"Acao invalida"_s);
    // Renames the template's keys to "type" and "value", so that the ordinary action list check
    // can be used on a list of one.
    const QVariantMap action_entry{{u"type"_s, map->value(u"action_type"_s)},
                                   {u"value"_s, map->value(u"action_value"_s)}};
    const model::Action action = validate_action_list(QVariantList{action_entry}).constFirst();
    // A missing name, a null and a list all end up empty here and are refused below, while a
    // number such as 5 becomes the name "5".
    const QString name = variant_text(map->value(u"name"_s)).value_or(QString()).trimmed();
    if (name.isEmpty()) throw model::ValidationError(u"Nome de botao do modelo invalido"_s);
    return TemplateRow{name, action};
}

}  // namespace

qint64 create_tab_from_template(const model::ButtonImages& images, const QString& name, int button_count,
                                const QVariantList& template_buttons) {
    const QString clean_name = clean_panel_name(name);
    const int count = check_slot_count(button_count);
    // Four entries for six slots fill positions 1 to 4 and leave two empty; seven entries are
    // refused.
    if (template_buttons.isEmpty() || template_buttons.size() > count) {
        throw model::ValidationError(u"Quantidade de botoes do modelo invalida"_s);
    }
    QList<TemplateRow> rows;
    // Every entry is checked before the connection opens, so a bad last entry cannot leave a
    // half-filled panel.
    for (const QVariant& entry : template_buttons) rows.append(checked_template_row(entry));

    Connection connection = connect();
    Transaction transaction(connection, Transaction::Kind::Write);
    // Declared outside the try so that the handler can see it. It is still empty if insert_panel
    // fails, and then there are no pictures to clear.
    QList<qint64> slot_ids;
    try {
        const qint64 tab_id = insert_panel(connection, clean_name, count);
        slot_ids = slot_ids_of_panel(connection, tab_id);
        for (qsizetype index = 0; index < rows.size(); ++index) {
            const TemplateRow& row = rows.at(index);
            const qint64 button_id = slot_ids.at(index);
            std::optional<QString> icon = images.official_image_for_action(row.action, button_id, true);
            // A blank icon counts as no image, and the marker derived from the action takes its
            // place.
            if (!icon.has_value() || icon->trimmed().isEmpty()) {
                icon = model::default_icon_for_action(row.action.type, row.action.value.value_or(QString()));
            }
            write_single_action(connection, button_id, row.action, row.name, icon);
        }
        // Inside the try, so a failing commit also clears the pictures.
        transaction.commit();
        return tab_id;
    } catch (...) {
        transaction.rollback();
        // The rolled-back slot identifiers will be handed out again: none of their pictures may stay.
        for (qint64 button_id : slot_ids) icons::clear_generated_button_icons(button_id);
        // Rethrows the original exception, so the caller still sees which check or database error
        // stopped the creation.
        throw;
    }
}

qint64 create_tab_from_template(const model::ButtonImages& images, const QString& name, int button_count,
                                const QList<QVariantMap>& template_buttons) {
    QVariantList rows;
    rows.reserve(template_buttons.size());
    // Each map is wrapped in a QVariant, which makes rows a QVariantList and selects the overload
    // above, where all checks are made.
    for (const QVariantMap& row : template_buttons) rows.append(row);
    return create_tab_from_template(images, name, button_count, rows);
}

}  // namespace nuvero::store
