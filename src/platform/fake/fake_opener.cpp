#include "platform/fake/fake_opener.h"

#include <QMutexLocker>

#include <stdexcept>

namespace nuvero::platform {

OpenOutcome FakeOpener::open_url(const QUrl& url) {
    // The fully encoded form is recorded, so a space in the address appears as "%20" in the list.
    return record(Target::Url, url.toString(QUrl::FullyEncoded));
}

OpenOutcome FakeOpener::open_file(const QString& path) {
    return record(Target::File, path);
}

OpenOutcome FakeOpener::open_folder(const QString& path) {
    return record(Target::Folder, path);
}

void FakeOpener::script(Behaviour behaviour, const QString& reason) {
    QMutexLocker lock(&mutex_);
    script_.emplace_back(behaviour, reason);
}

QList<FakeOpener::Call> FakeOpener::calls() const {
    QMutexLocker lock(&mutex_);
    return calls_;
}

OpenOutcome FakeOpener::record(Target target, const QString& value) {
    Behaviour behaviour = Behaviour::Open;
    QString reason;
    {
        QMutexLocker lock(&mutex_);
        calls_.append({target, value});
        if (!script_.empty()) {
            behaviour = script_.front().first;
            reason = script_.front().second;
            script_.pop_front();
        }
    }
    switch (behaviour) {
        case Behaviour::Open:
            return OpenOutcome::success();
        case Behaviour::Refuse:
            return OpenOutcome::failure(reason);
        case Behaviour::Throw:
            throw std::runtime_error(reason.toStdString());
    }
    return OpenOutcome::success();
}

}  // namespace nuvero::platform
