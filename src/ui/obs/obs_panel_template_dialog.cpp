#include "ui/obs/obs_panel_template_dialog.h"

#include "obs/obs_job.h"
#include "obs/obs_stream_panel.h"
#include "ui/i18n/language.h"
#include "ui/i18n/translate.h"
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

struct ScenesAndInputs {
    QStringList scenes;
    QStringList inputs;
};

QLabel* text_label(const QString& text, const QString& object_name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(object_name);
    label->setWordWrap(true);
    label->setStyleSheet(styles::dialog_muted_text(12));
    return label;
}

}  // namespace

ObsPanelTemplateDialog::ObsPanelTemplateDialog(QWidget* parent, ObsUiHooks hooks, int max_buttons)
    : QDialog(parent), hooks_(with_default_obs_hooks(std::move(hooks))), max_buttons_(max_buttons) {
    setObjectName(u"obsPanelTemplateDialog"_s);
    setModal(true);
    setWindowTitle(t(u"obs.panel.configure_title"_s));
    apply_app_icon(this);
    resize(460, 300);
    setStyleSheet(styles::dialog());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(12);
    auto* title = new QLabel(t(u"obs.panel.configure_title"_s), this);
    title->setStyleSheet(styles::dialog_title(20));
    layout->addWidget(title);
    layout->addWidget(text_label(t(u"obs.panel.configure_help"_s), u"obsPanelHelp"_s, this));

    auto* form = new QFormLayout();
    auto* scenes = new QVBoxLayout();
    scenes->addWidget(text_label(t(u"obs.panel.scenes_all_buttons"_s), u"obsPanelScenesHelp"_s, this));
    scenes_preview_ = text_label(QString(), u"obsPanelScenesPreview"_s, this);
    scenes->addWidget(scenes_preview_);
    form->addRow(t(u"obs.panel.scenes_section"_s), scenes);
    input_ = new QComboBox(this);
    input_->setObjectName(u"obsPanelInputCombo"_s);
    input_->setAccessibleName(t(u"obs.panel.input_button"_s));
    form->addRow(t(u"obs.panel.input_button"_s), input_);
    input_warning_ = text_label(QString(), u"obsPanelInputWarning"_s, this);
    form->addRow(QString(), input_warning_);
    source_scene_ = new QComboBox(this);
    source_scene_->setObjectName(u"obsPanelSourceSceneCombo"_s);
    source_scene_->setAccessibleName(t(u"obs.panel.source_scene"_s));
    form->addRow(t(u"obs.panel.source_scene"_s), source_scene_);
    source_ = new QComboBox(this);
    source_->setObjectName(u"obsPanelSourceCombo"_s);
    source_->setAccessibleName(t(u"obs.panel.source_button"_s));
    form->addRow(t(u"obs.panel.source_button"_s), source_);
    source_warning_ = text_label(QString(), u"obsPanelSourceWarning"_s, this);
    form->addRow(QString(), source_warning_);
    layout->addLayout(form);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new QPushButton(t(u"common.cancel"_s), this);
    cancel->setObjectName(u"obsPanelCancelButton"_s);
    cancel->setAutoDefault(false);
    create_button_ = new QPushButton(t(u"panel.template.create"_s), this);
    create_button_->setObjectName(u"obsPanelCreateButton"_s);
    create_button_->setDefault(true);
    // Nothing to create from until OBS has been read.
    create_button_->setEnabled(false);
    buttons->addWidget(cancel);
    buttons->addWidget(create_button_);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(create_button_, &QPushButton::clicked, this, &ObsPanelTemplateDialog::create_panel);
    connect(source_scene_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) load_sources();
    });
    load();
}

void ObsPanelTemplateDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    apply_dark_title_bar(this);
}

void ObsPanelTemplateDialog::load() {
    ++pending_loads_;
    obs::run_obs_job<ScenesAndInputs>(
        this, hooks_.client_factory, {},
        [](obs::ObsClient& client) {
            ScenesAndInputs found;
            found.scenes = client.get_scenes();
            found.inputs = client.get_inputs();
            return found;
        },
        [this](obs::ObsOutcome<ScenesAndInputs> outcome) {
            --pending_loads_;
            if (!outcome.ok()) {
                hooks_.show_message(parentWidget(), t(u"obs.error.not_accessible"_s),
                                    t(u"obs.error.not_accessible_help"_s));
                reject();
                return;
            }
            scene_names_.clear();
            for (const QString& scene : outcome.value->scenes) {
                if (!scene.trimmed().isEmpty()) scene_names_.append(scene.trimmed());
            }
            filling_ = true;
            source_scene_->clear();
            source_scene_->addItems(scene_names_);
            input_->clear();
            input_->addItems(outcome.value->inputs);
            filling_ = false;
            scenes_preview_->setText(scene_names_.isEmpty() ? t(u"obs.panel.no_scenes"_s)
                                                            : t(u"obs.panel.scenes_found"_s,
                                                                {{u"scenes"_s, scene_names_.join(u", "_s)}}));
            input_warning_->setText(outcome.value->inputs.isEmpty() ? t(u"obs.panel.no_inputs"_s)
                                                                    : QString());
            input_warning_->setVisible(outcome.value->inputs.isEmpty());
            create_button_->setEnabled(true);
            load_sources();
        });
}

void ObsPanelTemplateDialog::load_sources() {
    const int generation = ++source_generation_;
    source_->clear();
    source_warning_->clear();
    const QString scene = source_scene_->currentText();
    if (scene.isEmpty()) {
        if (scene_names_.isEmpty()) source_warning_->setText(t(u"obs.panel.no_sources"_s));
        return;
    }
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
            if (generation != source_generation_) return;
            if (!outcome.ok()) {
                source_warning_->setText(t(u"obs.error.not_accessible_help"_s));
                return;
            }
            source_->addItems(*outcome.value);
            if (outcome.value->isEmpty()) source_warning_->setText(t(u"obs.panel.no_sources"_s));
        });
}

void ObsPanelTemplateDialog::create_panel() {
    obs::ObsStreamPanelChoice choice;
    choice.scene_names = scene_names_;
    choice.input_name = input_->currentText();
    choice.source_scene_name = source_scene_->currentText();
    choice.source_name = source_->currentText();
    choice.language = current_language();
    choice.max_buttons = max_buttons_;
    panel_buttons_ = obs::build_obs_stream_panel_buttons(choice);
    accept();
}

}  // namespace nuvero::ui
