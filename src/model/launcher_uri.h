#pragma once
// Checks for launcher links (URIs that a launcher registers, such as a game launcher's scheme). Local paths
// and schemes that run script or open arbitrary files are refused.

#include <QString>
#include <QStringView>

#include <array>

namespace nuvero::model {

inline constexpr std::array<QStringView, 5> BLOCKED_LAUNCHER_SCHEMES{u"data", u"file", u"shell", u"vbscript",
                                                                     u"javascript"};

// Trims and removes surrounding matching quotes (pair after pair, trimming inside); throws ValidationError
// "URI invalida" when the result is empty, a quote is unmatched or it holds a control character.
QString normalize_uri_text(const QString& value);

// The lower-cased scheme (text before the first ":" when it is a letter followed by letters, digits, "+",
// "." or "-"); "" when there is none.
QString uri_scheme(const QString& value);

// A drive path ("C:\...", "c:/...") or a network path ("\\server\...").
bool is_windows_local_path_text(const QString& value);

// A scheme in BLOCKED_LAUNCHER_SCHEMES, a one-letter scheme (a drive letter) or no scheme at all.
bool is_blocked_launcher_scheme(const QString& scheme);

bool is_valid_launcher_uri(const QString& uri) noexcept;

// A character of Unicode category Cc (C0 and C1 controls, DEL).
bool has_uri_control_char(const QString& value);

}  // namespace nuvero::model
