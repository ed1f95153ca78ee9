#include "ui/config/shortcut_capture_dialog.h"

#include "model/key_group.h"
#include "model/key_names.h"
#include "model/macro_editing.h"
#include "shell/logging.h"
#include "ui/config/delay_dialog.h"
#include "ui/config/editor_styles.h"
#include "ui/config/macro_test_run.h"
#include "ui/config/shortcut_keyboard_layout.h"
#include "ui/i18n/language.h"
#include "ui/i18n/translate.h"
#include "ui/theme/app_icon.h"
#include "ui/theme/styles.h"
#include "ui/theme/title_bar.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

// Key events of a try-out can still be on their way from the desktop when the run reports its end.
constexpr int LATE_KEY_GRACE_MS = 300;

QString shortened_label(const QString& text) {
    return text.size() > 28 ? text.left(25) + u"..."_s : text;
}

}  // namespace

ShortcutCaptureDialog::ShortcutCaptureDialog(const QList<model::Action>& actions, QWidget* parent)
    : QDialog(parent) {
    try {
        steps_ = model::steps_from_actions(actions);
    } catch (const model::ValidationError& error) {
        shell::print_line(u"[SHORTCUT_EDITOR] UNREADABLE_STEPS="_s + error.message());
        steps_.clear();
    }

    setObjectName(u"shortcutCaptureDialog"_s);
    setModal(true);
    setWindowTitle(t(u"shortcut.title"_s));
    apply_app_icon(this);
    resize(1320, 700);
    setStyleSheet(styles::dialog());
    apply_dark_title_bar(this);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);

    auto* title = new QLabel(t(u"shortcut.title"_s), this);
    title->setObjectName(u"shortcutTitleLabel"_s);
    title->setStyleSheet(styles::dialog_title(22));
    layout->addWidget(title);

    auto* hint = new QLabel(t(u"shortcut.virtual_hint"_s), this);
    hint->setObjectName(u"shortcutHintLabel"_s);
    hint->setWordWrap(true);
    hint->setStyleSheet(styles::dialog_muted_text(13));
    layout->addWidget(hint);

    layout->addWidget(build_sequence_area());
    layout->addWidget(build_keyboard(), 0, Qt::AlignHCenter);

    message_ = new QLabel(this);
    message_->setObjectName(u"shortcutMessageLabel"_s);
    message_->setWordWrap(true);
    show_message({});
    layout->addWidget(message_);
    layout->addStretch(1);

    auto* bottom = new QHBoxLayout();
    bottom->addStretch(1);
    test_button_ = make_button(u"shortcutTestButton"_s, t(u"shortcut.test"_s));
    QPushButton* cancel = make_button(u"shortcutCancelButton"_s, t(u"common.cancel"_s));
    QPushButton* save = make_button(u"shortcutSaveButton"_s, t(u"shortcut.save_macro"_s));
    save->setStyleSheet(editor_styles::accent_button());
    bottom->addWidget(test_button_);
    bottom->addWidget(cancel);
    bottom->addWidget(save);
    layout->addLayout(bottom);
    connect(test_button_, &QPushButton::clicked, this, &ShortcutCaptureDialog::test_macro);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &ShortcutCaptureDialog::save_macro);

    refresh();
}

QPushButton* ShortcutCaptureDialog::make_button(const QString& object_name, const QString& text) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(object_name);
    button->setAccessibleName(text);
    return button;
}

