#pragma once
// Drag payloads inside the Studio that carry one record id (a deck button, a panel) as decimal digits in
// UTF-8 under a private MIME type.

#include <QString>
#include <QtGlobal>

#include <optional>

class QMimeData;

namespace nuvero::ui {

void write_id_payload(QMimeData& mime_data, const QString& mime_type, qint64 id);

// The id under `mime_type`, or nothing when the data is absent, lacks the type, or does not hold a
// positive decimal integer (surrounding white space is tolerated).
std::optional<qint64> read_id_payload(const QMimeData* mime_data, const QString& mime_type) noexcept;

}  // namespace nuvero::ui
