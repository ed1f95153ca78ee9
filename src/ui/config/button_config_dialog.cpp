#include "ui/config/button_config_dialog.h"

#include "actions/confirmation.h"
#include "icons/custom_icons.h"
#include "icons/generated_assets.h"
#include "model/action_types.h"
#include "model/action_validity.h"
#include "model/button_state.h"
#include "model/validation_error.h"
#include "shell/logging.h"
#include "store/button_configuration.h"
#include "store/buttons.h"
#include "store/store_error.h"
#include "ui/config/button_icon_defaults.h"
#include "ui/config/button_preview.h"
#include "ui/config/button_summary.h"
#include "ui/config/config_styles.h"
#include "ui/i18n/translate.h"
#include "ui/theme/app_icon.h"
#include "ui/theme/styles.h"
#include "ui/theme/text_fit.h"
#include "ui/theme/title_bar.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

// Takes a translation key and looks it up itself, while the two summary helpers below expect text
// that is ready to show.
QLabel* section_label(const QString& key, QWidget* parent) {
    auto* label = new QLabel(t(key), parent);
    label->setStyleSheet(config_styles::section_label());
    return label;
}

// Wraps long values such as paths or text instead of widening the panel. The object name lets a
// style sheet or a lookup find this one label.
QLabel* summary_value(const QString& text, const QString& object_name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(object_name);
    label->setWordWrap(true);
    label->setStyleSheet(styles::dialog_text(14));
    return label;
}

QLabel* summary_caption(const QString& text, const QString& object_name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(object_name);
    label->setStyleSheet(styles::dialog_muted_text(12));
    return label;
}

}  // namespace

// `services_` is filled with defaults in the initialiser list because the body already
// dereferences `services_.pictures` while normalising the record, before any widget exists.
ButtonConfigDialog::ButtonConfigDialog(const model::Button& button, std::function<void()> on_saved,
                                       ButtonConfigServices services, QWidget* parent)
    : QDialog(parent),
      button_id_(button.id),
      on_saved_(std::move(on_saved)),
      services_(with_default_services(std::move(services))) {
    // A store failure is logged and leaves `raw_actions_` empty, so the dialog still opens. Only
    // `StoreError` is handled here; another exception leaves the constructor.
    try {
        raw_actions_ = store::get_actions_for_button(button_id_);
    } catch (const store::StoreError& error) {
        shell::print_line(u"[BUTTON_CONFIG] LOAD_ERROR="_s + error.message());
    }
    valid_actions_ = model::get_valid_actions(raw_actions_);
    // Normalising gets the raw list, not the filtered one, and its result replaces the caller's
    // record for the rest of the dialog.
    button_data_ = model::normalize_button_state(button, raw_actions_, *services_.pictures);
    // Both conditions matter: a record marked as configured but without a valid action gets no
    // current action, and neither does an unconfigured one that still has actions. This has to be
    // settled before the panels are built. For a button with several actions, the first valid one
    // stands for the whole button in the icon, the summary and the test.
    if (button_data_.is_configured && !valid_actions_.isEmpty()) current_action_ = valid_actions_.first();

    setObjectName(u"buttonConfigDialog"_s);
    setModal(true);
    setWindowTitle(t(u"button.configure"_s));
    apply_app_icon(this);
    resize(1040, 500);
    setStyleSheet(styles::dialog());
    apply_dark_title_bar_when_shown(this);

    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(18, 16, 18, 18);
    auto* row = new QHBoxLayout();
    row->setSpacing(18);
    outer->addLayout(row);

    // The 3 and 2 are stretch factors for the space left beside the one-pixel divider, not widths.
    row->addWidget(build_left_panel(), 3);
    auto* divider = new QFrame(this);
    divider->setObjectName(u"buttonConfigDivider"_s);
    divider->setFixedWidth(1);
    divider->setStyleSheet(config_styles::divider());
    row->addWidget(divider);
    row->addWidget(build_right_panel(), 2);

    // The zero timer fires once the event loop runs, so the focus is set after the dialog has
    // started to show rather than during construction. Passing `this` as context cancels the call
    // if the dialog is destroyed first.
    if (!current_action_) {
        // The first thing to do with an empty button is to pick an action.
        QTimer::singleShot(0, this, [this] {
            if (open_program_card_) open_program_card_->setFocus(Qt::OtherFocusReason);
        });
    }
}

