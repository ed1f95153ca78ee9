#pragma once
// What the studio screen does with gestures on deck tiles: a click runs a configured button or opens the
// configuration of an empty one, a right click offers editing, clearing or configuring, and an item
// dropped from outside configures the button for it. Every change of a button reloads the grid and
// sends a fresh sync to the phones.
//
// The screen keeps what only it knows: confirming and executing a press, and the configuration dialog.

#include "model/button_images.h"
#include "model/records.h"
#include "store/button_pictures.h"
#include "ui/deck/deck_questions.h"
#include "ui/deck/drag_runner.h"
#include "ui/theme/metrics.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QMenu;
class QMimeData;
class QWidget;

namespace nuvero::ui {

class DeckGrid;

struct DeckGesturesHooks {
    // A configured button was clicked: confirm if its actions (as just read) need it, then execute it.
    std::function<void(const model::Button& button, const QList<model::Action>& actions)> run_button;
    // Opens the configuration dialog for the (normalised) button; after a save the dialog calls
    // DeckGestures::refresh_buttons.
    std::function<void(const model::Button& button)> configure_button;
    // Asks the phone link to sync every phone. None: link::broadcast_sync.
    std::function<void()> broadcast;
    // Fetches the site's icon for a button just set to open `url`, then calls `done`. None: no fetch.
    std::function<void(qint64 button_id, const QString& url, std::function<void()> done)>
        schedule_favicon_fetch;
    // None: programs::StudioButtonImages.
    std::shared_ptr<const model::ButtonImages> images;
    // None: StudioButtonPictures.
    std::shared_ptr<const store::ButtonPictures> pictures;
    // None: MessageBoxDeckQuestions.
    std::shared_ptr<DeckQuestions> questions;
    // None: a blocking move drag.
    DragRunner run_drag;
    // None: shell::print_line.
    std::function<void(const QString& line)> log;
};

class DeckGestures : public QObject {
    Q_OBJECT

public:
    explicit DeckGestures(DeckGesturesHooks hooks, QObject* parent = nullptr);

    // A grid whose clicks, right clicks, drops from outside and stored reorders come here. The grid is
    // a child of `parent`; this object keeps a guarded pointer to it.
    DeckGrid* create_grid(QWidget* parent, int columns = DECK_COLUMNS);
    DeckGrid* grid() const { return grid_; }

    // Nothing in organize mode. Reads the button again: not configured → configure_button; configured →
    // run_button. A button that is gone reloads the grid.
    void handle_button_click(const model::Button& button);
    // The button menu at `global_position` (none in organize mode): "Editar botão" and "Limpar botão" for
    // a configured button, "Configurar botão" for an empty one. Returns the open menu, or null.
    QMenu* open_button_context_menu(const model::Button& button, const QPoint& global_position);
    // Configures the button for an item dropped from outside (nothing in organize mode). A configured
    // button is replaced only after the user agrees; an item that cannot be used shows the
    // incompatible-item message and leaves the button unchanged.
    void handle_external_button_drop(const model::Button& button, const QMimeData& mime_data);
    // Clears the button at once, without a question, then refreshes.
    void clear_button(qint64 button_id);
    // Reloads the grid (organize mode is kept), restyles it and sends a fresh sync to the phones.
    void refresh_buttons();

Q_SIGNALS:
    // A button was changed through the grid and the phones were asked to sync.
    void buttons_changed();

private:
    bool in_organize_mode() const;
    QWidget* dialog_parent() const;
    void log(const QString& line) const;

    DeckGesturesHooks hooks_;
    QPointer<DeckGrid> grid_;
};

}  // namespace nuvero::ui
