#pragma once
// A full store whose every button shows a drawn icon: 20 panels of 24 buttons, each button's first action
// one with a built-in drawing (mostly kinds whose picture follows the action, so every sync refreshes
// them), followed by typed texts and shortcuts up to 12 actions. Written through the store's own
// operations with the Studio's picture maker, so the generated files are the real ones.

#include <QStringList>

namespace nuvero::bench {

struct DrawnIconStore {
    int buttons = 0;
    int generated_files = 0;  // pictures in the generated-assets folder after filling
    QStringList auth_tokens;
};

// Fills the store of the current data home (NUVERO_STUDIO_DATA_HOME, already set). Needs a Qt GUI
// application object. Throws on any store error.
DrawnIconStore fill_drawn_icon_store(int phone_count);

}  // namespace nuvero::bench