// Creates `preview_`, `name_edit_` and `save_name_button_`, which the handlers use without a null
// check, so this has to run before any of them can be called.
QWidget* ButtonConfigDialog::build_left_panel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(u"buttonConfigLeftPanel"_s);
    auto* layout = new QVBoxLayout(panel);
    layout->setSpacing(11);
    layout->setContentsMargins(0, 0, 4, 0);

    auto* title = new QLabel(t(u"button.configure"_s), panel);
    title->setObjectName(u"buttonConfigTitle"_s);
    title->setStyleSheet(styles::dialog_title(22));
    layout->addWidget(title);

    auto* identity = new QHBoxLayout();
    identity->setSpacing(20);
    layout->addLayout(identity);

    // Appearance: the preview and the icon commands.
    auto* appearance = new QVBoxLayout();
    appearance->setSpacing(8);
    appearance->addWidget(section_label(u"button.appearance"_s, panel));
    preview_ = new ButtonPreview(panel);
    preview_->set_icon(button_data_.icon, button_data_.is_configured);
    appearance->addWidget(preview_, 0, Qt::AlignHCenter);
    // An empty button has no icon to change, so these two commands are not created at all and the
    // preview stands alone.
    if (current_action_) {
        auto* icon_row = new QHBoxLayout();
        icon_row->setSpacing(8);
        auto* change = new QPushButton(t(u"button.change_icon"_s), panel);
        change->setObjectName(u"changeIconButton"_s);
        change->setFixedHeight(34);
        // Push buttons in a QDialog are auto-default, which would let Enter in the name field
        // click one of them. Each button here turns that off so that Enter reaches only
        // `handle_name_return`.
        change->setAutoDefault(false);
        auto* restore = new QPushButton(t(u"button.restore_icon"_s), panel);
        restore->setObjectName(u"restoreIconButton"_s);
        restore->setFixedHeight(34);
        restore->setAutoDefault(false);
        icon_row->addWidget(change);
        icon_row->addWidget(restore);
        appearance->addLayout(icon_row);
        connect(change, &QPushButton::clicked, this, &ButtonConfigDialog::change_icon);
        connect(restore, &QPushButton::clicked, this, &ButtonConfigDialog::restore_icon);
    }
    identity->addLayout(appearance);

    // Name and present state.
    auto* details = new QVBoxLayout();
    details->setSpacing(8);
    details->addWidget(section_label(u"button.name_section"_s, panel));
    auto* name_row = new QHBoxLayout();
    name_row->setSpacing(8);
    name_edit_ = new QLineEdit(panel);
    name_edit_->setObjectName(u"buttonNameEdit"_s);
    // QLineEdit cuts text to this length even when it is set from code, so a longer stored name
    // appears shortened in the field.
    name_edit_->setMaxLength(BUTTON_NAME_MAX_LENGTH);
    name_edit_->setPlaceholderText(t(u"button.auto_name"_s));
    if (button_data_.is_configured && button_data_.name) name_edit_->setText(*button_data_.name);
    save_name_button_ = new QPushButton(t(u"button.save_name"_s), panel);
    save_name_button_->setObjectName(u"saveNameButton"_s);
    save_name_button_->setFixedHeight(34);
    save_name_button_->setAutoDefault(false);
    // Without an action there is nothing to name: the field stays visible for its placeholder but
    // takes neither typing nor focus, and the save button is hidden.
    if (!current_action_) {
        name_edit_->setReadOnly(true);
        name_edit_->setFocusPolicy(Qt::NoFocus);
        save_name_button_->setEnabled(false);
        save_name_button_->hide();
    }
    name_row->addWidget(name_edit_, 1);
    name_row->addWidget(save_name_button_);
    details->addLayout(name_row);
    details->addWidget(section_label(u"button.current_state"_s, panel));
    details->addWidget(build_state_summary());
    details->addStretch(1);
    identity->addLayout(details, 1);
    // The stored name was set before `textChanged` is connected, so no signal has carried it to
    // the preview. This call gives the preview its first name.
    update_preview_name(name_edit_->text());

    connect(name_edit_, &QLineEdit::textChanged, this, &ButtonConfigDialog::update_preview_name);
    connect(name_edit_, &QLineEdit::returnPressed, this, &ButtonConfigDialog::handle_name_return);
    connect(save_name_button_, &QPushButton::clicked, this, &ButtonConfigDialog::save_name);

    if (current_action_) {
        layout->addWidget(section_label(u"button.current_actions"_s, panel));
        auto* commands = new QHBoxLayout();
        commands->setSpacing(12);
        auto* test = new QPushButton(t(u"common.test"_s), panel);
        test->setObjectName(u"testButton"_s);
        auto* clear = new QPushButton(t(u"button.clear"_s), panel);
        clear->setObjectName(u"clearButton"_s);
        // Both commands borrow the look of the action cards but keep their own height of 64.
        for (QPushButton* command : {test, clear}) {
            command->setFixedHeight(64);
            command->setAutoDefault(false);
            command->setStyleSheet(config_styles::action_card());
            commands->addWidget(command);
        }
        layout->addLayout(commands);
        connect(test, &QPushButton::clicked, this, &ButtonConfigDialog::test_button);
        connect(clear, &QPushButton::clicked, this, &ButtonConfigDialog::clear_button);
    }
    layout->addStretch(1);
    return panel;
}

