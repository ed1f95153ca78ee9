/*
 * Lets the user pick what a button does in OBS and stores that choice. The action combo decides
 * which rows show, and the names they need come from OBS jobs whose callbacks fill the combos. The
 * user can change the action or scene while an answer is under way, so each combo has a generation
 * number and an answer with an outdated one is dropped. Picking a source scene starts a further
 * load for its sources. Saving checks the selection, writes the configuration, reports through
 * on_saved_ and closes.
 */
#include "ui/obs/obs_config_dialog.h"

#include "model/obs_action_value.h"
#include "obs/obs_job.h"
#include "shell/logging.h"
#include "store/button_configuration.h"
#include "ui/i18n/language.h"
#include "ui/i18n/translate.h"
#include "ui/obs/obs_connection_dialog.h"
#include "ui/theme/app_icon.h"
#include "ui/theme/styles.h"
#include "ui/theme/title_bar.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

QComboBox* make_combo(const QString& object_name, const QString& accessible_key, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(object_name);
    combo->setAccessibleName(t(accessible_key));
    return combo;
}

}  // namespace

ObsConfigDialog::ObsConfigDialog(const model::Button& button, std::function<void()> on_saved,
                                 std::shared_ptr<const store::ButtonPictures> pictures, ObsUiHooks hooks,
                                 QWidget* parent)
    : QDialog(parent),
      button_id_(button.id),
      on_saved_(std::move(on_saved)),
      pictures_(std::move(pictures)),
      hooks_(with_default_obs_hooks(std::move(hooks))) {
    setObjectName(u"obsConfigDialog"_s);
    setModal(true);
    setWindowTitle(t(u"obs.title"_s));
    apply_app_icon(this);
    resize(430, 300);
    setStyleSheet(styles::dialog());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(12);
    auto* title = new QLabel(t(u"obs.title"_s), this);
    title->setStyleSheet(styles::dialog_title(22));
    layout->addWidget(title);

    form_ = new QFormLayout();
    action_ = make_combo(u"obsActionCombo"_s, u"obs.select_action"_s, this);
    // The visible text is translated while the item's data holds the action's own name, so what
    // chosen_action returns does not depend on the interface language.
    for (const QString& name : model::OBS_ACTIONS) action_->addItem(t(u"obs.action."_s + name), name);
    form_->addRow(t(u"obs.select_action"_s), action_);
    scene_ = make_combo(u"obsSceneCombo"_s, u"obs.select_scene"_s, this);
    form_->addRow(t(u"obs.select_scene"_s), scene_);
    input_ = make_combo(u"obsInputCombo"_s, u"obs.select_input"_s, this);
    form_->addRow(t(u"obs.select_input"_s), input_);
    // Separate from scene_, so that a scene picked here also loads its sources while one picked
    // for a scene switch does not.
    source_scene_ = make_combo(u"obsSourceSceneCombo"_s, u"obs.select_scene"_s, this);
    form_->addRow(t(u"obs.select_scene"_s), source_scene_);
    source_ = make_combo(u"obsSourceCombo"_s, u"obs.select_source"_s, this);
    form_->addRow(t(u"obs.select_source"_s), source_);
    layout->addLayout(form_);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout();
    auto* change = new QPushButton(t(u"obs.change_connection"_s), this);
    change->setObjectName(u"obsChangeConnectionButton"_s);
    change->setAutoDefault(false);
    buttons->addWidget(change);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(t(u"common.cancel"_s), this);
    cancel->setObjectName(u"obsCancelButton"_s);
    // An auto-default button becomes the default when focused; turning that off here and on the
    // connection button keeps Enter on Save.
    cancel->setAutoDefault(false);
    auto* save_button = new QPushButton(t(u"common.save"_s), this);
    save_button->setObjectName(u"obsSaveButton"_s);
    save_button->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(save_button);
    layout->addLayout(buttons);

    // Connected after the actions were added, since the first added item already changes the
    // index. The call at the end of the constructor does the first load instead.
    connect(action_, &QComboBox::currentIndexChanged, this, [this] { show_rows_and_load(); });
    connect(source_scene_, &QComboBox::currentIndexChanged, this, [this] {
        // The signal also fires when load_names clears or refills the combo. The flag mutes those
        // changes, because load_names starts the source load itself once the names are in.
        if (!filling_source_scenes_) load_sources();
    });
    connect(change, &QPushButton::clicked, this, &ObsConfigDialog::change_connection);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_button, &QPushButton::clicked, this, &ObsConfigDialog::save);
    show_rows_and_load();
}

void ObsConfigDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    apply_dark_title_bar(this);
}

QString ObsConfigDialog::chosen_action() const {
    return action_->currentData().toString();
}

void ObsConfigDialog::show_rows_and_load() {
    const QString action = chosen_action();
    const bool scene = action == model::OBS_ACTION_SWITCH_SCENE;
    const bool input = action == model::OBS_ACTION_TOGGLE_INPUT_MUTE;
    const bool source = action == model::OBS_ACTION_TOGGLE_SOURCE_VISIBILITY;
    // An action that matches none of the three hides all four rows and loads nothing.
    form_->setRowVisible(scene_, scene);
    form_->setRowVisible(input_, input);
    form_->setRowVisible(source_scene_, source);
    form_->setRowVisible(source_, source);
    if (scene) load_names(scene_, true);
    if (input) load_names(input_, false);
    if (source) {
        // The listed sources belong to the earlier scene selection. New ones can only be requested
        // once a scene name is known, hence the callback.
        source_->clear();
        load_names(source_scene_, true, [this] { load_sources(); });
    }
}

