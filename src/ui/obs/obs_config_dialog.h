#pragma once
// The OBS action dialog of one button: one of the six OBS operations and, where it needs them, the
// scene, input or source picked from lists read live from OBS. Saving gives the button that single
// action, its default name in the interface language and the OBS picture of the operation.

#include "model/records.h"
#include "store/button_pictures.h"
#include "ui/obs/obs_ui_hooks.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QFormLayout;

namespace nuvero::ui {

class ObsConfigDialog : public QDialog {
    Q_OBJECT

public:
    ObsConfigDialog(const model::Button& button, std::function<void()> on_saved,
                    std::shared_ptr<const store::ButtonPictures> pictures, ObsUiHooks hooks,
                    QWidget* parent = nullptr);

    // Lists still being read from OBS.
    int pending_loads() const { return pending_loads_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString chosen_action() const;
    void show_rows_and_load();
    void load_names(QComboBox* combo, bool scenes, std::function<void()> then = {});
    void load_sources();
    void change_connection();
    void save();

    qint64 button_id_ = 0;
    std::function<void()> on_saved_;
    std::shared_ptr<const store::ButtonPictures> pictures_;
    ObsUiHooks hooks_;
    int pending_loads_ = 0;
    // While the source-scene list is filled its changes are not the user's.
    bool filling_source_scenes_ = false;
    // Each load carries the generation of its list; an answer for an older one is dropped.
    QHash<QComboBox*, int> generations_;
    QFormLayout* form_ = nullptr;
    QComboBox* action_ = nullptr;
    QComboBox* scene_ = nullptr;
    QComboBox* input_ = nullptr;
    QComboBox* source_scene_ = nullptr;
    QComboBox* source_ = nullptr;
};

}  // namespace nuvero::ui
