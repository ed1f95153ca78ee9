#pragma once
// What the usage statistics count: a fixed list of metric keys, and how a button press maps onto them.
// Nothing else is ever counted or sent: no names, values, paths or addresses.

#include "model/records.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace nuvero::updates {

inline const QString METRIC_STUDIO_STARTED = QStringLiteral("technical.studio_started");
inline const QString METRIC_PHONE_CONNECTED = QStringLiteral("technical.phone_connected");

// Every key that may be counted or sent.
extern const QStringList ALLOWED_USAGE_METRICS;

bool is_allowed_usage_metric(const QString& key);
bool is_technical_usage_metric(const QString& key);

// The keys one press counts, given the valid actions it is about to run: more than one action is a
// macro whatever the types; a single action counts by its type (media also by its command); a single
// wait, OBS or unknown media action counts nothing, and so does an empty list. Entries without a type
// are left out first.
QStringList classify_button_press(const QList<model::Action>& actions);

}  // namespace nuvero::updates
