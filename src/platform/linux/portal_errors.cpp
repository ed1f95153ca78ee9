/*
 * Builds the Portuguese sentences with which a failed portal keyboard operation is reported. D-Bus
 * error names are sorted first: those that mean nobody serves the interface, and those that mean
 * no reply came in time, each lead to a fixed kind of sentence, and whatever is left counts as a
 * refusal that carries the raw error. The functions keep no state and return the text without
 * showing or logging it.
 */
#include "platform/linux/portal_errors.h"

#include <QStringList>

namespace nuvero::platform {

using namespace Qt::StringLiterals;

namespace {

// Failed activation is matched by its prefix because the bus reports it under several names, such
// as Spawn.ServiceNotFound.
bool is_missing(const QString& error_name) {
    static const QStringList missing{
        u"org.freedesktop.DBus.Error.ServiceUnknown"_s, u"org.freedesktop.DBus.Error.NameHasNoOwner"_s,
        u"org.freedesktop.DBus.Error.UnknownMethod"_s,  u"org.freedesktop.DBus.Error.UnknownInterface"_s,
        u"org.freedesktop.DBus.Error.UnknownObject"_s,
    };
    return missing.contains(error_name) || error_name.startsWith(u"org.freedesktop.DBus.Error.Spawn."_s);
}

// An expired call usually comes back as NoReply; the other two names are accepted for the same
// meaning.
bool is_timeout(const QString& error_name) {
    return error_name == u"org.freedesktop.DBus.Error.NoReply"_s ||
           error_name == u"org.freedesktop.DBus.Error.Timeout"_s ||
           error_name == u"org.freedesktop.DBus.Error.TimedOut"_s;
}

// Name "A.B" with text "x" gives "A.B: x"; without a text the name stands alone, with no trailing
// colon.
QString detail(const QString& error_name, const QString& error_text) {
    return error_text.isEmpty() ? error_name : error_name + u": "_s + error_text;
}

}  // namespace

QString no_session_bus_message(const QString& detail_text) {
    return u"Sem barramento de sessao D-Bus para pedir o teclado ao portal da area de trabalho (%1)"_s.arg(
        detail_text.isEmpty() ? u"sem conexao"_s : detail_text);
}

QString portal_call_error_message(const QString& method, const QString& error_name,
                                  const QString& error_text) {
    // The missing-portal sentence leaves the method out, since no call could succeed then; the
    // other two name it.
    if (is_missing(error_name)) return portal_missing_message();
    if (is_timeout(error_name)) return portal_no_answer_message(method);
    return u"O portal da area de trabalho recusou %1 (%2)"_s.arg(method, detail(error_name, error_text));
}

QString portal_missing_message() {
    return u"Esta area de trabalho nao oferece o portal de controle remoto "
           u"(org.freedesktop.portal.RemoteDesktop) "
           u"para simular o teclado"_s;
}

QString portal_no_answer_message(const QString& method) {
    return u"O portal da area de trabalho nao respondeu a tempo (%1)"_s.arg(method);
}

QString portal_bad_answer_message(const QString& method) {
    return u"Resposta inesperada do portal da area de trabalho a %1"_s.arg(method);
}

QString keyboard_refused_message() {
    return u"O controle do teclado nao foi permitido nesta area de trabalho"_s;
}

QString keyboard_start_failed_message() {
    return u"A area de trabalho nao conseguiu iniciar o controle do teclado"_s;
}

QString permission_unanswered_message() {
    return u"O pedido de permissao para controlar o teclado ficou sem resposta"_s;
}

QString permission_pending_message() {
    return u"A area de trabalho ainda esta pedindo permissao para controlar o teclado; responda ao pedido e "
           u"tente de novo"_s;
}

QString keyboard_session_ended_message() {
    return u"A area de trabalho encerrou a sessao de controle do teclado; tente de novo"_s;
}

QString keyboard_shut_down_message() {
    return u"O teclado do portal da area de trabalho ja foi encerrado com o Studio"_s;
}

// A portal that vanished is not singled out here: it reads as a refusal with the D-Bus name in
// parentheses.
QString keys_refused_message(const QString& error_name, const QString& error_text) {
    if (is_timeout(error_name)) return portal_no_answer_message(u"NotifyKeyboardKeysym"_s);
    return u"O portal da area de trabalho recusou as teclas (%1)"_s.arg(detail(error_name, error_text));
}

}  // namespace nuvero::platform
