#pragma once
// The settings side panel at the right edge of the studio screen: the interface language and the theme,
// both applied at once, the paired phones, and the about dialog. The screen shows and hides it and
// builds a new one after a language change.

#include "ui/settings/about_dialog.h"
#include "ui/settings/paired_phones_section.h"

#include <QFrame>
#include <QPointer>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace nuvero::ui {

class ThemeManager;

inline constexpr int SIDE_PANEL_WIDTH = 250;

struct SidePanelServices {
    PairedPhonesServices paired_phones;
    AboutDialogServices about;
};

class SidePanel : public QFrame {
    Q_OBJECT

public:
    // `on_theme_change` runs after the theme manager made a new theme current; `on_close` when the close
    // button is pressed; `on_language_change` after a new language was stored.
    SidePanel(ThemeManager* theme_manager, std::function<void()> on_theme_change,
              std::function<void()> on_close, std::function<void()> on_language_change,
              SidePanelServices services = {}, QWidget* parent = nullptr);

    void apply_theme();
    // Builds and opens a new about dialog (window-modal); returns it.
    AboutDialog* open_about_dialog();

    QComboBox* language_combo() const { return language_combo_; }
    QPushButton* light_button() const { return light_button_; }
    QPushButton* dark_button() const { return dark_button_; }
    QPushButton* about_button() const { return about_button_; }
    QPushButton* close_button() const { return close_button_; }
    PairedPhonesSection* paired_phones() const { return paired_phones_; }
    // The panel's controls in reading order, for the screen's Tab order.
    QList<QWidget*> focus_chain() const;

protected:
    // Escape closes the panel, like its "×".
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose_theme(const QString& name);
    void choose_language(int index);

    ThemeManager* theme_manager_ = nullptr;
    std::function<void()> on_theme_change_;
    std::function<void()> on_close_;
    std::function<void()> on_language_change_;
    SidePanelServices services_;

    QPushButton* close_button_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* language_label_ = nullptr;
    QComboBox* language_combo_ = nullptr;
    QLabel* theme_label_ = nullptr;
    QPushButton* light_button_ = nullptr;
    QPushButton* dark_button_ = nullptr;
    QLabel* theme_help_ = nullptr;
    PairedPhonesSection* paired_phones_ = nullptr;
    QPushButton* about_button_ = nullptr;
    QLabel* version_label_ = nullptr;
    QPointer<AboutDialog> about_dialog_;
};

}  // namespace nuvero::ui
