#include "ui/i18n/translate.h"

#include "ui/i18n/language.h"
#include "ui/i18n/translation_table.h"

namespace nuvero::ui {

QString translate(const TranslationTable& table, const QString& language, const QString& key,
                  const TextFields& fields) {
    std::optional<QString> text = table.text(language, key);
    if (!text) text = table.text(LANGUAGE_EN, key);
    return fill_placeholders(text.value_or(key), fields);
}

QString t(const QString& key, const TextFields& fields) noexcept {
    try {
        return translate(translation_table(), current_language(), key, fields);
    } catch (...) {
        // Only allocation can fail here; the key is still the most useful text to show.
        return key;
    }
}

}  // namespace nuvero::ui