// Reads `button_data_` and `valid_actions_` as they are at construction; nothing refreshes the
// frame afterwards.
QWidget* ButtonConfigDialog::build_state_summary() {
    auto* frame = new QFrame(this);
    frame->setObjectName(u"ButtonStateSummary"_s);
    frame->setAttribute(Qt::WA_StyledBackground, true);
    frame->setStyleSheet(config_styles::summary_frame());
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);

    // The empty case returns early, so `summarize_button_state` below is reached only with at
    // least one valid action.
    if (!current_action_) {
        layout->addWidget(summary_caption(t(u"button.current_type"_s), u"summaryTypeLabel"_s, frame));
        auto* empty = summary_value(t(u"button.empty"_s), u"summaryTypeValue"_s, frame);
        empty->setStyleSheet(styles::dialog_text(16));
        layout->addWidget(empty);
        layout->addWidget(summary_value(t(u"button.no_action"_s), u"summaryNoAction"_s, frame));
        return frame;
    }
    const ButtonStateSummary summary = summarize_button_state(button_data_, valid_actions_);
    layout->addWidget(summary_caption(t(u"button.current_type"_s), u"summaryTypeLabel"_s, frame));
    layout->addWidget(summary_value(summary.type_text, u"summaryTypeValue"_s, frame));
    layout->addWidget(summary_caption(t(u"button.summary_name"_s), u"summaryNameLabel"_s, frame));
    layout->addWidget(summary_value(summary.name_text, u"summaryNameValue"_s, frame));
    layout->addWidget(summary_caption(summary.detail_label, u"summaryDetailLabel"_s, frame));
    layout->addWidget(summary_value(summary.detail_value, u"summaryDetailValue"_s, frame));
    return frame;
}

QWidget* ButtonConfigDialog::build_right_panel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(u"buttonConfigRightPanel"_s);
    auto* layout = new QVBoxLayout(panel);
    layout->setSpacing(8);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->addWidget(section_label(u"button.choose_action"_s, panel));

    auto* grid = new QGridLayout();
    grid->setSpacing(12);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);

    // The cards whose inputs are not part of this dialog yet are shown, but cannot be used.
    const struct {
        QString object_name;
        QString key;
        bool available;
        void (ButtonConfigDialog::*handler)();
    } cards[] = {
        {u"cardOpenProgram"_s, u"button.action.open_program"_s, true, &ButtonConfigDialog::choose_program},
        {u"cardInstalledApp"_s, u"button.action.installed_app"_s, true,
         &ButtonConfigDialog::choose_installed_app},
        {u"cardOpenFolder"_s, u"button.action.open_folder"_s, true, &ButtonConfigDialog::choose_folder},
        {u"cardOpenFile"_s, u"button.action.open_file"_s, true, &ButtonConfigDialog::choose_file},
        {u"cardOpenUrl"_s, u"button.action.open_url"_s, true, &ButtonConfigDialog::enter_url},
        {u"cardInsertText"_s, u"button.action.insert_text"_s, true, &ButtonConfigDialog::enter_text},
        {u"cardShortcut"_s, u"button.action.record_shortcut"_s, true, &ButtonConfigDialog::record_shortcut},
        {u"cardMediaControl"_s, u"button.action.media_control"_s, true,
         &ButtonConfigDialog::choose_media_control},
        {u"cardSystem"_s, u"button.action.system"_s, true, &ButtonConfigDialog::choose_system_action},
        {u"cardObs"_s, u"obs.title"_s, true, &ButtonConfigDialog::configure_obs},
    };
    int index = 0;
    for (const auto& card : cards) {
        QPushButton* button = add_card(card.object_name, card.key, card.available);
        grid->addWidget(button, index / 2, index % 2);
        if (card.handler) connect(button, &QPushButton::clicked, this, card.handler);
        if (index == 0) open_program_card_ = button;
        ++index;
    }
    return panel;
}

