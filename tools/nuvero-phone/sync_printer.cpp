/*
 * Turns the sync message into lines of text for the terminal and prints nothing itself.
 * describe_sync() goes through the tabs in the order they arrive, looks up each one's buttons by
 * its id and, if asked, adds a line from describe_button() for each slot.
 */
#include "sync_printer.h"

#include <QJsonArray>

namespace nuvero::phone {

namespace {

// Position 3 and id 12 give "  [ 3] id=12 " followed by the name in quotes; the position is padded
// to two places so that the columns line up. An unconfigured slot stops at "(empty)".
QString describe_button(const QJsonObject& button) {
    QString line = QStringLiteral("  [%1] id=%2 ")
                       .arg(button.value(QStringLiteral("position")).toInt(), 2)
                       .arg(button.value(QStringLiteral("id")).toInteger());
    if (!button.value(QStringLiteral("is_configured")).toBool()) return line + QStringLiteral("(empty)");
    line += u'"' + button.value(QStringLiteral("name")).toString() + u'"';
    if (button.contains(QStringLiteral("primary_action_type"))) {
        line += QStringLiteral("  ") + button.value(QStringLiteral("primary_action_type")).toString();
    }
    // Any other kind of icon adds nothing to the line.
    const QString kind = button.value(QStringLiteral("icon_kind")).toString();
    if (kind == QStringLiteral("image")) {
        line += QStringLiteral("  image ") + button.value(QStringLiteral("icon_url")).toString();
    } else if (kind == QStringLiteral("text")) {
        line += QStringLiteral("  icon ") + button.value(QStringLiteral("icon")).toString();
    }
    if (button.value(QStringLiteral("requires_confirmation")).toBool())
        line += QStringLiteral("  (asks first)");
    if (button.value(QStringLiteral("is_locked")).toBool()) line += QStringLiteral("  (locked)");
    return line;
}

}  // namespace

QStringList describe_sync(const QJsonObject& sync, bool buttons) {
    QStringList lines;
    const QJsonArray tabs = sync.value(QStringLiteral("tabs")).toArray();
    const QJsonObject by_tab = sync.value(QStringLiteral("buttons_by_tab")).toObject();
    for (const QJsonValue& tab_value : tabs) {
        const QJsonObject tab = tab_value.toObject();
        // JSON object keys are strings, so the numeric id 7 is looked up as "7". A tab without an
        // entry gets an empty array and shows 0 slots.
        const QString key = QString::number(tab.value(QStringLiteral("id")).toInteger());
        const QJsonArray slots = by_tab.value(key).toArray();
        lines << QStringLiteral("Panel %1 \"%2\" (id %3, %4 slots)")
                     .arg(tab.value(QStringLiteral("position")).toInt())
                     .arg(tab.value(QStringLiteral("name")).toString(), key)
                     .arg(slots.size());
        if (!buttons) continue;
        for (const QJsonValue& button : slots) lines << describe_button(button.toObject());
    }
    if (tabs.isEmpty()) lines << QStringLiteral("No panels.");
    return lines;
}

}  // namespace nuvero::phone
