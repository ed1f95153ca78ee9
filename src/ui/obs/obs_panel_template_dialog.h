#pragma once
// Chooses the OBS targets of a new "OBS / Stream" panel: it reads the scenes and inputs of the running
// OBS, lets the user pick the input to mute and the source to show or hide, and after Create holds the
// panel's button payloads. When OBS cannot be read it says so and closes as cancelled.

#include "ui/obs/obs_ui_hooks.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVariantMap>

class QComboBox;
class QLabel;
class QPushButton;

namespace nuvero::ui {

class ObsPanelTemplateDialog : public QDialog {
    Q_OBJECT

public:
    ObsPanelTemplateDialog(QWidget* parent, ObsUiHooks hooks, int max_buttons);

    const QList<QVariantMap>& panel_buttons() const { return panel_buttons_; }
    int pending_loads() const { return pending_loads_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();
    void load_sources();
    void create_panel();

    ObsUiHooks hooks_;
    int max_buttons_ = 0;
    int pending_loads_ = 0;
    int source_generation_ = 0;
    bool filling_ = false;
    QStringList scene_names_;
    QList<QVariantMap> panel_buttons_;
    QLabel* scenes_preview_ = nullptr;
    QComboBox* input_ = nullptr;
    QLabel* input_warning_ = nullptr;
    QComboBox* source_scene_ = nullptr;
    QComboBox* source_ = nullptr;
    QLabel* source_warning_ = nullptr;
    QPushButton* create_button_ = nullptr;
};

}  // namespace nuvero::ui
