#pragma once
// Why the desktop portal could not type, in the Portuguese of the Studio's result records.

#include <QString>

namespace nuvero::platform {

QString no_session_bus_message(const QString& detail);
// A portal call answered with a D-Bus error: the portal is missing, did not answer in time, or refused.
QString portal_call_error_message(const QString& method, const QString& error_name,
                                  const QString& error_text);
QString portal_missing_message();
QString portal_no_answer_message(const QString& method);
QString portal_bad_answer_message(const QString& method);
QString keyboard_refused_message();
QString keyboard_start_failed_message();
QString permission_unanswered_message();
QString permission_pending_message();
QString keyboard_session_ended_message();
QString keyboard_shut_down_message();
QString keys_refused_message(const QString& error_name, const QString& error_text);

}  // namespace nuvero::platform