QWidget* ShortcutCaptureDialog::build_sequence_area() {
    auto* frame = new QFrame(this);
    frame->setObjectName(u"ShortcutSequenceFrame"_s);
    frame->setStyleSheet(editor_styles::sequence_frame());
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(10);

    auto* header = new QHBoxLayout();
    auto* label = new QLabel(t(u"shortcut.sequence"_s), frame);
    label->setObjectName(u"shortcutSequenceLabel"_s);
    label->setStyleSheet(editor_styles::sequence_label());
    header->addWidget(label);
    header->addStretch(1);
    add_delay_button_ = make_button(u"shortcutAddDelayButton"_s, t(u"shortcut.add_delay"_s));
    add_delay_button_->setStyleSheet(editor_styles::accent_button());
    combine_button_ = make_button(u"shortcutCombineButton"_s, t(u"shortcut.combine_previous"_s));
    combine_button_->setCheckable(true);
    move_left_button_ = make_button(u"shortcutMoveLeftButton"_s, t(u"shortcut.move_left"_s));
    move_right_button_ = make_button(u"shortcutMoveRightButton"_s, t(u"shortcut.move_right"_s));
    delete_button_ = make_button(u"shortcutDeleteButton"_s, t(u"shortcut.delete"_s));
    remove_last_button_ = make_button(u"shortcutRemoveLastButton"_s, t(u"shortcut.remove_last"_s));
    clear_button_ = make_button(u"shortcutClearButton"_s, t(u"shortcut.clear"_s));
    for (QPushButton* button : {add_delay_button_, combine_button_, move_left_button_, move_right_button_,
                                delete_button_, remove_last_button_, clear_button_}) {
        button->setParent(frame);
        header->addWidget(button);
    }
    layout->addLayout(header);
    connect(add_delay_button_, &QPushButton::clicked, this, &ShortcutCaptureDialog::add_delay);
    connect(combine_button_, &QPushButton::clicked, this, &ShortcutCaptureDialog::toggle_combine);
    connect(move_left_button_, &QPushButton::clicked, this, [this] { move_selected(-1); });
    connect(move_right_button_, &QPushButton::clicked, this, [this] { move_selected(+1); });
    connect(delete_button_, &QPushButton::clicked, this, &ShortcutCaptureDialog::delete_selected);
    connect(remove_last_button_, &QPushButton::clicked, this, &ShortcutCaptureDialog::remove_last);
    connect(clear_button_, &QPushButton::clicked, this, &ShortcutCaptureDialog::clear_steps);

    step_scroll_ = new QScrollArea(frame);
    step_scroll_->setObjectName(u"shortcutStepScroll"_s);
    step_scroll_->setFrameShape(QFrame::NoFrame);
    step_scroll_->setMinimumHeight(96);
    step_scroll_->setWidgetResizable(true);
    step_scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    step_scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    step_scroll_->setFocusPolicy(Qt::NoFocus);
    step_scroll_->setAccessibleName(t(u"shortcut.sequence"_s));
    layout->addWidget(step_scroll_);
    return frame;
}

QWidget* ShortcutCaptureDialog::build_keyboard() {
    auto* frame = new QFrame(this);
    frame->setObjectName(u"ShortcutKeyboardFrame"_s);
    frame->setFixedSize(keyboard_frame_size());
    frame->setStyleSheet(editor_styles::keyboard_frame());
    const QString key_style = editor_styles::key_button();
    const QString keypad = t(u"shortcut.keypad"_s);
    for (const KeyDef& key : key_defs()) {
        auto* button = new QPushButton(key.label, frame);
        button->setObjectName(u"shortcutKey"_s);
        button->setGeometry(key_geometry(key));
        button->setStyleSheet(key_style);
        button->setAccessibleName(key.key_name);
        if (key.keypad) button->setAccessibleDescription(keypad);
        QString name = key.key_name;
        try {
            name = model::normalize_key_name(key.key_name);
        } catch (const model::ValidationError&) {
        }
        button->setProperty("keyName", name);
        key_buttons_.insert(name, button);
        if (!first_key_) first_key_ = button;
        connect(button, &QPushButton::clicked, this, [this, name] { press_key(name); });
    }
    return frame;
}

QList<QPushButton*> ShortcutCaptureDialog::key_buttons(const QString& key_name) const {
    return key_buttons_.values(key_name);
}

QString ShortcutCaptureDialog::language() const {
    return get_language_preference();
}

// ---- refreshing

void ShortcutCaptureDialog::refresh() {
    rebuild_step_row();
    update_step_controls();
    update_combine_button();
}

