#pragma once
// The interface language: the user's stored choice, or the system locale's language when there is none.
// Nothing is cached; every lookup reads the stored `language` setting again.

#include <QString>
#include <QStringList>

#include <optional>

namespace nuvero::ui {

inline const QString LANGUAGE_SETTING_KEY = QStringLiteral("language");
inline const QString LANGUAGE_PT_BR = QStringLiteral("pt-BR");
inline const QString LANGUAGE_EN = QStringLiteral("en");
inline const QStringList SUPPORTED_LANGUAGES = {LANGUAGE_PT_BR, LANGUAGE_EN};
// Stored by earlier versions for "follow the system"; read like any other unsupported value.
inline const QString LEGACY_LANGUAGE_AUTO = QStringLiteral("auto");

// "pt-BR" or "en" exactly (letter case included), else nothing.
std::optional<QString> normalize_language(const std::optional<QString>& value);

// Whether a locale name such as "pt_BR", "pt-PT" or " PT " names Portuguese.
bool is_portuguese_locale(const QString& value);

// "pt-BR" for a Portuguese locale, "en" for anything else, an unknown locale included.
QString detect_system_language(const std::optional<QString>& locale_name);

// A supported stored choice wins; otherwise the system locale decides.
QString resolve_language(const std::optional<QString>& saved_preference,
                         const std::optional<QString>& system_locale);

// Reads `language`, resolves it and writes the resolved value back when it differs from what was stored
// (this replaces "auto" and fills a fresh store). Store failures are thrown as store::StoreError.
QString get_language_preference();

// Stores `language` ("pt-BR" or "en"; anything else is stored as "en") and returns the stored value.
// On the GUI thread Qt's own texts switch to it as well (apply_qt_translations). Store failures are thrown as
// store::StoreError.
QString set_language_preference(const QString& language);

// The language texts are shown in now. Never throws: when the store cannot be read it logs the failure
// (once until the store answers again) and follows the system locale without writing anything.
QString current_language() noexcept;

}  // namespace nuvero::ui
