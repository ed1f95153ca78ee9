#pragma once
// Fills a style sheet template from the current palette: "{accent}" becomes the accent colour as
// #rrggbb; `extra` adds fields of its own ("{size}"). The braces of the style sheet rules stay as
// they are.

#include "ui/i18n/placeholders.h"

#include <QString>

namespace nuvero::ui {

QString style_sheet(const QString& style_template, const TextFields& extra = {});

}  // namespace nuvero::ui
