#pragma once
// Names the configure operations give a button when the user did not type one.

#include <QString>

namespace nuvero::store {

// Longest insert-text summary used as a name; anything longer is named "Inserir texto".
inline constexpr int INSERT_TEXT_NAME_SUMMARY_LENGTH = 18;
inline const QString INSERT_TEXT_DEFAULT_NAME = QStringLiteral("Inserir texto");

// White-space runs (line breaks included) become one space, then the text is trimmed: that text when it
// has 1 to 18 characters, otherwise "Inserir texto".
QString summarize_insert_text_name(const QString& text);

// The folder's last path component (trailing separators ignored), else the whole path.
QString folder_button_name(const QString& folder_path);

// The file name without its last extension, else the whole file name, else the whole path.
QString file_button_name(const QString& file_path);

// "Saída: {display name}" with the trimmed display name, or "Saída de áudio" when it is blank.
QString audio_output_button_name(const QString& display_name);

}  // namespace nuvero::store