void ObsConfigDialog::load_names(QComboBox* combo, bool scenes, std::function<void()> then) {
    // Two quick calls for one combo get, say, 1 and 2. When the answer to 1 arrives the map holds
    // 2, so it is dropped in whichever order the answers come. Counting per combo keeps a load of
    // inputs from cancelling a load of scenes.
    const int generation = ++generations_[combo];
    const bool fills_source_scenes = combo == source_scene_;
    if (fills_source_scenes) filling_source_scenes_ = true;
    // Emptied before the answer is in, so that a name from an earlier read cannot be saved
    // meanwhile; save treats an empty combo as a missing selection.
    combo->clear();
    if (fills_source_scenes) filling_source_scenes_ = false;
    ++pending_loads_;
    obs::run_obs_job<QStringList>(
        this, hooks_.client_factory, {},
        [scenes](obs::ObsClient& client) { return scenes ? client.get_scenes() : client.get_inputs(); },
        [this, combo, generation, fills_source_scenes,
         then = std::move(then)](obs::ObsOutcome<QStringList> outcome) {
            // Counted down before the generation check, because a dropped answer ends a load too.
            --pending_loads_;
            if (generations_.value(combo) != generation) return;
            // A failed read leaves the list empty, without a message.
            if (fills_source_scenes) filling_source_scenes_ = true;
            combo->clear();
            if (outcome.ok()) combo->addItems(*outcome.value);
            if (fills_source_scenes) filling_source_scenes_ = false;
            // Runs after a failed read as well; load_sources then finds no scene and leaves the
            // source list empty.
            if (then) then();
        });
}

void ObsConfigDialog::load_sources() {
    // Raised before the return for an empty scene, so an answer still under way for the former
    // scene cannot fill the list.
    const int generation = ++generations_[source_];
    source_->clear();
    // The job receives the name by value and so does not touch the combo.
    const QString scene = source_scene_->currentText();
    if (scene.isEmpty()) return;
    ++pending_loads_;
    obs::run_obs_job<QStringList>(
        this, hooks_.client_factory, {},
        [scene](obs::ObsClient& client) {
            QStringList names;
            for (const obs::ObsSceneItem& item : client.get_scene_items(scene))
                names.append(item.source_name);
            return names;
        },
        [this, generation](obs::ObsOutcome<QStringList> outcome) {
            --pending_loads_;
            if (generations_.value(source_) != generation) return;
            source_->clear();
            if (outcome.ok()) source_->addItems(*outcome.value);
        });
}

void ObsConfigDialog::change_connection() {
    // Becomes null if this dialog is destroyed before the connection dialog reports back, and the
    // callback then does nothing.
    QPointer<ObsConfigDialog> self(this);
    open_obs_connection_dialog(this, hooks_, {}, [self](bool connected) {
        if (self && connected) self->show_rows_and_load();
    });
}

void ObsConfigDialog::save() {
    const QString action = chosen_action();
    QVariantMap fields;
    // Holds a translation key, not a text, and stays empty when the selection is complete. An
    // action that needs no target passes with no fields.
    QString missing;
    if (action == model::OBS_ACTION_SWITCH_SCENE) {
        if (scene_->currentText().isEmpty()) missing = u"obs.select_scene"_s;
        fields.insert(model::OBS_SCENE_NAME_KEY, scene_->currentText());
    } else if (action == model::OBS_ACTION_TOGGLE_INPUT_MUTE) {
        if (input_->currentText().isEmpty()) missing = u"obs.select_input"_s;
        fields.insert(model::OBS_INPUT_NAME_KEY, input_->currentText());
    } else if (action == model::OBS_ACTION_TOGGLE_SOURCE_VISIBILITY) {
        // A source is identified by its scene and its name together, so lacking either blocks the
        // save with the same message.
        if (source_scene_->currentText().isEmpty() || source_->currentText().isEmpty())
            missing = u"obs.select_source"_s;
        fields.insert(model::OBS_SCENE_NAME_KEY, source_scene_->currentText());
        fields.insert(model::OBS_SOURCE_NAME_KEY, source_->currentText());
    }
    if (!missing.isEmpty()) {
        hooks_.show_message(this, t(u"obs.missing_selection"_s), t(missing));
        return;
    }
    // The name is built from the action and its fields in the language current at the moment of
    // saving.
    const QString name =
        model::obs_action_default_name(model::obs_action_value_text(action, fields), current_language());
    try {
        store::configure_button_obs_control(*pictures_, button_id_, action, name, fields);
    } catch (const std::exception& error) {
        shell::print_line(u"[OBS] SAVE_BUTTON_ERROR="_s + QString::fromUtf8(error.what()));
        hooks_.show_message(this, t(u"obs.error.generic"_s), t(u"obs.error.generic_help"_s));
        // The dialog stays open with its selections, so the user can try again, and on_saved_ is
        // not called.
        return;
    }
    // Called only once the store call has returned without throwing, so the callback can read the
    // new configuration. An empty callback is allowed.
    if (on_saved_) on_saved_();
    accept();
}

}  // namespace nuvero::ui