QString ShortcutCaptureDialog::step_label(qsizetype index) const {
    return model::display_step(steps_.at(index), language());
}

void ShortcutCaptureDialog::rebuild_step_row() {
    QWidget* focused = QApplication::focusWidget();
    const bool had_step_focus = focused != nullptr && step_buttons_.contains(focused);
    const qsizetype focused_index = had_step_focus ? step_buttons_.indexOf(focused) : -1;

    auto* row = new QWidget();
    row->setObjectName(u"ShortcutStepRow"_s);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    step_buttons_.clear();
    if (steps_.isEmpty()) {
        auto* empty = new QLabel(t(u"shortcut.no_steps"_s), row);
        empty->setObjectName(u"shortcutNoStepsLabel"_s);
        empty->setStyleSheet(styles::dialog_muted_text(13));
        layout->addWidget(empty);
    }
    for (qsizetype index = 0; index < steps_.size(); ++index) {
        if (index > 0) {
            auto* arrow = new QLabel(u"->"_s, row);
            arrow->setStyleSheet(styles::dialog_muted_text(13));
            layout->addWidget(arrow);
        }
        const QString label = step_label(index);
        auto* button = new QPushButton(label, row);
        button->setObjectName(u"shortcutStep"_s);
        button->setStyleSheet(editor_styles::step_button(selected_ == index));
        button->setAccessibleName(
            t(u"shortcut.step_accessible"_s, {{u"count"_s, QString::number(index + 1)}, {u"name"_s, label}}));
        connect(button, &QPushButton::clicked, this, [this, index] { click_step(index); });
        layout->addWidget(button);
        step_buttons_.append(button);
    }
    layout->addStretch(1);
    // The old row goes with the button that may be sending the click right now.
    if (QWidget* old = step_scroll_->takeWidget()) old->deleteLater();
    step_scroll_->setWidget(row);

    // Keep the Tab order visual: header buttons, steps, keyboard.
    QWidget* previous = clear_button_;
    for (QPushButton* button : std::as_const(step_buttons_)) {
        QWidget::setTabOrder(previous, button);
        previous = button;
    }
    if (first_key_) QWidget::setTabOrder(previous, first_key_);

    if (had_step_focus) {
        qsizetype target = selected_.value_or(focused_index);
        if (target >= step_buttons_.size()) target = step_buttons_.size() - 1;
        if (target >= 0) {
            step_buttons_.at(target)->setFocus(Qt::OtherFocusReason);
        } else {
            add_delay_button_->setFocus(Qt::OtherFocusReason);
        }
    }
}

void ShortcutCaptureDialog::update_step_controls() {
    const bool selected = selected_.has_value();
    move_left_button_->setEnabled(selected && *selected_ > 0);
    move_right_button_->setEnabled(selected && *selected_ < steps_.size() - 1);
    delete_button_->setEnabled(selected);
}

std::optional<qsizetype> ShortcutCaptureDialog::combine_target() const {
    if (selected_) {
        if (*selected_ < steps_.size() && steps_.at(*selected_).is_key_step()) return selected_;
        return std::nullopt;
    }
    if (!steps_.isEmpty() && steps_.last().is_key_step()) return steps_.size() - 1;
    return std::nullopt;
}

void ShortcutCaptureDialog::update_combine_button() {
    const std::optional<qsizetype> target = combine_target();
    if (!target) {
        combine_ = false;
        combine_button_->setText(t(u"shortcut.combine_previous"_s));
        combine_button_->setEnabled(false);
    } else {
        combine_button_->setText(
            t(u"shortcut.combine_with"_s, {{u"target"_s, shortened_label(step_label(*target))}}));
        combine_button_->setEnabled(true);
    }
    combine_button_->setAccessibleName(combine_button_->text());
    combine_button_->setChecked(combine_);
    combine_button_->setStyleSheet(combine_ ? editor_styles::accent_button() : QString());
}

// ---- commands

