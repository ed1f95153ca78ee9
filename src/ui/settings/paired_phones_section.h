#pragma once
// "Paired phones" in the settings side panel: every phone that has paired, when it paired, when it was
// last seen and whether it is connected now, each with a Remove button. Removing deletes the phone from
// the store and has the phone link close its connection, so its token stops working at once; the
// phone has to scan the QR code again. The list follows connections while it is shown.

#include "store/paired_devices.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace nuvero::ui {

// Asks whether the phone named `name` should be removed and calls `done` with the answer, later or at
// once; never blocks in a nested event loop.
using PhoneRemovalConfirmer =
    std::function<void(QWidget* parent, const QString& name, std::function<void(bool)> done)>;

// What the section uses; members left empty take the Studio's own.
struct PairedPhonesServices {
    std::function<QList<store::PairedDevice>()> devices;  // store::get_paired_devices
    std::function<QSet<QString>()> connected_tokens;      // link::get_connected_auth_tokens
    // Deletes the device and closes its live connection (store::delete_paired_device, then
    // link::revoke_auth_token with the token it gave back).
    std::function<void(qint64 device_id)> remove;
    PhoneRemovalConfirmer confirm_removal;  // a message box
    int refresh_interval_ms = 1000;
};

class PairedPhonesSection : public QWidget {
    Q_OBJECT

public:
    explicit PairedPhonesSection(PairedPhonesServices services = {}, QWidget* parent = nullptr);

    // Reads the phones and their connections again; rows are rebuilt only when something changed.
    void refresh();
    void apply_theme();
    // Asks, then removes the phone with this row id.
    void request_removal(qint64 device_id);

    // One row per phone, in pairing order (tests).
    QList<QWidget*> rows() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Shown {
        store::PairedDevice device;
        bool connected = false;
        friend bool operator==(const Shown& a, const Shown& b) {
            return a.device.id == b.device.id && a.device.device_name == b.device.device_name &&
                   a.device.created_at == b.device.created_at &&
                   a.device.last_seen_at == b.device.last_seen_at && a.connected == b.connected;
        }
    };

    void rebuild();
    QWidget* build_row(const Shown& shown);
    QString display_name(const store::PairedDevice& device) const;
    void remove_now(qint64 device_id);

    PairedPhonesServices services_;
    QLabel* title_ = nullptr;
    QLabel* empty_label_ = nullptr;
    QVBoxLayout* rows_layout_ = nullptr;
    QList<QWidget*> rows_;
    QList<Shown> shown_;
    bool loaded_ = false;
    QTimer* timer_ = nullptr;
};

// "2027-01-01 17:30:00" (UTC, as SQLite writes it) in local time and the current language's short form.
QString format_paired_time(const QString& sqlite_utc_time);

}  // namespace nuvero::ui
