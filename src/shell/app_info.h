#pragma once
// Fixed facts about the application.

#include <QString>

namespace nuvero::shell {

inline const QString APP_NAME = QStringLiteral("Nuvero Studio");
inline const QString COMPANY_NAME = QStringLiteral("Nuvero");
// From the project declaration in the top CMakeLists.txt.
inline const QString STUDIO_VERSION = QStringLiteral(NUVERO_STUDIO_VERSION);
inline const QString APP_USER_MODEL_ID = QStringLiteral("Nuvero.Studio");
inline const QString PRODUCT_NAME = APP_NAME;
inline const QString INTERNAL_NAME = APP_NAME;
inline const QString FILE_DESCRIPTION = APP_NAME;
inline const QString VENDOR_WEB_ADDRESS = QStringLiteral("nuvero.studio");
inline const QString VENDOR_CONTACT_EMAIL = QStringLiteral("contato@nuvero.studio");

}  // namespace nuvero::shell
