#pragma once
// Shared helpers of the actions tests: a fresh data home with a panel to put buttons on, a thread-safe
// collector of button results, and an environment built from fakes.

#include "actions/environment.h"
#include "actions/executor.h"
#include "model/records.h"
#include "platform/fake/fake_opener.h"
#include "shell/ordered_json.h"
#include "shell/paths.h"
#include "store/button_rows.h"
#include "store/buttons.h"
#include "store/connection.h"
#include "store/database.h"
#include "store/panels.h"
#include "store/transaction.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

namespace nuvero::actions::testing {

// Points the data home at a new temporary folder and creates the store with one panel of 24 empty slots;
// add_button fills the next slot.
class ButtonBench {
public:
    ButtonBench() {
        qputenv(shell::DATA_HOME_ENV_VAR, home_.path().toUtf8());
        store::init_database();
        const qint64 tab_id = store::create_tab(QStringLiteral("Testes"), 24);
        for (const model::Button& button : store::get_buttons(tab_id)) free_slots_.append(button.id);
    }

    QString home() const { return home_.path(); }

    // Stores a name and actions (type, value) on the next free slot and returns its identifier.
    qint64 add_button(const std::optional<QString>& name, const QList<model::Action>& actions) {
        const qint64 button_id = free_slots_.takeFirst();
        store::Connection connection = store::connect();
        store::Transaction transaction(connection, store::Transaction::Kind::Write);
        store::write_button_actions(connection, button_id, name, std::nullopt, actions);
        transaction.commit();
        return button_id;
    }

private:
    QTemporaryDir home_;
    QList<qint64> free_slots_;
};

inline model::Action action(const QString& type, const QString& value) {
    model::Action record;
    record.type = type;
    record.value = value;
    return record;
}

// Button results as they reach a callback, from any thread.
class ResultCollector {
public:
    ButtonResultCallback callback() {
        return [state = state_](const shell::OrderedJson& result) {
            QMutexLocker lock(&state->mutex);
            state->results.append(result);
        };
    }
    qsizetype count() const {
        QMutexLocker lock(&state_->mutex);
        return state_->results.size();
    }
    shell::OrderedJson at(qsizetype index) const {
        QMutexLocker lock(&state_->mutex);
        return state_->results.at(index);
    }

private:
    struct State {
        QMutex mutex;
        QList<shell::OrderedJson> results;
    };
    // Shared with the callbacks, which may outlive the test (a detached long wait).
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Installs an environment whose opener is a fresh recording fake and returns that fake.
inline std::shared_ptr<platform::FakeOpener> install_fake_environment(Sleeper sleep = {},
                                                                      UsageAttemptRecorder usage = {}) {
    auto opener = std::make_shared<platform::FakeOpener>();
    ActionEnvironment environment;
    environment.opener = opener;
    environment.sleep = std::move(sleep);
    environment.record_usage_attempt = std::move(usage);
    install_action_environment(std::move(environment));
    return opener;
}

inline QString serialized(const shell::OrderedJson& value) {
    return QString::fromUtf8(value.serialize());
}

// The member's value as text ("<null>" for null, "<absent>" when missing, JSON for anything else).
inline QString member_text(const shell::OrderedJson& object, const QString& key) {
    if (!object.contains(key)) return QStringLiteral("<absent>");
    const shell::OrderedJson value = object.value(key);
    if (value.is_null()) return QStringLiteral("<null>");
    if (value.kind() == shell::OrderedJson::Kind::String) return value.to_string();
    return QString::fromUtf8(value.serialize());
}

}  // namespace nuvero::actions::testing
