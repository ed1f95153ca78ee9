#pragma once
// Qt's own texts (standard dialog buttons, file dialogs, context menus of text fields) in the Studio's
// language, from the translations Qt ships (Debian's qt6-translations-l10n). English needs none.

#include <QString>

namespace nuvero::ui {

// The folder Qt's translation files are looked up in: Qt's own translations folder.
QString qt_translations_folder();

// Installs Qt's translation for `language` ("pt-BR" loads qtbase_pt_BR.qm) in place of the one installed
// before, or removes it for English. Qt then tells every widget that the language changed. A missing
// translation file is logged once and leaves Qt's texts in English. GUI thread only; needs a Qt
// application object. Returns whether Qt's texts are now in `language`.
bool apply_qt_translations(const QString& language);

// The same for the current language (the stored choice).
bool apply_qt_translations_for_current_language();

// The language whose Qt translation is installed; empty while none is.
QString installed_qt_translation_language();

}  // namespace nuvero::ui
