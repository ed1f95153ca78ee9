#pragma once
// The icon fields of a button in the phone's sync: the refreshed icon value, what kind of icon it is, and
// for an image its file name, short hash and address; then the first stored action and whether the phone
// must ask its user before pressing, and the built-in icon identifier.

#include "model/button_images.h"
#include "model/records.h"
#include "shell/ordered_json.h"

#include <QList>
#include <QString>

#include <optional>

namespace nuvero::link {

inline const QString ICON_KIND_IMAGE = QStringLiteral("image");
inline const QString ICON_KIND_TEXT = QStringLiteral("text");
inline const QString ICON_KIND_NONE = QStringLiteral("none");

// The icon a synced button shows. An existing image that is not due for refresh stays; otherwise every
// stored action in order (valid or not) may give an image: an open_program action its program's picture,
// then any action its official image (no favicon download); the first image found wins; else the icon
// stays as it was. Failures of the image makers count as no image.
std::optional<QString> refresh_sync_icon_value(const model::Button& button,
                                               const QList<model::Action>& actions,
                                               const model::ButtonImages& images) noexcept;

// icon_kind, and for a readable existing file icon_file, icon_hash and (with a base address) icon_url.
// A file that cannot be read gives kind "none" and nothing else.
shell::OrderedJson build_icon_sync_metadata(const std::optional<QString>& icon_value,
                                            const QString& icon_base_url);

// The button as the phone receives it (members in this order): id, name, icon, position, is_locked,
// is_configured, icon_kind, [icon_file, icon_hash, icon_url], [primary_action_type, primary_action_value],
// [requires_confirmation], [icon_id]. `button` is already normalised; `actions` are its stored actions.
//
// requires_confirmation is present when the first stored action is a system action, and also whenever
// any valid action of the button signs out or shuts down: the phone's confirmation covers the whole
// press, so the flag is true as soon as any of its actions needs it.
shell::OrderedJson apply_icon_sync_metadata(const model::Button& button, const QString& icon_base_url,
                                            const QList<model::Action>& actions,
                                            const model::ButtonImages& images);

}  // namespace nuvero::link
