/*
 * Builds the settings column and turns its controls into calls: a theme press goes to the
 * ThemeManager, a language pick goes to the stored preference, and the matching callback then lets
 * the owner react. The constructor creates the widgets once with texts translated at that moment;
 * no method here sets those texts again, so another language needs a fresh panel. Styling is kept
 * apart in apply_theme, which the constructor runs last and which can be repeated when the theme
 * changes. The callbacks may be empty and are tested before each call.
 */
#include "ui/settings/side_panel.h"

#include "shell/app_info.h"
#include "shell/logging.h"
#include "ui/i18n/language.h"
#include "ui/i18n/translate.h"
#include "ui/theme/styles.h"
#include "ui/theme/theme_manager.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

namespace nuvero::ui {

using namespace Qt::StringLiterals;

namespace {

constexpr int PANEL_MARGIN = 18;
constexpr int PANEL_SPACING = 8;
constexpr int CLOSE_WIDTH = 34;
constexpr int CLOSE_HEIGHT = 30;
constexpr int SECTION_GAP = 18;
constexpr int ABOUT_GAP = 24;
constexpr int LANGUAGE_POPUP_ENTRIES = 8;

}  // namespace

// The theme manager is held as a plain pointer and not owned, so it must outlive the panel; null
// is accepted and makes the theme buttons do nothing. Of the services, the paired phones part is
// used here once, while the about part is read each time the dialog is built.
SidePanel::SidePanel(ThemeManager* theme_manager, std::function<void()> on_theme_change,
                     std::function<void()> on_close, std::function<void()> on_language_change,
                     SidePanelServices services, QWidget* parent)
    : QFrame(parent),
      theme_manager_(theme_manager),
      on_theme_change_(std::move(on_theme_change)),
      on_close_(std::move(on_close)),
      on_language_change_(std::move(on_language_change)),
      services_(std::move(services)) {
    setObjectName(u"SidePanel"_s);
    setFixedWidth(SIDE_PANEL_WIDTH);

    // Everything but the version line scrolls, so a long list of phones never pushes the panel apart.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(u"SidePanelScroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(u"QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"_s);
    outer->addWidget(scroll);
    auto* body = new QWidget(scroll);
    body->setObjectName(u"SidePanelBody"_s);
    // The body is still empty when it is handed over. Because the scroll area is set to resize its
    // widget, the body grows as the layout below is filled.
    scroll->setWidget(body);

    auto* layout = new QVBoxLayout(body);
    // The bottom margin is 0 because the version label under the scroll area brings its own
    // margins.
    layout->setContentsMargins(PANEL_MARGIN, PANEL_MARGIN, PANEL_MARGIN, 0);
    layout->setSpacing(PANEL_SPACING);

    close_button_ = new QPushButton(u"×"_s, body);
    close_button_->setObjectName(u"SidePanelCloseButton"_s);
    close_button_->setFixedSize(CLOSE_WIDTH, CLOSE_HEIGHT);
    close_button_->setAccessibleName(t(u"common.close"_s));
    close_button_->setToolTip(t(u"common.close"_s));
    connect(close_button_, &QPushButton::clicked, this, [this] {
        if (on_close_) on_close_();
    });
    layout->addWidget(close_button_, 0, Qt::AlignRight);

    title_ = new QLabel(t(u"settings.title"_s), body);
    title_->setObjectName(u"SidePanelTitle"_s);
    layout->addWidget(title_);

    layout->addSpacing(PANEL_SPACING);
    language_label_ = new QLabel(t(u"settings.language"_s), body);
    language_label_->setObjectName(u"SidePanelLanguageLabel"_s);
    layout->addWidget(language_label_);
    language_combo_ = new QComboBox(body);
    language_combo_->setObjectName(u"SidePanelLanguageCombo"_s);
    language_combo_->setView(new QListView(language_combo_));
    language_combo_->setMaxVisibleItems(LANGUAGE_POPUP_ENTRIES);
    // The language code travels as item data. findData below and choose_language work on that
    // code, so the translated names can change freely.
    language_combo_->addItem(t(u"settings.language.pt_br"_s), LANGUAGE_PT_BR);
    language_combo_->addItem(t(u"settings.language.en"_s), LANGUAGE_EN);
    language_combo_->setAccessibleName(t(u"settings.language"_s));
    language_label_->setBuddy(language_combo_);
    QString preference;
    // A failed read is only logged. The language in use stands in for the preference, so the combo
    // still has something to select.
    try {
        preference = get_language_preference();
    } catch (const std::exception& error) {
        shell::print_line(u"[SETTINGS] LANGUAGE_READ_ERROR=%1"_s.arg(QString::fromUtf8(error.what())));
        preference = current_language();
    }
    // Selected before the handler is connected, so building the panel changes nothing.
    language_combo_->setCurrentIndex(std::max(0, language_combo_->findData(preference)));
    // The signal comes only when the index really changes, so picking the entry already shown
    // stores nothing. It also comes for changes made from code.
    connect(language_combo_, &QComboBox::currentIndexChanged, this, &SidePanel::choose_language);
    layout->addWidget(language_combo_);

    layout->addSpacing(SECTION_GAP);
    theme_label_ = new QLabel(t(u"settings.theme"_s), body);
    theme_label_->setObjectName(u"SidePanelThemeLabel"_s);
    layout->addWidget(theme_label_);
    light_button_ = new QPushButton(t(u"settings.theme.light"_s), body);
    light_button_->setObjectName(u"SidePanelLightButton"_s);
    connect(light_button_, &QPushButton::clicked, this, [this] { choose_theme(u"light"_s); });
    layout->addWidget(light_button_);
    dark_button_ = new QPushButton(t(u"settings.theme.dark_oled"_s), body);
    dark_button_->setObjectName(u"SidePanelDarkButton"_s);
    connect(dark_button_, &QPushButton::clicked, this, [this] { choose_theme(u"dark"_s); });
    layout->addWidget(dark_button_);
    theme_help_ = new QLabel(t(u"settings.theme.dark_oled_help"_s), body);
    theme_help_->setObjectName(u"SidePanelThemeHelp"_s);
    theme_help_->setWordWrap(true);
    layout->addWidget(theme_help_);

    layout->addSpacing(SECTION_GAP);
    paired_phones_ = new PairedPhonesSection(services_.paired_phones, body);
    layout->addWidget(paired_phones_);

    layout->addSpacing(SECTION_GAP);
    // The two gaps add up: 18 + 24 = 42 pixels set the about button apart from the paired phones.
    layout->addSpacing(ABOUT_GAP);
    about_button_ = new QPushButton(t(u"settings.about"_s), body);
    about_button_->setObjectName(u"SidePanelAboutButton"_s);
    connect(about_button_, &QPushButton::clicked, this, [this] { open_about_dialog(); });
    layout->addWidget(about_button_);
    layout->addStretch(1);

    version_label_ = new QLabel(u"%1 v%2"_s.arg(shell::APP_NAME, shell::STUDIO_VERSION), this);
    version_label_->setObjectName(u"SidePanelVersionLabel"_s);
    version_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    version_label_->setContentsMargins(PANEL_MARGIN, PANEL_SPACING, PANEL_MARGIN, PANEL_MARGIN);
    outer->addWidget(version_label_);

    // Must stay last, since apply_theme uses every widget created above without a null check.
    apply_theme();
}

// The result is a snapshot: the phone rows are read at the time of the call, so a caller has to
// ask again after they change. Two paired phones with a button each give 4 + 2 + 1 = 7 entries.
QList<QWidget*> SidePanel::focus_chain() const {
    QList<QWidget*> chain{close_button_, language_combo_, light_button_, dark_button_};
    for (QWidget* row : paired_phones_->rows()) {
        // findChild returns the first push button below the row; a row without one is left out of
        // the chain.
        if (auto* remove = row->findChild<QPushButton*>()) chain.append(remove);
    }
    chain.append(about_button_);
    return chain;
}

void SidePanel::keyPressEvent(QKeyEvent* event) {
    // Only a bare Escape counts. With a modifier held, or with no close callback, the key takes
    // the normal QFrame path and can travel on to the parent.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && on_close_) {
        on_close_();
        return;
    }
    QFrame::keyPressEvent(event);
}

