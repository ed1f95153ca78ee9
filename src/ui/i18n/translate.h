#pragma once
// `t`: the window text of a key in the current language.

#include "ui/i18n/placeholders.h"

#include <QString>

namespace nuvero::ui {

class TranslationTable;

// The text of `key` in the current language (read from the store on every call), else its English
// text, else the key itself, so a missing translation shows instead of failing. Placeholders named in
// `fields` are filled in; without fields the text comes back with its braces. Never throws.
QString t(const QString& key, const TextFields& fields = {}) noexcept;

// The lookup of `t` in a given table and language, without touching the store.
QString translate(const TranslationTable& table, const QString& language, const QString& key,
                  const TextFields& fields = {});

}  // namespace nuvero::ui
