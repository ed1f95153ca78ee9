/*
 * Shows the paired phones as a list of rows and lets the user remove one after a question. A
 * timer, running while the section is visible, calls refresh(), which joins the stored devices
 * with the set of connected tokens into a snapshot and rebuilds the rows when it differs from the
 * one on screen. A removal goes from the row's button through request_removal() and an
 * asynchronous confirmation to remove_now(), which refreshes the list again. Rows are identified
 * by device id throughout, because the widgets may be replaced while a question is open.
 */
#include "ui/settings/paired_phones_section.h"

#include "link/phone_link.h"
#include "shell/logging.h"
#include "ui/i18n/language.h"
#include "ui/i18n/translate.h"
#include "ui/theme/marked_label.h"
#include "ui/theme/styles.h"
#include "ui/theme/title_bar.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace nuvero::ui {

using namespace Qt::StringLiterals;

namespace {

constexpr int ROW_SPACING = 2;
constexpr int LIST_SPACING = 10;

// The two-argument arg() fills both places in one pass, so a "%1" inside the error text is left as
// it is.
void log_error(const QString& tag, const std::exception& error) {
    shell::print_line(u"[SETTINGS] %1=%2"_s.arg(tag, QString::fromUtf8(error.what())));
}

// Returns while the question is still open; `done` runs later, from the box's finished signal.
void ask_with_message_box(QWidget* parent, const QString& name, std::function<void(bool)> done) {
    auto* box = new QMessageBox(QMessageBox::Question, t(u"settings.paired_phones.remove_title"_s),
                                t(u"settings.paired_phones.remove_question"_s, {{u"name"_s, name}}),
                                QMessageBox::NoButton, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setStyleSheet(styles::dialog());
    QPushButton* remove = box->addButton(t(u"settings.paired_phones.remove"_s), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(t(u"common.cancel"_s), QMessageBox::RejectRole);
    // Enter therefore cancels, and removing takes a deliberate choice.
    box->setDefaultButton(cancel);
    // Compares the clicked button because the result code has no defined meaning for custom
    // buttons. Closing the box with Escape counts as Cancel, so `done` gets false.
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, remove, done] { done(box->clickedButton() == remove); });
    box->open();
    apply_dark_title_bar_repeatedly(box, MESSAGE_BOX_TITLE_BAR_DELAY_MS);
}

PairedPhonesServices with_defaults(PairedPhonesServices services) {
    if (!services.devices) services.devices = &store::get_paired_devices;
    if (!services.connected_tokens) services.connected_tokens = &link::get_connected_auth_tokens;
    if (!services.remove) {
        services.remove = [](qint64 device_id) {
            // The row goes first, so a phone that reconnects in between is refused too.
            if (const std::optional<QString> token = store::delete_paired_device(device_id))
                link::revoke_auth_token(*token);
        };
    }
    if (!services.confirm_removal) services.confirm_removal = &ask_with_message_box;
    return services;
}

}  // namespace

// Text that does not parse in this exact pattern is returned unchanged, so the row still shows
// what was stored.
QString format_paired_time(const QString& sqlite_utc_time) {
    QDateTime time = QDateTime::fromString(sqlite_utc_time, u"yyyy-MM-dd HH:mm:ss"_s);
    if (!time.isValid()) return sqlite_utc_time;
    // fromString() reads the text as local time; this keeps the clock reading and declares it UTC,
    // so toLocalTime() can then shift it. At UTC-3, "2027-01-01 17:30:00" becomes 14:30, where
    // without this line it would stay 17:30.
    time.setTimeZone(QTimeZone::utc());
    // Follows the language chosen in the application, not the system's; anything other than
    // LANGUAGE_PT_BR gets US English formats.
    const QLocale locale(current_language() == LANGUAGE_PT_BR
                             ? QLocale(QLocale::Portuguese, QLocale::Brazil)
                             : QLocale(QLocale::English, QLocale::UnitedStates));
    return locale.toString(time.toLocalTime(), QLocale::ShortFormat);
}

