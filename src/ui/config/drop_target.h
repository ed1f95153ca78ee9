#pragma once
// Storing what a dropped or chosen item turned out to be (program discovery reads the item) on a button.

#include "model/records.h"
#include "programs/drop_interpretation.h"
#include "programs/internet_shortcuts.h"
#include "store/button_pictures.h"

#include <optional>

namespace nuvero::ui {

using programs::DROP_KIND_FILE;
using programs::DROP_KIND_FOLDER;
using programs::DROP_KIND_PROGRAM;
using programs::DROP_KIND_UNSUPPORTED;
using programs::DROP_KIND_URL;
using programs::DropTarget;
using programs::MAX_INTERNET_SHORTCUT_BYTES;

// Stores a drop target on a button with the matching configure operation. A link returns the stored
// open_url action so that the caller can start a favicon fetch; the other kinds return nothing.
// An unsupported target throws ValidationError("Item nao suportado"); store errors pass through.
std::optional<model::Action> configure_button_from_drop_target(const store::ButtonPictures& pictures,
                                                               qint64 button_id, const DropTarget& target);

}  // namespace nuvero::ui