void SidePanel::choose_theme(const QString& name) {
    if (!theme_manager_) return;
    // The theme is changed before the callback runs, so the callback already finds the new one
    // current.
    theme_manager_->set_theme(name);
    if (on_theme_change_) on_theme_change_();
}

void SidePanel::choose_language(int index) {
    const QString language = language_combo_->itemData(index).toString();
    try {
        set_language_preference(language);
    } catch (const std::exception& error) {
        shell::print_line(u"[SETTINGS] LANGUAGE_SAVE_ERROR=%1"_s.arg(QString::fromUtf8(error.what())));
        return;
    }
    // Reached only after the preference was stored. It comes last because the owner may replace
    // this panel in response, so nothing after it should rely on the panel still being in use.
    if (on_language_change_) on_language_change_();
}

AboutDialog* SidePanel::open_about_dialog() {
    // about_dialog_ is a QPointer and turns null when the dialog deletes itself on close, so a
    // second request raises the open dialog and a later one builds a new dialog.
    if (about_dialog_) {
        about_dialog_->raise();
        about_dialog_->activateWindow();
        return about_dialog_;
    }
    // The parent is the top-level window and not the panel, so an open dialog is not destroyed
    // together with a panel that sits inside a larger window.
    auto* dialog = new AboutDialog(window(), services_.about);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    about_dialog_ = dialog;
    dialog->open();
    return dialog;
}

// Sets every sheet again from the styles functions, so it has to run after a theme change, not
// before. The phones section styles its own contents.
void SidePanel::apply_theme() {
    setStyleSheet(styles::side_panel());
    close_button_->setStyleSheet(styles::side_panel_close());
    title_->setStyleSheet(styles::side_panel_title());
    language_label_->setStyleSheet(styles::side_panel_label());
    theme_label_->setStyleSheet(styles::side_panel_label());
    language_combo_->setStyleSheet(styles::side_panel_combo());
    light_button_->setStyleSheet(styles::side_panel_button());
    dark_button_->setStyleSheet(styles::side_panel_button());
    about_button_->setStyleSheet(styles::side_panel_button());
    theme_help_->setStyleSheet(styles::side_panel_helper_label());
    version_label_->setStyleSheet(styles::side_panel_helper_label());
    paired_phones_->apply_theme();
    update();
}

}  // namespace nuvero::ui
