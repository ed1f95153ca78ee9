#pragma once
// Shared pieces of the action, button-state and template tests: a fresh data home per test, the message
// an operation raised, and a scriptable fake of the image and program lookups that records its calls.

#include "model/button_images.h"
#include "model/permission_error.h"
#include "model/validation_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <stdexcept>

namespace nuvero::model::core_testing {

// NUVERO_STUDIO_DATA_HOME points at a new temporary folder while the object lives.
class TemporaryDataHome {
public:
    TemporaryDataHome() { qputenv("NUVERO_STUDIO_DATA_HOME", dir_.path().toUtf8()); }
    ~TemporaryDataHome() { qunsetenv("NUVERO_STUDIO_DATA_HOME"); }
    bool is_valid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    // Creates a file (and its folders) under the data home and returns its path.
    QString make_file(const QString& relative, const QByteArray& content = "x") const {
        const QString full = QDir(dir_.path()).filePath(relative);
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        if (!file.open(QIODevice::WriteOnly)) return {};
        file.write(content);
        return full;
    }

private:
    QTemporaryDir dir_;
};

// "ValidationError: msg", "PermissionError: msg", or "<no error>".
template <typename Call>
QString raised(Call&& call) {
    try {
        call();
    } catch (const ValidationError& error) {
        return QStringLiteral("ValidationError: ") + error.message();
    } catch (const PermissionError& error) {
        return QStringLiteral("PermissionError: ") + error.message();
    }
    return QStringLiteral("<no error>");
}

// Answers from tables set by the test; every call is written to `calls` as "name:detail".
class FakeButtonImages final : public ButtonImages {
public:
    // Keyed by action type; a missing key answers "no image".
    QHash<QString, QString> official_images;
    std::optional<QString> program_image;
    QSet<QString> automatic_images;
    QSet<QString> installed_apps;
    QHash<QString, ProgramTarget> packaged_apps_by_path;
    std::optional<ProgramTarget> chosen_target;
    // When set, every lookup throws this runtime error.
    bool throw_everywhere = false;

    mutable QStringList calls;

    std::optional<QString> official_image_for_action(const Action& action, qint64 button_id,
                                                     bool use_favicon) const override {
        calls << QStringLiteral("official:%1:%2:%3")
                     .arg(action.type)
                     .arg(button_id)
                     .arg(use_favicon ? QStringLiteral("favicon") : QStringLiteral("no_favicon"));
        maybe_throw();
        const auto found = official_images.constFind(action.type);
        if (found == official_images.cend()) return std::nullopt;
        return found.value();
    }
    std::optional<QString> extract_program_image(const ProgramTarget& target,
                                                 qint64 button_id) const override {
        calls << QStringLiteral("program:%1:%2").arg(target.path).arg(button_id);
        maybe_throw();
        return program_image;
    }
    bool is_automatic_button_image(const QString& icon_value, qint64 button_id) const override {
        calls << QStringLiteral("automatic:%1").arg(button_id);
        maybe_throw();
        return automatic_images.contains(icon_value);
    }
    bool is_packaged_app_installed(const QString& app_user_model_id) const override {
        calls << QStringLiteral("installed:%1").arg(app_user_model_id);
        maybe_throw();
        return installed_apps.contains(app_user_model_id);
    }
    std::optional<ProgramTarget> packaged_app_for_path(const QString& path) const override {
        calls << QStringLiteral("packaged_for_path:%1").arg(path);
        maybe_throw();
        const auto found = packaged_apps_by_path.constFind(path);
        if (found == packaged_apps_by_path.cend()) return std::nullopt;
        return found.value();
    }
    ProgramTarget program_target_for_path(const QString& path) const override {
        calls << QStringLiteral("target_for_path:%1").arg(path);
        maybe_throw();
        if (!chosen_target) throw ValidationError(QStringLiteral("Caminho de programa invalido"));
        return *chosen_target;
    }

    // Only the kinds of calls made, in order ("official", "program", ...).
    QStringList call_kinds() const {
        QStringList kinds;
        for (const QString& call : calls) kinds << call.section(u':', 0, 0);
        return kinds;
    }

private:
    void maybe_throw() const {
        if (throw_everywhere) throw std::runtime_error("lookup failed");
    }
};

}  // namespace nuvero::model::core_testing
