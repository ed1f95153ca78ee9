#pragma once
// Recording ProcessLauncher for tests: keeps every request in order (program, arguments, working folder,
// desktop entry, link) and answers with scripted outcomes. Safe to use from several threads at once.

#include "platform/process_launcher.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <deque>

namespace nuvero::platform {

class FakeProcessLauncher final : public ProcessLauncher {
public:
    enum class Request { Program, DesktopEntry, SchemeLink };
    struct Call {
        Request request;
        QString target;         // the program, the desktop entry or the link as given
        QStringList arguments;  // programs only
        QString working_dir;    // programs only
        friend bool operator==(const Call&, const Call&) = default;
    };
    // What the next request does: start, find nothing, fail to start, or throw.
    enum class Behaviour { Start, NotFound, Fail, Throw };

    LaunchOutcome start_program(const QString& program, const QStringList& arguments,
                                const QString& working_dir) override;
    LaunchOutcome start_desktop_entry(const QString& entry) override;
    LaunchOutcome open_scheme_link(const QString& uri) override;

    // Answers for the coming requests, used up one per request in order; when none is left, every request
    // starts. `reason` is the outcome's error or the exception's message.
    void script(Behaviour behaviour, const QString& reason = {});

    QList<Call> calls() const;

private:
    LaunchOutcome record(Call call);

    mutable QMutex mutex_;
    QList<Call> calls_;
    std::deque<std::pair<Behaviour, QString>> script_;
};

}  // namespace nuvero::platform
