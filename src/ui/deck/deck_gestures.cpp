/*
 * Turns a click, a right click or an outside drop on a deck tile into hook calls and store
 * changes. The record a gesture brings may be out of date, so the three handlers use just its id,
 * read the button and its actions again, and reload the grid if the button is gone. Successful
 * changes end in refresh_buttons, which rebuilds the tiles, asks the phones to sync and emits
 * buttons_changed. Without a grid, organize mode counts as off and dialogs have no parent.
 */
#include "ui/deck/deck_gestures.h"

#include "link/phone_link.h"
#include "model/action_validity.h"
#include "model/button_state.h"
#include "programs/studio_button_images.h"
#include "shell/logging.h"
#include "store/button_configuration.h"
#include "store/buttons.h"
#include "ui/config/studio_button_pictures.h"
#include "ui/deck/deck_drop.h"
#include "ui/deck/deck_grid.h"
#include "ui/deck/error_description.h"
#include "ui/i18n/translate.h"
#include "ui/theme/styles.h"

#include <QAction>
#include <QMenu>
#include <QMimeData>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

struct ReadButton {
    model::Button button;
    QList<model::Action> actions;
};

// The button and its actions as stored now, or nothing when it is gone.
std::optional<ReadButton> read_button(qint64 button_id) {
    // A missing button is an ordinary result here, while a store failure leaves as an exception.
    // The callers keep the two apart: the first reloads the grid, the second is logged.
    const std::optional<model::Button> button = store::get_button(button_id);
    if (!button.has_value()) return std::nullopt;
    return ReadButton{*button, store::get_actions_for_button(button_id)};
}

}  // namespace

DeckGestures::DeckGestures(DeckGesturesHooks hooks, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)) {
    // Filling these five hooks here lets the other methods call them without a test. run_button,
    // configure_button and schedule_favicon_fetch may stay empty, so they are tested before use;
    // an empty run_drag is replaced by the grid.
    if (!hooks_.broadcast) hooks_.broadcast = [] { link::broadcast_sync(); };
    if (!hooks_.images) hooks_.images = std::make_shared<programs::StudioButtonImages>();
    if (!hooks_.pictures) hooks_.pictures = std::make_shared<StudioButtonPictures>();
    if (!hooks_.questions) hooks_.questions = std::make_shared<MessageBoxDeckQuestions>();
    if (!hooks_.log) hooks_.log = [](const QString& line) { shell::print_line(line); };
}

void DeckGestures::log(const QString& line) const {
    hooks_.log(line);
}

DeckGrid* DeckGestures::create_grid(QWidget* parent, int columns) {
    DeckGridOptions options;
    options.on_external_drop = [this](const model::Button& button, const QMimeData& data) {
        handle_external_button_drop(button, data);
    };
    options.run_drag = hooks_.run_drag;
    options.log = hooks_.log;
    // A stored reorder goes through refresh_buttons like the other changes, so the phones hear of
    // the new order too. A second call points grid_ at the new grid and leaves the earlier one to
    // its parent.
    grid_ = new DeckGrid([this](const model::Button& button) { handle_button_click(button); },
                         [this](const model::Button& button, const QPoint& position) {
                             open_button_context_menu(button, position);
                         },
                         [this] { refresh_buttons(); }, columns, hooks_.images, parent, std::move(options));
    return grid_;
}

bool DeckGestures::in_organize_mode() const {
    return grid_ != nullptr && grid_->organize_mode();
}

QWidget* DeckGestures::dialog_parent() const {
    return grid_ != nullptr ? grid_->window() : nullptr;
}

void DeckGestures::refresh_buttons() {
    // The reload comes first so that the restyling reaches the new tiles. While a tile is being
    // dragged the grid postpones the reload, but the sync request and the signal still go out now.
    if (grid_ != nullptr) {
        grid_->reload_current_tab();
        grid_->apply_theme();
    }
    hooks_.broadcast();
    Q_EMIT buttons_changed();
}

// Exceptions from the two hooks are not caught here; for a click that came through the grid, its
// queued call logs them as CLICK_ERROR.
void DeckGestures::handle_button_click(const model::Button& button) {
    if (in_organize_mode()) return;
    std::optional<ReadButton> current;
    try {
        current = read_button(button.id);
    } catch (...) {
        const ErrorDescription error = describe_error(std::current_exception());
        log(u"[DECK] CLICK_READ_ERROR=%1: %2"_s.arg(error.type, error.message));
        return;
    }
    if (!current.has_value()) {
        if (grid_ != nullptr) grid_->reload_current_tab();
        return;
    }
    const model::Button normalized =
        model::normalize_button_state(current->button, current->actions, *hooks_.images);
    // Whether the button is configured is judged on the record as stored; the hooks receive the
    // normalised copy.
    if (!model::is_button_configured(current->button, current->actions)) {
        if (hooks_.configure_button) hooks_.configure_button(normalized);
        return;
    }
    if (hooks_.run_button) hooks_.run_button(normalized, current->actions);
}

