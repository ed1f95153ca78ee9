#include "ui/pairing/pairing_payload.h"

#include "shell/ordered_json.h"

namespace nuvero::ui {

using namespace Qt::StringLiterals;

namespace {

// Outside string literals JSON text is ASCII already, so escaping every non-ASCII UTF-16 unit of the
// whole text only touches string contents.
QByteArray escape_non_ascii(const QByteArray& utf8_json) {
    const QString text = QString::fromUtf8(utf8_json);
    QByteArray escaped;
    escaped.reserve(text.size());
    for (const QChar unit : text) {
        if (unit.unicode() < 0x80) {
            escaped.append(char(unit.unicode()));
        } else {
            escaped.append("\\u");
            escaped.append(QByteArray::number(unit.unicode(), 16).rightJustified(4, '0'));
        }
    }
    return escaped;
}

}  // namespace

QByteArray pairing_payload(const QString& host, quint16 port, const QString& pair_code) {
    shell::OrderedJson payload = shell::OrderedJson::object();
    payload.insert(u"type"_s, PAIRING_PAYLOAD_TYPE);
    payload.insert(u"host"_s, host);
    payload.insert(u"port"_s, int(port));
    payload.insert(u"pair_code"_s, pair_code);
    return escape_non_ascii(payload.serialize(shell::OrderedJson::SPACED));
}

}  // namespace nuvero::ui
