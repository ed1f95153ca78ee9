#include "platform/fake/fake_process_launcher.h"

#include <QMutexLocker>

#include <stdexcept>

namespace nuvero::platform {

LaunchOutcome FakeProcessLauncher::start_program(const QString& program, const QStringList& arguments,
                                                 const QString& working_dir) {
    return record({Request::Program, program, arguments, working_dir});
}

LaunchOutcome FakeProcessLauncher::start_desktop_entry(const QString& entry) {
    return record({Request::DesktopEntry, entry, {}, {}});
}

LaunchOutcome FakeProcessLauncher::open_scheme_link(const QString& uri) {
    return record({Request::SchemeLink, uri, {}, {}});
}

void FakeProcessLauncher::script(Behaviour behaviour, const QString& reason) {
    QMutexLocker lock(&mutex_);
    script_.emplace_back(behaviour, reason);
}

QList<FakeProcessLauncher::Call> FakeProcessLauncher::calls() const {
    QMutexLocker lock(&mutex_);
    return calls_;
}

LaunchOutcome FakeProcessLauncher::record(Call call) {
    Behaviour behaviour = Behaviour::Start;
    QString reason;
    {
        QMutexLocker lock(&mutex_);
        calls_.append(std::move(call));
        if (!script_.empty()) {
            behaviour = script_.front().first;
            reason = script_.front().second;
            script_.pop_front();
        }
    }
    switch (behaviour) {
        case Behaviour::Start:
            return LaunchOutcome::success();
        case Behaviour::NotFound:
            return LaunchOutcome::not_found(reason);
        case Behaviour::Fail:
            return LaunchOutcome::failure(reason);
        case Behaviour::Throw:
            throw std::runtime_error(reason.toStdString());
    }
    return LaunchOutcome::success();
}

}  // namespace nuvero::platform