PairedPhonesSection::PairedPhonesSection(PairedPhonesServices services, QWidget* parent)
    : QWidget(parent), services_(with_defaults(std::move(services))) {
    setObjectName(u"PairedPhonesSection"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(LIST_SPACING);

    title_ = new QLabel(t(u"settings.paired_phones"_s), this);
    title_->setObjectName(u"PairedPhonesTitle"_s);
    layout->addWidget(title_);

    empty_label_ = new QLabel(t(u"settings.paired_phones.none"_s), this);
    empty_label_->setObjectName(u"PairedPhonesEmpty"_s);
    empty_label_->setWordWrap(true);
    layout->addWidget(empty_label_);

    rows_layout_ = new QVBoxLayout();
    rows_layout_->setContentsMargins(0, 0, 0, 0);
    rows_layout_->setSpacing(LIST_SPACING);
    layout->addLayout(rows_layout_);

    // Connections come and go while the panel is open; the list follows them only while it is shown.
    timer_ = new QTimer(this);
    timer_->setInterval(services_.refresh_interval_ms);
    connect(timer_, &QTimer::timeout, this, &PairedPhonesSection::refresh);

    // Fills the list before the first show; the timer is not started until showEvent().
    refresh();
    // rebuild() already applies the styles, but if the first read throws, refresh() returns before
    // it, and this call still styles the title and the empty text.
    apply_theme();
}

// The pointers are good until the next rebuild(), which schedules these widgets for deletion.
QList<QWidget*> PairedPhonesSection::rows() const {
    return rows_;
}

void PairedPhonesSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Reads at once, as the timer's first tick comes a full interval later (1000 ms by default)
    // and changes made while hidden were not followed.
    refresh();
    timer_->start();
}

void PairedPhonesSection::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_->stop();
}

// Collects the whole snapshot in a local list first, so an exception halfway leaves the rows and
// shown_ as they were, and the next tick tries again.
void PairedPhonesSection::refresh() {
    QList<Shown> now;
    try {
        const QSet<QString> connected = services_.connected_tokens();
        for (const store::PairedDevice& device : services_.devices()) {
            now.append(Shown{device, connected.contains(device.auth_token)});
        }
    } catch (const std::exception& error) {
        log_error(u"PAIRED_PHONES_READ_ERROR"_s, error);
        return;
    }
    // loaded_ forces the first rebuild: with no phones the new list would equal the initial empty
    // shown_. The comparison goes by position, so a changed order also rebuilds, while a changed
    // token alone does not.
    if (loaded_ && now == shown_) return;
    loaded_ = true;
    shown_ = std::move(now);
    rebuild();
}

// A missing, empty or blank name becomes the "unnamed" text, so a listed phone has something to
// show and to ask about.
QString PairedPhonesSection::display_name(const store::PairedDevice& device) const {
    const QString name = device.device_name.value_or(QString()).trimmed();
    return name.isEmpty() ? t(u"settings.paired_phones.unnamed"_s) : name;
}

void PairedPhonesSection::rebuild() {
    // Keeps the keyboard on the list when the focused row goes away.
    const bool had_focus = isAncestorOf(focusWidget());
    // Deletion has to wait for the event loop: if the confirmer answers at once, this runs inside
    // the clicked signal of a button in one of these rows. Hiding takes the old rows off the
    // screen and out of the layout's space meanwhile.
    for (QWidget* row : std::as_const(rows_)) {
        row->hide();
        row->deleteLater();
    }
    rows_.clear();
    for (const Shown& shown : std::as_const(shown_)) {
        QWidget* row = build_row(shown);
        rows_layout_->addWidget(row);
        rows_.append(row);
    }
    empty_label_->setVisible(shown_.isEmpty());
    // build_row() sets no styles, so new rows get theirs here.
    apply_theme();
    // Focus goes to the first row's button, not to the phone that had it before; with no rows left
    // it is not moved.
    if (had_focus && !rows_.isEmpty()) {
        if (auto* button = rows_.constFirst()->findChild<QPushButton*>())
            button->setFocus(Qt::OtherFocusReason);
    }
}

