#pragma once
// Shared helpers of the window tests: a fresh data home with a seeded store, buttons stored the way a
// restored backup may hold them, and what the Studio printed while a call ran.

#include "shell/paths.h"
#include "store/buttons.h"
#include "store/connection.h"
#include "store/database.h"
#include "store/panels.h"
#include "store/settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

namespace nuvero::ui::testing {

// Points the data home at a new temporary folder, creates the store with its first panel and stores
// the language. The folder goes away with the object.
class FreshStudioHome {
public:
    explicit FreshStudioHome(const QString& language = QStringLiteral("pt-BR")) {
        qputenv(shell::DATA_HOME_ENV_VAR, dir_.path().toUtf8());
        store::init_database();
        store::seed_default_data();
        store::set_setting(QStringLiteral("language"), language);
    }
    QString path() const { return dir_.path(); }
    QString file(const QString& relative) const { return dir_.filePath(relative); }

private:
    QTemporaryDir dir_;
};

// The slots of the first panel.
inline QList<model::Button> first_panel_buttons() {
    return store::get_buttons(store::get_tabs().first().id);
}

// Gives a slot a name and exactly these actions, bypassing validation (as a restored backup may).
inline void store_button(qint64 button_id, const std::optional<QString>& name,
                         const QList<std::pair<QString, QString>>& actions) {
    store::Connection connection = store::connect();
    connection.prepare("UPDATE buttons SET name = ? WHERE id = ?")
        .bind_optional_text(1, name)
        .bind_int(2, button_id)
        .run();
    connection.prepare("DELETE FROM actions WHERE button_id = ?").bind_int(1, button_id).run();
    int position = 1;
    for (const auto& [type, value] : actions) {
        connection.prepare("INSERT INTO actions (button_id, type, value, position) VALUES (?, ?, ?, ?)")
            .bind_int(1, button_id)
            .bind_text(2, type)
            .bind_text(3, value)
            .bind_int(4, position++)
            .run();
    }
}

// Everything written to standard output between construction and finish() (the log reads it).
class StdoutCapture {
public:
    StdoutCapture() {
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        const int target = ::open(QFile::encodeName(scratch_.fileName()).constData(), O_WRONLY | O_TRUNC);
        ::dup2(target, STDOUT_FILENO);
        ::close(target);
    }
    ~StdoutCapture() { finish(); }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    QString finish() {
        if (saved_ >= 0) {
            std::fflush(stdout);
            ::dup2(saved_, STDOUT_FILENO);
            ::close(saved_);
            saved_ = -1;
            QFile file(scratch_.fileName());
            if (file.open(QIODevice::ReadOnly)) text_ = QString::fromUtf8(file.readAll());
        }
        return text_;
    }

private:
    struct Scratch {
        Scratch() { file_.open(); }
        QString fileName() const { return file_.fileName(); }
        QTemporaryFile file_;
    } scratch_;
    int saved_ = -1;
    QString text_;
};

}  // namespace nuvero::ui::testing
