#pragma once
// Colours some screens use outside the palette, the same in both themes unless named per theme.

#include <QLatin1String>

namespace nuvero::ui {

inline constexpr QLatin1String TEXT_ON_ACCENT("#ffffff");
inline constexpr QLatin1String QR_FRAME_BACKGROUND("#ffffff");
inline constexpr QLatin1String SUCCESS_LIGHT("#16a34a");
inline constexpr QLatin1String SUCCESS_DARK("#22c55e");

}  // namespace nuvero::ui
