// The OBS card of the button configuration dialog: a working OBS connection first, then the OBS action
// dialog, which stores the button by itself.

#include "ui/config/button_config_dialog.h"
#include "ui/obs/obs_config_dialog.h"
#include "ui/obs/obs_connection_dialog.h"

#include <QPointer>

namespace nuvero::ui {

void ButtonConfigDialog::configure_obs() {
    QPointer<ButtonConfigDialog> self(this);
    ensure_obs_connection(this, services_.obs, [self](bool connected) {
        if (!self || !connected) return;
        auto* dialog = new ObsConfigDialog(self->button_data_, self->saved_notifier(),
                                           self->services_.pictures, self->services_.obs, self);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QDialog::accepted, self, [self] {
            if (self) self->accept();
        });
        dialog->open();
    });
}

}  // namespace nuvero::ui
