#pragma once
// Human-readable text of the Studio's messages.

#include <QJsonObject>
#include <QStringList>

namespace nuvero::phone {

// One line per panel and, with `buttons`, one indented line per button slot.
QStringList describe_sync(const QJsonObject& sync, bool buttons);

}  // namespace nuvero::phone
