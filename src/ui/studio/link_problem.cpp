/*
 * Turns the start errors of the two phone link servers into one translated line, or into an empty
 * string when there is none. The two functions without parameters fetch the errors on each call
 * and keep nothing, so repeated calls follow the link's present state.
 */
#include "ui/studio/link_problem.h"

#include "link/phone_link.h"
#include "ui/i18n/language.h"
#include "ui/i18n/translate.h"
#include "ui/i18n/translation_table.h"

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

QString port_text(const QString& key, const link::ServerStartError& error, const QString& language) {
    return translate(translation_table(), language, key, {{u"port"_s, QString::number(error.port)}});
}

}  // namespace

QString link_problem_text(const std::optional<link::ServerStartError>& websocket,
                          const std::optional<link::ServerStartError>& icons, const QString& language) {
    // Only one problem is reported. If both ports are taken, the text carries the WebSocket port
    // and the icon error goes unmentioned.
    if (websocket) {
        return port_text(
            websocket->port_in_use ? u"connection.port_in_use"_s : u"connection.server_unavailable"_s,
            *websocket, language);
    }
    if (icons && icons->port_in_use) return port_text(u"connection.icon_port_in_use"_s, *icons, language);
    // An icon failure other than a taken port shares its key with the WebSocket case; only the
    // port number in it differs.
    if (icons) return port_text(u"connection.server_unavailable"_s, *icons, language);
    return {};
}

QString current_link_problem_text() {
    return link_problem_text(link::websocket_server_start_error(), link::icon_http_server_start_error(),
                             current_language());
}

QString current_link_problem_text_in_portuguese() {
    return link_problem_text(link::websocket_server_start_error(), link::icon_http_server_start_error(),
                             LANGUAGE_PT_BR);
}

}  // namespace nuvero::ui
