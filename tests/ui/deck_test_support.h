#pragma once
// Shared helpers of the deck and tab bar tests: a fresh store per test, button images that draw
// nothing (so icons fall back to their markers), scripted answers to the questions, counting
// broadcasts, and drag-and-drop and mouse events sent straight to the widgets.

#include "model/action_types.h"
#include "model/button_images.h"
#include "model/records.h"
#include "shell/paths.h"
#include "store/button_configuration.h"
#include "store/button_pictures.h"
#include "store/buttons.h"
#include "store/database.h"
#include "store/panels.h"
#include "ui/deck/deck_questions.h"
#include "ui/tabs/panel_questions.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>
#include <optional>

namespace nuvero::ui::testing {

// A fresh data home with the seeded store ("Meu painel" with six empty slots).
class FreshStudioStore {
public:
    FreshStudioStore() : dir_(std::make_unique<QTemporaryDir>()) {
        qputenv(shell::DATA_HOME_ENV_VAR, dir_->path().toUtf8());
        store::init_database();
        store::seed_default_data();
    }
    QString path() const { return dir_->path(); }

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

// Images that are never drawn: configured buttons show their template markers.
class NoButtonImages final : public model::ButtonImages {
public:
    std::optional<QString> official_image_for_action(const model::Action&, qint64, bool) const override {
        return std::nullopt;
    }
    std::optional<QString> extract_program_image(const model::ProgramTarget&, qint64) const override {
        return std::nullopt;
    }
    bool is_automatic_button_image(const QString&, qint64) const override { return false; }
    bool is_packaged_app_installed(const QString&) const override { return false; }
    std::optional<model::ProgramTarget> packaged_app_for_path(const QString&) const override {
        return std::nullopt;
    }
    model::ProgramTarget program_target_for_path(const QString& path) const override {
        return model::build_win32_target(path);
    }
};

// Pictures for the configure operations that are never drawn or extracted.
class NoButtonPictures final : public store::ButtonPictures {
public:
    std::optional<QString> official_image_for_action(const model::Action&, qint64, bool) const override {
        return std::nullopt;
    }
    std::optional<QString> extract_program_image(const model::ProgramTarget&, qint64) const override {
        return std::nullopt;
    }
    bool is_automatic_button_image(const QString&, qint64) const override { return false; }
    bool is_packaged_app_installed(const QString&) const override { return false; }
    std::optional<model::ProgramTarget> packaged_app_for_path(const QString&) const override {
        return std::nullopt;
    }
    model::ProgramTarget program_target_for_path(const QString& path) const override {
        return model::build_win32_target(path);
    }
    std::optional<QString> extract_icon_from_source(const QVariant&, qint64, const QString&) const override {
        return std::nullopt;
    }
};

class ScriptedDeckQuestions final : public DeckQuestions {
public:
    bool replace_answer = false;
    int replace_asks = 0;
    int incompatible_shown = 0;
    bool confirm_replace_button(QWidget*) override {
        ++replace_asks;
        return replace_answer;
    }
    void show_incompatible_item(QWidget*) override { ++incompatible_shown; }
};

class ScriptedPanelQuestions final : public PanelQuestions {
public:
    std::optional<QString> name_answer;
    bool delete_answer = false;
    int name_asks = 0;
    int delete_asks = 0;
    QString asked_name;
    int asked_max_length = 0;
    QString asked_delete_name;
    std::optional<QString> ask_panel_name(QWidget*, const QString& current_name, int max_length,
                                          const NameClamp&) override {
        ++name_asks;
        asked_name = current_name;
        asked_max_length = max_length;
        return name_answer;
    }
    bool confirm_panel_delete(QWidget*, const QString& panel_name) override {
        ++delete_asks;
        asked_delete_name = panel_name;
        return delete_answer;
    }
};

inline qint64 first_panel_id() {
    return store::get_tabs().first().id;
}

inline QList<qint64> button_ids(qint64 tab_id) {
    QList<qint64> ids;
    for (const model::Button& button : store::get_buttons(tab_id)) ids.append(button.id);
    return ids;
}

inline QList<qint64> panel_ids() {
    QList<qint64> ids;
    for (const model::Panel& panel : store::get_tabs()) ids.append(panel.id);
    return ids;
}

inline QStringList panel_names() {
    QStringList names;
    for (const model::Panel& panel : store::get_tabs()) names.append(panel.name);
    return names;
}

// Gives a slot a name and one text action, so it counts as configured.
inline void configure_text_button(qint64 button_id, const QString& name,
                                  const std::optional<QString>& icon = {}) {
    store::configure_button_actions(
        button_id, name, icon,
        QList<model::Action>{{model::ACTION_TYPE_INSERT_TEXT, QStringLiteral("hello")}});
}

inline QMimeData* id_mime(const QString& mime_type, const QByteArray& payload) {
    auto* data = new QMimeData;
    data->setData(mime_type, payload);
    return data;
}

// Drag events as the drag manager would deliver them: an enter first (it picks the target), then moves
// and a drop or a leave. Each returns whether the receiving widget accepted.
inline bool send_drag_enter(QWidget* widget, const QPoint& position, const QMimeData* data) {
    QDragEnterEvent event(position, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
    return event.isAccepted();
}
inline bool send_drag_move(QWidget* widget, const QPoint& position, const QMimeData* data) {
    QDragMoveEvent event(position, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
    return event.isAccepted();
}
inline bool send_drop(QWidget* widget, const QPoint& position, const QMimeData* data) {
    QDropEvent event(QPointF(position), Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
    return event.isAccepted();
}
inline void send_drag_leave(QWidget* widget) {
    QDragLeaveEvent event;
    QCoreApplication::sendEvent(widget, &event);
}

inline void send_mouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
                       const QPoint& position) {
    QMouseEvent event(type, QPointF(position), QPointF(widget->mapToGlobal(position)), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

}  // namespace nuvero::ui::testing
