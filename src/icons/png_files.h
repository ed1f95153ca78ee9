#pragma once
// Writing button pictures. Every write goes to a temporary file in the same folder that is then renamed
// over the target, so the icon server never serves a half-written file. Pictures that are written again
// and again with the same bytes (drawn templates, on every refresh) are written only when the file is
// missing or differs.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace nuvero::icons {

// The image encoded as PNG; empty when encoding fails.
QByteArray png_bytes(const QImage& image);

// Writes `bytes` to `path` through a temporary file in the same folder; false (and the old file kept)
// when that fails.
bool write_file_atomically(const QByteArray& bytes, const QString& path);

// Writes `image` as PNG to `path` atomically.
bool save_png_atomically(const QImage& image, const QString& path);

enum class WriteOutcome { failed, unchanged, written };

// Makes the file at `path` hold exactly `bytes`, writing only when it is missing or holds something else.
// Files this process wrote or checked are recognised by inode, size and modification time, so an
// unchanged file costs one status call. Safe from any thread.
WriteOutcome write_file_if_changed(const QByteArray& bytes, const QString& path);

// write_file_if_changed into the generated-assets folder, creating the data folders when the first try
// fails (they are normally there, and checking them on every refresh would cost more than the write).
WriteOutcome write_generated_file(const QByteArray& bytes, const QString& path);

}  // namespace nuvero::icons
