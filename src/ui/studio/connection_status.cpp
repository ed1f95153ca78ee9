/*
 * Picks the translated message for no phone, one phone or several, passing the count as a field
 * only for several.
 */
#include "ui/studio/connection_status.h"

#include "ui/i18n/translate.h"

namespace nuvero::ui {

using namespace Qt::StringLiterals;

QString connection_status_text(int connected_phones) {
    if (connected_phones <= 0) return t(u"connection.none"_s);
    if (connected_phones == 1) return t(u"connection.one"_s);
    return t(u"connection.many"_s, {{u"count"_s, QString::number(connected_phones)}});
}

}  // namespace nuvero::ui
