// nuvero-phone: plays the phone's side of the phone link from a terminal, to try the Studio out.

#include "phone_command.h"
#include "phone_session.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nuvero-phone"));

    const nuvero::phone::ParsedCommand parsed = nuvero::phone::parse_phone_command(app.arguments().mid(1));
    if (parsed.help) {
        std::fputs(qPrintable(nuvero::phone::usage_text()), stdout);
        return 0;
    }
    if (!parsed.command) {
        std::fputs(qPrintable(QStringLiteral("nuvero-phone: ") + parsed.error + QStringLiteral("\n\n") +
                              nuvero::phone::usage_text()),
                   stderr);
        return 2;
    }

    nuvero::phone::PhoneSession session(*parsed.command);
    int exit_code = 0;
    QObject::connect(&session, &nuvero::phone::PhoneSession::finished, &app, [&exit_code, &app](int code) {
        exit_code = code;
        app.exit(code);
    });
    // Started from the loop, so a session that ends at once still reaches a running loop.
    QMetaObject::invokeMethod(
        &session, [&session]() { session.start(); }, Qt::QueuedConnection);
    app.exec();
    return exit_code;
}