QMenu* DeckGestures::open_button_context_menu(const model::Button& button, const QPoint& global_position) {
    if (in_organize_mode()) return nullptr;
    std::optional<ReadButton> current;
    try {
        current = read_button(button.id);
    } catch (...) {
        const ErrorDescription error = describe_error(std::current_exception());
        log(u"[DECK] MENU_READ_ERROR=%1: %2"_s.arg(error.type, error.message));
        return nullptr;
    }
    if (!current.has_value()) {
        if (grid_ != nullptr) grid_->reload_current_tab();
        return nullptr;
    }
    const model::Button normalized =
        model::normalize_button_state(current->button, current->actions, *hooks_.images);
    const bool configured = model::is_button_configured(current->button, current->actions);

    // popup() returns at once, so the menu has to outlive this call: it lives on the heap, deletes
    // itself on closing, and goes with the grid if that is destroyed first. A caller must not use
    // the returned pointer after the menu has closed.
    auto* menu = new QMenu(grid_ != nullptr ? static_cast<QWidget*>(grid_) : nullptr);
    menu->setObjectName(u"DeckButtonMenu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(styles::context_menu());
    const QPointer<DeckGestures> self(this);
    // This runs straight from a menu action, outside the grid's catching wrapper, so it catches
    // for itself: an exception must not travel through Qt's event loop. It carries the record as
    // it was when the menu opened.
    const auto configure = [self, normalized] {
        if (!self || !self->hooks_.configure_button) return;
        try {
            self->hooks_.configure_button(normalized);
        } catch (...) {
            self->log(u"[DECK] CONFIGURE_OPEN_ERROR="_s + describe_error(std::current_exception()).type);
        }
    };
    if (configured) {
        QAction* edit = menu->addAction(t(u"button.edit"_s));
        edit->setObjectName(u"DeckButtonMenuEdit"_s);
        connect(edit, &QAction::triggered, this, configure);
        QAction* clear = menu->addAction(t(u"button.clear"_s));
        clear->setObjectName(u"DeckButtonMenuClear"_s);
        const qint64 id = normalized.id;
        connect(clear, &QAction::triggered, this, [this, id] { clear_button(id); });
    } else {
        QAction* configure_action = menu->addAction(t(u"button.configure"_s));
        configure_action->setObjectName(u"DeckButtonMenuConfigure"_s);
        connect(configure_action, &QAction::triggered, this, configure);
    }
    menu->popup(global_position);
    return menu;
}

void DeckGestures::clear_button(qint64 button_id) {
    try {
        store::clear_button(button_id);
    } catch (...) {
        const ErrorDescription error = describe_error(std::current_exception());
        log(u"[DECK] CLEAR_ERROR=%1: %2"_s.arg(error.type, error.message));
        // After a failed clear the grid shows again what is stored, but no sync is asked for and
        // buttons_changed is not emitted.
        if (grid_ != nullptr) grid_->reload_current_tab();
        return;
    }
    refresh_buttons();
}

// Reads, asks, examines and only then stores, so a stop at any of the first three steps leaves the
// button as it was.
void DeckGestures::handle_external_button_drop(const model::Button& button, const QMimeData& mime_data) {
    if (in_organize_mode()) return;
    std::optional<ReadButton> current;
    try {
        current = read_button(button.id);
    } catch (...) {
        const ErrorDescription error = describe_error(std::current_exception());
        log(u"[EXTERNAL_DROP] CONFIGURE_ERROR="_s + error.type);
        hooks_.questions->show_incompatible_item(dialog_parent());
        return;
    }
    if (!current.has_value()) {
        if (grid_ != nullptr) grid_->reload_current_tab();
        return;
    }
    // The question comes before the item is examined.
    if (model::is_button_configured(current->button, current->actions) &&
        !hooks_.questions->confirm_replace_button(dialog_parent())) {
        return;
    }
    const DropTarget drop = read_deck_drop(&mime_data, *hooks_.images);
    if (drop.kind == DROP_KIND_UNSUPPORTED) {
        log(u"[EXTERNAL_DROP] UNSUPPORTED="_s + drop.reason);
        hooks_.questions->show_incompatible_item(dialog_parent());
        return;
    }
    std::optional<model::Action> stored_url;
    try {
        stored_url = configure_button_from_drop_target(*hooks_.pictures, button.id, drop);
    } catch (...) {
        log(u"[EXTERNAL_DROP] CONFIGURE_ERROR="_s + describe_error(std::current_exception()).type);
        hooks_.questions->show_incompatible_item(dialog_parent());
        return;
    }
    // An empty result, or an action without a value, means there is no address to fetch an icon
    // for.
    if (stored_url.has_value() && stored_url->value.has_value() && hooks_.schedule_favicon_fetch) {
        const QPointer<DeckGestures> self(this);
        // The fetch may end after this object is gone, hence the guarded pointer. Its refresh
        // comes on top of the one below, which shows the new configuration whether or not an icon
        // arrives.
        hooks_.schedule_favicon_fetch(button.id, *stored_url->value, [self] {
            if (self) self->refresh_buttons();
        });
    }
    refresh_buttons();
}

}  // namespace nuvero::ui
