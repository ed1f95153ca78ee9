#pragma once
// A store at the Studio's limits, written through the store's own operations: 20 panels of 24 buttons,
// every button with 12 actions, and paired tokens for the bench phones so they authenticate with "auth".
//
// The actions alternate typed text and a keyboard shortcut: both go through the keyboard seam only, so
// with the recording keyboard installed a press runs the whole pipeline and touches nothing.

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace nuvero::bench {

inline constexpr int STORE_PANELS = 20;
inline constexpr int STORE_BUTTONS_PER_PANEL = 24;
inline constexpr int STORE_ACTIONS_PER_BUTTON = 12;
// Of the 12 actions, these type text; the others press a shortcut.
inline constexpr int TYPED_TEXTS_PER_BUTTON = STORE_ACTIONS_PER_BUTTON / 2;

struct FilledStore {
    QList<qint64> button_ids;  // every configured button, panel by panel
    QStringList auth_tokens;   // one per phone
};

// Fills the store of the current data home (NUVERO_STUDIO_DATA_HOME, already set). Throws on any store
// error.
FilledStore fill_store(int phone_count);

}  // namespace nuvero::bench
