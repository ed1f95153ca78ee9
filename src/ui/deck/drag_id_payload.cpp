/*
 * Writes a record id into drag data as text and reads it back, treating anything unusable as no
 * id.
 */
#include "ui/deck/drag_id_payload.h"

#include <QMimeData>

namespace nuvero::ui {

void write_id_payload(QMimeData& mime_data, const QString& mime_type, qint64 id) {
    mime_data.setData(mime_type, QByteArray::number(id));
}

std::optional<qint64> read_id_payload(const QMimeData* mime_data, const QString& mime_type) noexcept {
    try {
        if (mime_data == nullptr || !mime_data->hasFormat(mime_type)) return std::nullopt;
        const QString text = QString::fromUtf8(mime_data->data(mime_type)).trimmed();
        bool ok = false;
        const qint64 id = text.toLongLong(&ok, 10);
        // A number too large for qint64 also clears ok, so it is rejected like text, zero or a
        // negative id.
        if (!ok || id <= 0) return std::nullopt;
        return id;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace nuvero::ui
