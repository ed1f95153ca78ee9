#pragma once
// Configuring a button for an item dropped from outside, through the store's configure operations.

#include "store/button_pictures.h"
#include "ui/deck/deck_drop.h"

#include <QtGlobal>

namespace nuvero::ui {

// Program → open the program (named after the item); folder → open the folder; file → open the file;
// url → open the web address. Raises what the store raises (a ValidationError for an unusable item,
// and for an unsupported one "Item nao suportado"); the button is unchanged then.
void configure_button_from_drop(const store::ButtonPictures& pictures, qint64 button_id, const DeckDrop& drop);

}  // namespace nuvero::ui
