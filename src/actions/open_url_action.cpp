#include "actions/open_url_action.h"

#include "actions/result.h"
#include "shell/logging.h"

#include <exception>

namespace nuvero::actions {

using namespace Qt::StringLiterals;

namespace {

const QString CANNOT_OPEN = u"Nao foi possivel abrir site"_s;

}  // namespace

std::optional<QUrl> openable_web_address(const QString& value) {
    const QUrl url(value.trimmed(), QUrl::TolerantMode);
    // An address typed without a scheme parses as relative and is refused; no scheme is added for
    // it.
    if (!url.isValid() || url.isRelative()) return std::nullopt;
    const QString scheme = url.scheme();
    const bool web = scheme.compare(u"http"_s, Qt::CaseInsensitive) == 0 ||
                     scheme.compare(u"https"_s, Qt::CaseInsensitive) == 0;
    // The host test turns away text such as "http:" that has the right scheme but names no server.
    if (!web || url.host().isEmpty()) return std::nullopt;
    return url;
}

shell::OrderedJson execute_open_url(const QString& value, platform::Opener* opener) {
    try {
        if (value.trimmed().isEmpty()) return invalid(u"Site vazio"_s);
        const std::optional<QUrl> url = openable_web_address(value);
        if (!url) {
            shell::print_error_line(
                u"Nao foi possivel abrir site: endereco recusado, apenas http ou https com servidor"_s);
            return failed(CANNOT_OPEN);
        }
        if (!opener) {
            shell::print_error_line(u"Nao foi possivel abrir site: nenhum navegador configurado"_s);
            return failed(CANNOT_OPEN);
        }
        const platform::OpenOutcome outcome = opener->open_url(*url);
        if (!outcome.opened) {
            shell::print_error_line(u"Nao foi possivel abrir site: "_s + outcome.error);
            return failed(CANNOT_OPEN);
        }
        return success(u"Site aberto"_s);
    } catch (const std::exception& error) {
        const QString text = QString::fromUtf8(error.what());
        shell::print_error_line(u"Erro ao abrir site: "_s + text);
        return failed(u"Erro ao abrir site"_s, text);
    } catch (...) {
        shell::print_error_line(u"Erro ao abrir site: erro desconhecido"_s);
        return failed(u"Erro ao abrir site"_s, u"erro desconhecido"_s);
    }
}

}  // namespace nuvero::actions
