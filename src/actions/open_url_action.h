#pragma once
// The open_url action kind: hands a web address to the default browser.

#include "platform/opener.h"
#include "shell/ordered_json.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace nuvero::actions {

// The stored value as an absolute http or https address with a host (scheme in any letter case), or
// nothing. Only such addresses are ever handed to the desktop, so a stored value can never start a
// program or open a local file through the browser hand-off.
std::optional<QUrl> openable_web_address(const QString& value);

// "Site vazio" (invalid) for a blank value; "Nao foi possivel abrir site" (failed) for an address that is
// not http or https, or when nothing could open it; "Erro ao abrir site" (failed, with the error) when
// the attempt broke; "Site aberto" otherwise. Never throws.
shell::OrderedJson execute_open_url(const QString& value, platform::Opener* opener);

}  // namespace nuvero::actions
