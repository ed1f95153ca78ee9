#pragma once
// The "sync" message: the panels and their buttons as the phone shows them.

#include "model/button_images.h"
#include "shell/ordered_json.h"

#include <QString>

namespace nuvero::link {

// {"type":"sync","tabs":[...],"buttons_by_tab":{...}}: the first 20 panels in position order (id, name,
// position) and, under each panel's identifier as decimal text, its first 24 slots in position order,
// normalised and enriched with their icon fields. Reads the store (StoreError goes to the caller) and may
// regenerate automatic button images. The icon base address is worked out once for the whole message.
shell::OrderedJson build_sync_payload(const model::ButtonImages& images, const QString& icon_base_url);
// The same with the address of the icon server on its usual port.
shell::OrderedJson build_sync_payload(const model::ButtonImages& images);

}  // namespace nuvero::link