QPushButton* ButtonConfigDialog::add_card(const QString& object_name, const QString& text_key,
                                          bool available) {
    auto* card = new QPushButton(t(text_key), this);
    card->setObjectName(object_name);
    card->setFixedSize(202, 88);
    card->setAutoDefault(false);
    card->setDefault(false);
    card->setStyleSheet(config_styles::action_card());
    card->setEnabled(available);
    // A disabled card says why, until its input exists.
    if (!available) card->setToolTip(t(u"common.not_available_yet"_s));
    // A name too long for one line ("Aplicativo instalado") goes on two rather than being cut.
    set_fitted_button_text(card, t(text_key));
    return card;
}

// Runs on each change of the text. Spaces alone count as no name: three blanks trim to nothing and
// the preview falls back to a generic label, or to the empty label when the record is not
// configured.
void ButtonConfigDialog::update_preview_name(const QString& typed) {
    const QString name = typed.trimmed();
    if (!name.isEmpty()) {
        preview_->set_name(name);
    } else {
        preview_->set_name(t(button_data_.is_configured ? u"button.generic"_s : u"button.empty"_s));
    }
}

void ButtonConfigDialog::handle_name_return() {
    if (current_action_) {
        save_name();
    } else {
        name_edit_->clearFocus();
    }
}

// A blank field asks for the automatic name built from the valid actions. If that is blank too,
// nothing is stored and the dialog stays open.
void ButtonConfigDialog::save_name() {
    if (!current_action_) return;
    QString name = name_edit_->text().trimmed();
    // The automatic name is not cut to the field's length.
    if (name.isEmpty()) name = automatic_button_name(valid_actions_).trimmed();
    if (name.isEmpty()) return;
    if (!store_change([&] { store::update_button_name(button_id_, name); })) return;
    finish_saved();
}

// Works in a fixed order: choose a file, turn it into the button's own icon, store the resulting
// path, then update the preview. Leaving at one step skips all later ones.
void ButtonConfigDialog::change_icon() {
    if (!current_action_) return;
    FileChoiceRequest request;
    request.title = t(u"file_dialog.choose_icon"_s);
    request.start_folder =
        first_existing_folder({QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)});
    request.name_filters = {t(u"file_dialog.images"_s), t(u"file_dialog.png"_s),    t(u"file_dialog.jpeg"_s),
                            t(u"file_dialog.webp"_s),   t(u"file_dialog.bitmap"_s), t(u"file_dialog.icon"_s)};
    request.selected_filter = request.name_filters.first();
    request.accept_label = t(u"common.choose"_s);
    const std::optional<QString> chosen = services_.prompts.choose_path(this, request);
    // A missing value and an empty path are both taken as a cancelled choice.
    if (!chosen || chosen->isEmpty()) return;

    QString icon_path;
    // Conversion errors are shown to the user, unlike store errors, which are only logged. A
    // `CustomIconError` brings its own message; anything else gets a fixed one. Either way the
    // stored icon and the preview are untouched.
    try {
        icon_path = icons::save_custom_button_icon(*chosen, button_id_);
    } catch (const icons::CustomIconError& error) {
        services_.prompts.show_invalid_icon(this, error.message());
        return;
    } catch (...) {
        services_.prompts.show_invalid_icon(this, u"Imagem invalida"_s);
        return;
    }
    // The store receives the path returned by `save_custom_button_icon`, not the file the user
    // picked. Capturing by reference is fine because `store_change` runs the function before it
    // returns.
    if (!store_change([&] { store::update_button_icon(button_id_, icon_path); })) return;
    set_icon(icon_path);
    notify_saved();
}

void ButtonConfigDialog::restore_icon() {
    if (!current_action_) return;
    icons::clear_custom_button_icon(button_id_);
    const std::optional<QString> icon =
        default_button_icon(*current_action_, button_id_, *services_.pictures);
    if (!store_change([&] { store::update_button_icon(button_id_, icon); })) return;
    set_icon(icon);
    notify_saved();
}

// Keeps the record in memory and the preview in step. It writes nothing to the store, so callers
// use it only after `store_change` has succeeded.
void ButtonConfigDialog::set_icon(const std::optional<QString>& icon) {
    button_data_.icon = icon;
    preview_->set_icon(icon, button_data_.is_configured);
}

