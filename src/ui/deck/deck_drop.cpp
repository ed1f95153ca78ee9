#include "ui/deck/deck_drop.h"

namespace nuvero::ui {

bool deck_accepts_external_mime(const QMimeData* mime_data) noexcept {
    return programs::can_accept_external_mime(mime_data);
}

DropTarget read_deck_drop(const QMimeData* mime_data, const model::ButtonImages& images) noexcept {
    Q_UNUSED(images);  // program discovery answers from the installed apps itself
    return programs::interpret_external_drop(mime_data);
}

}  // namespace nuvero::ui
