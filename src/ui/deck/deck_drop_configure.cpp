/*
 * Picks the store operation that matches the kind of a dropped item and passes on the button id,
 * the item and its display name. Nothing is caught here, so a failure reaches the caller.
 */
#include "ui/deck/deck_drop_configure.h"

#include "model/validation_error.h"
#include "store/button_configuration.h"

using namespace Qt::StringLiterals;

namespace nuvero::ui {

void configure_button_from_drop(const store::ButtonPictures& pictures, qint64 button_id, const DeckDrop& drop) {
    // A program without a target matches no later branch either and ends in the exception below.
    if (drop.kind == DROP_KIND_PROGRAM && drop.program_target.has_value()) {
        // No icon source: the store extracts the program's own picture from the target.
        store::configure_button_open_program_target(pictures, button_id, *drop.program_target, drop.display_name);
    } else if (drop.kind == DROP_KIND_FOLDER) {
        store::configure_button_open_folder(pictures, button_id, drop.path, drop.display_name);
    } else if (drop.kind == DROP_KIND_FILE) {
        store::configure_button_open_file(pictures, button_id, drop.path, drop.display_name);
    } else if (drop.kind == DROP_KIND_URL) {
        // For this kind, path carries the web address.
        store::configure_button_open_url(pictures, button_id, drop.path, drop.display_name);
    } else {
        throw model::ValidationError(u"Item nao suportado"_s);
    }
}

}  // namespace nuvero::ui