QWidget* PairedPhonesSection::build_row(const Shown& shown) {
    auto* row = new QWidget(this);
    row->setObjectName(u"PairedPhoneRow"_s);
    row->setProperty("device_id", shown.device.id);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ROW_SPACING);

    const QString name = display_name(shown.device);
    auto* name_label = new QLabel(name, row);
    name_label->setObjectName(u"PairedPhoneName"_s);
    name_label->setWordWrap(true);
    layout->addWidget(name_label);

    // The connected mark is drawn, so it shows in colour without an emoji font.
    auto* status = new MarkedLabel(
        t(shown.connected ? u"settings.paired_phones.connected"_s : u"settings.paired_phones.disconnected"_s),
        row);
    status->setObjectName(u"PairedPhoneStatus"_s);
    layout->addWidget(status);

    const QString paired =
        t(u"settings.paired_phones.paired_at"_s, {{u"time"_s, format_paired_time(shown.device.created_at)}});
    // last_seen_at is optional; a phone without one gets the "never seen" text in place of a time.
    const QString seen = shown.device.last_seen_at
                             ? t(u"settings.paired_phones.last_seen"_s,
                                 {{u"time"_s, format_paired_time(*shown.device.last_seen_at)}})
                             : t(u"settings.paired_phones.never_seen"_s);
    auto* times = new QLabel(paired + u'\n' + seen, row);
    times->setObjectName(u"PairedPhoneTimes"_s);
    times->setWordWrap(true);
    layout->addWidget(times);

    auto* remove = new QPushButton(t(u"settings.paired_phones.remove"_s), row);
    remove->setObjectName(u"PairedPhoneRemoveButton"_s);
    remove->setAccessibleName(t(u"settings.paired_phones.remove_name"_s, {{u"name"_s, name}}));
    // The labels do not take keyboard focus, so the button also carries the status and times for a
    // screen reader.
    remove->setAccessibleDescription(status->text() + u". "_s + paired + u". "_s + seen);
    // Copied because `shown` refers to an element of shown_, which a later refresh() replaces
    // before the click may come.
    const qint64 id = shown.device.id;
    connect(remove, &QPushButton::clicked, this, [this, id] { request_removal(id); });
    layout->addWidget(remove, 0, Qt::AlignLeft);
    return row;
}

// The name comes from the list on screen. An id not in it leaves the name empty, and then nothing
// is asked.
void PairedPhonesSection::request_removal(qint64 device_id) {
    QString name;
    for (const Shown& shown : std::as_const(shown_)) {
        if (shown.device.id == device_id) name = display_name(shown.device);
    }
    if (name.isEmpty()) return;
    // The answer may come after the section has been destroyed; the QPointer is null by then and
    // the answer is dropped.
    const QPointer<PairedPhonesSection> self(this);
    services_.confirm_removal(this, name, [self, device_id](bool confirmed) {
        if (self && confirmed) self->remove_now(device_id);
    });
}

void PairedPhonesSection::remove_now(qint64 device_id) {
    try {
        services_.remove(device_id);
        shell::print_line(u"[SETTINGS] PAIRED_PHONE_REMOVED"_s);
    } catch (const std::exception& error) {
        log_error(u"PAIRED_PHONE_REMOVE_ERROR"_s, error);
        auto* box = new QMessageBox(QMessageBox::Warning, t(u"settings.paired_phones.remove_title"_s),
                                    t(u"settings.paired_phones.remove_error"_s), QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setStyleSheet(styles::dialog());
        // open() does not block, so the refresh below runs while the warning is still showing.
        box->open();
    }
    // Runs after success and failure alike, so the rows match the store without waiting for the
    // next tick.
    refresh();
}

// Finds the parts of each row by the object names set in build_row(); a name changed in one place
// alone leaves that part unstyled without any error.
void PairedPhonesSection::apply_theme() {
    title_->setStyleSheet(styles::side_panel_label());
    empty_label_->setStyleSheet(styles::side_panel_helper_label());
    for (QWidget* row : std::as_const(rows_)) {
        if (auto* name = row->findChild<QLabel*>(u"PairedPhoneName"_s))
            name->setStyleSheet(styles::side_panel_privacy_label());
        if (auto* status = row->findChild<QLabel*>(u"PairedPhoneStatus"_s))
            status->setStyleSheet(styles::side_panel_helper_label());
        if (auto* times = row->findChild<QLabel*>(u"PairedPhoneTimes"_s))
            times->setStyleSheet(styles::side_panel_helper_label());
        if (auto* remove = row->findChild<QPushButton*>(u"PairedPhoneRemoveButton"_s))
            remove->setStyleSheet(styles::side_panel_button());
    }
}

}  // namespace nuvero::ui
