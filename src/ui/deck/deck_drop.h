#pragma once
// What an item dragged onto a deck tile from outside the Studio is (program discovery reads it).

#include "model/button_images.h"
#include "ui/config/drop_target.h"

class QMimeData;

namespace nuvero::ui {

// True when the first URL of the drag is a local file or folder, or a web address. Never raises.
bool deck_accepts_external_mime(const QMimeData* mime_data) noexcept;

// The drop target the drag carries. Never raises: anything unusable is "unsupported" with a reason.
DropTarget read_deck_drop(const QMimeData* mime_data, const model::ButtonImages& images) noexcept;

}  // namespace nuvero::ui
