#pragma once
// Which file an icon request names, and whether it may be served: only a plain file name with an image
// extension, found directly in the generated images folder (after resolving links), never the pairing
// QR image. These checks take any bytes a client sends and never throw.

#include <QByteArray>
#include <QString>

#include <optional>

namespace nuvero::link {

// The path of a request target: its query and fragment removed; an absolute-form target
// ("http://host/icons/x.png") gives its path.
QByteArray request_target_path(const QByteArray& target);

// The file name below "/icons/", percent-decoded, when it is non-empty valid UTF-8 without folders, slash,
// backslash, "..", control characters, with an allowed image extension, and is not the pairing QR image.
std::optional<QString> icon_file_name_from_path(const QByteArray& path);

// The canonical path of the file to serve: `file_name` inside `folder`, links resolved, still directly
// inside the (resolved) folder, a regular file, and not the pairing QR image.
std::optional<QString> resolve_icon_file(const QString& folder, const QString& file_name);

// The Content-Type of a served file by its extension; application/octet-stream when unknown.
QByteArray icon_content_type(const QString& file_name);

}  // namespace nuvero::link
