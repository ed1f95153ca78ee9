#pragma once
// The about dialog: name, version and the vendor's contact lines, and the switch for anonymous usage
// statistics, which takes effect at once. Without the switch when the environment turns statistics off.

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;

namespace nuvero::ui {

// What the dialog reads and writes; members left empty take the usage statistics' own.
struct AboutDialogServices {
    std::function<bool()> disabled_by_env;  // updates::is_usage_analytics_disabled_by_env
    std::function<bool()> enabled;          // updates::is_usage_analytics_enabled
    std::function<void(bool)> set_enabled;  // updates::set_usage_analytics_enabled(value, false)
};

class AboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr, AboutDialogServices services = {});

    QCheckBox* analytics_checkbox() const { return checkbox_; }
    QLabel* analytics_label() const { return label_; }
    QWidget* privacy_section() const { return privacy_row_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AboutDialogServices services_;
    QLabel* privacy_title_ = nullptr;
    QWidget* privacy_row_ = nullptr;
    QCheckBox* checkbox_ = nullptr;
    QLabel* label_ = nullptr;
    QLabel* help_ = nullptr;
};

}  // namespace nuvero::ui