// Has three outcomes: inserted text goes to its own prompt, a refused confirmation ends the test,
// and everything else is handed to `execute`.
void ButtonConfigDialog::test_button() {
    if (!current_action_) return;
    // Only the first valid action is looked at, so a button that starts by inserting text opens
    // the prompt and its later actions are not run.
    if (current_action_->type == model::ACTION_TYPE_INSERT_TEXT) {
        // Typing into whatever window has the focus would surprise; the try-out has its own area.
        services_.prompts.try_insert_text(this, current_action_->value.value_or(QString()));
        return;
    }
    bool confirmed = false;
    // Any sign-out or shutdown among the valid actions needs the user's word, not only a first one.
    if (actions::button_requires_confirmation(valid_actions_)) {
        // Sign-out is the starting assumption and a shutdown anywhere in the list overrides it:
        // for sign-out followed by shutdown, the question names the shutdown. The value is trimmed
        // before comparing, so surrounding spaces do not hide it.
        QString asked = model::SYSTEM_ACTION_LOGOFF;
        for (const model::Action& action : valid_actions_) {
            if (action.type == model::ACTION_TYPE_SYSTEM_ACTION &&
                action.value.value_or(QString()).trimmed() == model::SYSTEM_ACTION_SHUTDOWN)
                asked = model::SYSTEM_ACTION_SHUTDOWN;  // the heavier consequence is the one to name
        }
        // A refusal is logged with the action that was asked about, and nothing is executed.
        if (!services_.prompts.confirm_system_action(this, asked)) {
            shell::print_line(u"[SYSTEM_ACTION] REQUEST="_s + asked);
            shell::print_line(u"[SYSTEM_ACTION] SOURCE=studio"_s);
            shell::print_line(u"[SYSTEM_ACTION] CONFIRMED=false"_s);
            return;
        }
        confirmed = true;
    } else if (current_action_->type == model::ACTION_TYPE_SYSTEM_ACTION) {
        // The first action is a system action but no confirmation is required for the list, so the
        // run counts as confirmed without a question. Other buttons go out with `confirmed` false.
        confirmed = true;
    }
    // Passes the button's id and not the actions held here, so a name typed but not saved plays no
    // part in the test.
    services_.execute(button_id_, confirmed);
}

// Asks first, since clearing removes the configuration; a refusal returns before the store is
// touched.
void ButtonConfigDialog::clear_button() {
    if (!current_action_) return;
    if (!services_.prompts.confirm_clear(this)) return;
    if (!store_change([&] { store::clear_button(button_id_); })) return;
    finish_saved();
}

bool ButtonConfigDialog::store_change(const std::function<void()>& change, QString* refusal) noexcept {
    QString message;
    try {
        change();
        return true;
    } catch (const model::ValidationError& error) {
        message = error.message();
        shell::print_line(u"[BUTTON_CONFIG] REFUSED="_s + message);
    } catch (const store::StoreError& error) {
        message = error.message();
        shell::print_line(u"[BUTTON_CONFIG] STORE_ERROR="_s + message);
    } catch (const std::exception& error) {
        message = QString::fromUtf8(error.what());
        shell::print_line(u"[BUTTON_CONFIG] ERROR="_s + message);
    } catch (...) {
        message = u"erro desconhecido"_s;
        shell::print_line(u"[BUTTON_CONFIG] ERROR=unknown"_s);
    }
    if (refusal) *refusal = message;
    return false;
}

// Copies both functions into the closure instead of capturing `this`, which is what lets it be
// called after the dialog is gone. An empty function is skipped, as calling one would throw.
std::function<void()> ButtonConfigDialog::saved_notifier() const {
    return [on_saved = on_saved_, broadcast = services_.broadcast] {
        if (on_saved) on_saved();
        if (broadcast) broadcast();
    };
}

// The change is already stored at this point, so a failing callback is logged and does not undo it
// or stop `finish_saved` from closing. Both callbacks share one try: if `on_saved` throws, the
// broadcast is not reached.
void ButtonConfigDialog::notify_saved() {
    try {
        saved_notifier()();
    } catch (const std::exception& error) {
        shell::print_line(u"[BUTTON_CONFIG] ON_SAVED_ERROR="_s + QString::fromUtf8(error.what()));
    } catch (...) {
        shell::print_line(u"[BUTTON_CONFIG] ON_SAVED_ERROR=unknown"_s);
    }
}

// Notifies before accepting, so `on_saved` runs while the dialog is still open and `exec` has not
// yet returned to the opener.
void ButtonConfigDialog::finish_saved() {
    notify_saved();
    accept();
}

void run_button_config_dialog(QWidget* parent, const model::Button& button, std::function<void()> on_saved,
                              ButtonConfigServices services) {
    // The dialog lives on the stack and `exec` blocks until it closes. The result code is dropped;
    // the opener learns of changes through `on_saved` alone.
    ButtonConfigDialog dialog(button, std::move(on_saved), std::move(services), parent);
    dialog.exec();
}

}  // namespace nuvero::ui
