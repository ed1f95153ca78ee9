# Palettes, metrics, style builders, the theme manager, title-bar colouring and the application icon.
# The Studio's own icon (packaging/nuvero-studio.svg) is compiled in and drawn with Qt's SVG renderer.
find_package(Qt6 6.4 REQUIRED COMPONENTS Svg)
set(CMAKE_AUTORCC ON)
list(APPEND NUVERO_UI_DEPS Qt6::Svg)
list(APPEND NUVERO_UI_SOURCES
  theme/nuvero_ui_theme.qrc
  theme/palette.h theme/palette.cpp
  theme/metrics.h
  theme/fixed_colors.h
  theme/style_sheet.h theme/style_sheet.cpp
  theme/styles.h
  theme/styles_studio.cpp
  theme/styles_deck.cpp
  theme/styles_side_panel.cpp
  theme/styles_dialog.cpp
  theme/application_palette.h theme/application_palette.cpp
  theme/title_bar.h theme/title_bar.cpp
  theme/theme_manager.h theme/theme_manager.cpp
  theme/app_icon.h theme/app_icon.cpp
  theme/text_fit.h theme/text_fit.cpp
  theme/marked_label.h theme/marked_label.cpp)
