#pragma once
// Recording Opener for tests: keeps every request in order and answers with scripted outcomes.
// Safe to use from several execution threads at once.

#include "platform/opener.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <deque>

namespace nuvero::platform {

class FakeOpener final : public Opener {
public:
    enum class Target { Url, File, Folder };
    struct Call {
        Target target;
        QString value;  // the address in encoded form, or the path as given
        friend bool operator==(const Call&, const Call&) = default;
    };
    // What the next request does: open, report that nothing could be opened, or throw.
    enum class Behaviour { Open, Refuse, Throw };

    OpenOutcome open_url(const QUrl& url) override;
    OpenOutcome open_file(const QString& path) override;
    OpenOutcome open_folder(const QString& path) override;

    // Answers for the coming requests, used up one per request in order; when none is left, every request
    // opens. `reason` is the refusal text or the exception's message.
    void script(Behaviour behaviour, const QString& reason = {});

    QList<Call> calls() const;

private:
    OpenOutcome record(Target target, const QString& value);

    mutable QMutex mutex_;
    QList<Call> calls_;
    std::deque<std::pair<Behaviour, QString>> script_;
};

}  // namespace nuvero::platform