void ShortcutCaptureDialog::toggle_combine() {
    const std::optional<qsizetype> target = combine_target();
    if (!target) {
        combine_ = false;
        update_combine_button();
        show_message(t(u"shortcut.combine_unavailable"_s), MessageKind::Error);
        return;
    }
    combine_ = !combine_;
    update_combine_button();
    if (combine_) {
        show_message(t(u"shortcut.combine_hint"_s, {{u"target"_s, shortened_label(step_label(*target))}}));
    } else {
        show_message({});
    }
}

void ShortcutCaptureDialog::press_key(const QString& key_name) {
    std::optional<qsizetype> index;
    if (combine_) {
        index = combine_target();
    } else if (selected_ && *selected_ < steps_.size() && steps_.at(*selected_).is_key_step()) {
        index = selected_;
    }
    const bool combining = combine_;
    const QString target_label = combining && index ? shortened_label(step_label(*index)) : QString();
    try {
        const model::VirtualKeyPressResult result =
            model::apply_virtual_key_press(steps_, {}, key_name, index, combining);
        steps_ = result.steps;
    } catch (const model::ValidationError& error) {
        combine_ = false;
        if (error.message().contains(u"too many keys"_s)) {
            show_message(
                t(u"shortcut.too_many_keys"_s, {{u"count"_s, QString::number(model::MAX_KEYS_PER_GROUP)}}),
                MessageKind::Error);
        } else {
            show_message(t(u"shortcut.invalid_key"_s), MessageKind::Error);
        }
        update_combine_button();
        return;
    }
    if (combining) {
        show_message(t(u"shortcut.combined_step"_s, {{u"target"_s, target_label}}));
    } else {
        show_message(t(u"shortcut.step_added"_s));
    }
    combine_ = false;
    selected_.reset();
    refresh();
}

void ShortcutCaptureDialog::click_step(qsizetype index) {
    if (index < 0 || index >= steps_.size()) return;
    if (selected_ == index) {
        selected_.reset();
        refresh();
        return;
    }
    selected_ = index;
    refresh();
    if (!steps_.at(index).is_delay_step()) return;
    ask_delay(steps_.at(index).milliseconds, [this, index](int milliseconds) {
        if (index >= steps_.size() || !steps_.at(index).is_delay_step()) return;
        steps_ = model::replace_step(steps_, index, model::build_delay_step(milliseconds));
        show_message({});
        refresh();
    });
}

void ShortcutCaptureDialog::add_delay() {
    const bool delay_selected =
        selected_ && *selected_ < steps_.size() && steps_.at(*selected_).is_delay_step();
    const int start = delay_selected ? steps_.at(*selected_).milliseconds : 100;
    ask_delay(start, [this](int milliseconds) {
        const model::MacroStep delay = model::build_delay_step(milliseconds);
        if (selected_ && *selected_ < steps_.size()) {
            if (steps_.at(*selected_).is_delay_step()) {
                steps_ = model::replace_step(steps_, *selected_, delay);
            } else {
                steps_.insert(*selected_ + 1, delay);
                selected_ = *selected_ + 1;
            }
        } else {
            steps_.append(delay);
            selected_.reset();
        }
        combine_ = false;
        show_message({});
        refresh();
    });
}

void ShortcutCaptureDialog::delete_selected() {
    if (!selected_ || *selected_ >= steps_.size()) return;
    const qsizetype index = *selected_;
    steps_ = model::delete_step(steps_, index);
    if (steps_.isEmpty()) {
        selected_.reset();
    } else {
        selected_ = std::min(index, steps_.size() - 1);
    }
    refresh();
}

void ShortcutCaptureDialog::remove_last() {
    if (!steps_.isEmpty()) steps_ = model::delete_step(steps_, steps_.size() - 1);
    selected_.reset();
    combine_ = false;
    refresh();
}

void ShortcutCaptureDialog::clear_steps() {
    steps_.clear();
    selected_.reset();
    combine_ = false;
    show_message({});
    refresh();
}

void ShortcutCaptureDialog::move_selected(int direction) {
    if (!selected_) return;
    const qsizetype target = *selected_ + direction;
    if (target < 0 || target >= steps_.size()) return;
    steps_ = model::move_step(steps_, *selected_, direction);
    selected_ = target;
    refresh();
}

void ShortcutCaptureDialog::test_macro() {
    if (test_running_) return;
    QList<model::Action> actions;
    try {
        actions = model::actions_from_steps(steps_);
    } catch (const model::ValidationError&) {
        show_message(t(u"shortcut.macro_empty"_s), MessageKind::Error);
        show_warning(t(u"shortcut.macro_empty"_s));
        return;
    }
    test_running_ = true;
    test_button_->setEnabled(false);
    show_message({});
    // The keys reach whatever window has the focus, often this one: they must not edit or close the editor.
    set_swallowing_keys(true);
    start_macro_test_run(actions, this, [this](const MacroTestOutcome& outcome) { finish_test(outcome.ok); });
}

void ShortcutCaptureDialog::finish_test(bool ok) {
    test_running_ = false;
    test_button_->setEnabled(true);
    const int generation = ++swallow_generation_;
    QTimer::singleShot(LATE_KEY_GRACE_MS, this, [this, generation] {
        if (generation == swallow_generation_ && !test_running_) set_swallowing_keys(false);
    });
    if (ok) {
        show_message(t(u"shortcut.test_done"_s), MessageKind::Success);
    } else {
        show_message(t(u"shortcut.test_failed"_s), MessageKind::Error);
        show_warning(t(u"shortcut.test_failed"_s));
    }
    Q_EMIT test_finished(ok);
}

void ShortcutCaptureDialog::save_macro() {
    try {
        const QList<model::MacroStep> steps = model::validate_steps(steps_);
        actions_ = model::actions_from_steps(steps);
        display_name_ = model::default_macro_name(steps, language());
        steps_ = steps;
    } catch (const model::ValidationError&) {
        actions_.clear();
        display_name_.reset();
        show_message(t(u"shortcut.macro_empty"_s), MessageKind::Error);
        show_warning(t(u"shortcut.macro_empty"_s));
        return;
    }
    accept();
}

// ---- helpers

void ShortcutCaptureDialog::ask_delay(int start, std::function<void(int)> on_accepted) {
    auto* dialog = new DelayDialog(start, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<DelayDialog> guard(dialog);
    connect(dialog, &QDialog::accepted, this, [guard, on_accepted = std::move(on_accepted)] {
        if (guard) on_accepted(guard->milliseconds());
    });
    dialog->open();
}

void ShortcutCaptureDialog::show_message(const QString& text, MessageKind kind) {
    message_->setText(text);
    switch (kind) {
        case MessageKind::Normal:
            message_->setStyleSheet(editor_styles::message(false));
            break;
        case MessageKind::Error:
            message_->setStyleSheet(editor_styles::message(true));
            break;
        case MessageKind::Success:
            message_->setStyleSheet(editor_styles::success_message());
            break;
    }
}

void ShortcutCaptureDialog::show_warning(const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Warning, t(u"shortcut.title"_s), text, QMessageBox::Ok, this);
    box->setObjectName(u"shortcutWarningBox"_s);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setStyleSheet(styles::dialog());
    apply_dark_title_bar_repeatedly(box, MESSAGE_BOX_TITLE_BAR_DELAY_MS);
    box->open();
}

void ShortcutCaptureDialog::set_swallowing_keys(bool swallow) {
    if (swallow == swallowing_keys_) return;
    swallowing_keys_ = swallow;
    if (swallow) {
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
    }
}

bool ShortcutCaptureDialog::eventFilter(QObject* watched, QEvent* event) {
    if (swallowing_keys_ && watched->isWidgetType()) {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride) {
            QWidget* window = static_cast<QWidget*>(watched)->window();
            for (QWidget* owner = window; owner != nullptr; owner = owner->parentWidget()) {
                if (owner == this) return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace nuvero::ui
