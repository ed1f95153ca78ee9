#include "ui/config/config_prompts.h"

#include "model/action_types.h"
#include "ui/config/insert_text_dialog.h"
#include "ui/config/insert_text_test_dialog.h"
#include "ui/config/installed_apps_dialog.h"
#include "ui/config/program_file_filter.h"
#include "ui/config/system_action_dialog.h"
#include "ui/config/themed_file_dialog.h"
#include "ui/config/url_input_dialog.h"
#include "ui/i18n/translate.h"
#include "ui/theme/styles.h"
#include "ui/theme/text_fit.h"
#include "ui/theme/title_bar.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

std::optional<QString> run_file_dialog(QWidget* parent, const FileChoiceRequest& request) {
    ThemedFileDialog dialog(parent, request.title, request.start_folder);
    configure_file_dialog(dialog, request);
    apply_dark_title_bar(&dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty()) return std::nullopt;
    return chosen.first();
}

// The text is returned as typed, with no check here; an accepted but empty entry would arrive as
// an empty string, which differs from the nothing that means cancelled.
std::optional<QString> run_url_dialog(QWidget* parent) {
    UrlInputDialog dialog(parent);
    dialog.setLabelText(t(u"url.prompt"_s));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> run_insert_text_dialog(QWidget* parent) {
    InsertTextDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.text_value();
}

std::optional<programs::InstalledApp> run_installed_apps_dialog(QWidget* parent) {
    InstalledAppsDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.selected_app();
}

std::optional<QString> run_system_action_dialog(QWidget* parent) {
    SystemActionDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.selected_action();
}

// The dialog's result is dropped, as trying out the text changes nothing for the caller.
void run_insert_text_test(QWidget* parent, const QString& text) {
    InsertTextTestDialog dialog(text, parent);
    dialog.exec();
}

bool run_system_confirmation(QWidget* parent, const QString& system_action) {
    const bool logoff = system_action.trimmed() == model::SYSTEM_ACTION_LOGOFF;
    QMessageBox box(parent);
    box.setObjectName(u"systemConfirmationBox"_s);
    box.setIcon(QMessageBox::Warning);
    box.setStyleSheet(styles::dialog());
    box.setWindowTitle(t(logoff ? u"system.logoff"_s : u"system.shutdown"_s));
    box.setText(t(logoff ? u"system.logoff.question"_s : u"system.shutdown.question"_s));
    box.setInformativeText(t(u"system.warning_unsaved"_s));
    QPushButton* confirm =
        box.addButton(t(logoff ? u"system.logoff"_s : u"system.shutdown.confirm"_s), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(t(u"common.cancel"_s), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    let_buttons_fit_their_text(&box);
    apply_dark_title_bar_repeatedly(&box, MESSAGE_BOX_TITLE_BAR_DELAY_MS);
    box.exec();
    // Closing the box any other way counts as cancel.
    return box.clickedButton() == confirm;
}

bool run_clear_confirmation(QWidget* parent) {
    QMessageBox box(parent);
    box.setObjectName(u"clearConfirmationBox"_s);
    box.setIcon(QMessageBox::Question);
    box.setStyleSheet(styles::dialog());
    box.setWindowTitle(t(u"button.clear.title"_s));
    box.setText(t(u"button.clear.question"_s));
    box.setInformativeText(t(u"button.clear.help"_s));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    let_buttons_fit_their_text(&box);
    apply_dark_title_bar_repeatedly(&box, MESSAGE_BOX_TITLE_BAR_DELAY_MS);
    return box.exec() == QMessageBox::Yes;
}

void run_invalid_icon_box(QWidget* parent, const QString& message) {
    QMessageBox box(parent);
    box.setObjectName(u"invalidIconBox"_s);
    box.setIcon(QMessageBox::Warning);
    box.setStyleSheet(styles::dialog());
    box.setWindowTitle(t(u"button.icon.invalid"_s));
    box.setText(message);
    box.setStandardButtons(QMessageBox::Ok);
    let_buttons_fit_their_text(&box);
    apply_dark_title_bar_repeatedly(&box, MESSAGE_BOX_TITLE_BAR_DELAY_MS);
    box.exec();
}

// The box a dropped item that cannot be used gets, with the reason below its text.
void run_unusable_item_box(QWidget* parent, const QString& reason) {
    QMessageBox box(parent);
    box.setObjectName(u"unusableItemBox"_s);
    box.setIcon(QMessageBox::Warning);
    box.setStyleSheet(styles::dialog());
    box.setWindowTitle(u"Item não compatível"_s);
    box.setText(u"Não foi possível identificar este item como aplicativo, arquivo ou pasta compatível."_s);
    box.setInformativeText(reason);
    QPushButton* understood = box.addButton(u"Entendi"_s, QMessageBox::AcceptRole);
    box.setDefaultButton(understood);
    box.setEscapeButton(understood);
    let_buttons_fit_their_text(&box);
    apply_dark_title_bar_repeatedly(&box, MESSAGE_BOX_TITLE_BAR_DELAY_MS);
    box.exec();
}

}  // namespace

void configure_file_dialog(QFileDialog& dialog, const FileChoiceRequest& request) {
    if (request.folders_only) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (!request.program_filters.isEmpty() || !request.executable_filters.isEmpty()) {
            // "(*)" would only confuse next to a name that says what is listed.
            dialog.setOption(QFileDialog::HideNameFilterDetails, true);
        }
        dialog.setNameFilters(request.name_filters);
        if (!request.selected_filter.isEmpty()) dialog.selectNameFilter(request.selected_filter);
        install_program_file_filter(dialog, request.program_filters, request.executable_filters);
    }
    if (!request.accept_label.isEmpty()) dialog.setLabelText(QFileDialog::Accept, request.accept_label);
    if (!request.file_name_label.isEmpty())
        dialog.setLabelText(QFileDialog::FileName, request.file_name_label);
    if (!request.sidebar.isEmpty()) dialog.setSidebarUrls(request.sidebar);
}

ConfigPrompts default_config_prompts() {
    ConfigPrompts prompts;
    prompts.choose_path = run_file_dialog;
    prompts.ask_url = run_url_dialog;
    prompts.ask_insert_text = run_insert_text_dialog;
    prompts.ask_system_action = run_system_action_dialog;
    prompts.ask_installed_app = run_installed_apps_dialog;
    prompts.try_insert_text = run_insert_text_test;
    prompts.confirm_system_action = run_system_confirmation;
    prompts.confirm_clear = run_clear_confirmation;
    prompts.show_invalid_icon = run_invalid_icon_box;
    prompts.show_unusable_item = run_unusable_item_box;
    return prompts;
}

ConfigPrompts with_default_prompts(ConfigPrompts prompts) {
    const ConfigPrompts defaults = default_config_prompts();
    if (!prompts.choose_path) prompts.choose_path = defaults.choose_path;
    if (!prompts.ask_url) prompts.ask_url = defaults.ask_url;
    if (!prompts.ask_insert_text) prompts.ask_insert_text = defaults.ask_insert_text;
    if (!prompts.ask_system_action) prompts.ask_system_action = defaults.ask_system_action;
    if (!prompts.ask_installed_app) prompts.ask_installed_app = defaults.ask_installed_app;
    if (!prompts.try_insert_text) prompts.try_insert_text = defaults.try_insert_text;
    if (!prompts.confirm_system_action) prompts.confirm_system_action = defaults.confirm_system_action;
    if (!prompts.confirm_clear) prompts.confirm_clear = defaults.confirm_clear;
    if (!prompts.show_invalid_icon) prompts.show_invalid_icon = defaults.show_invalid_icon;
    if (!prompts.show_unusable_item) prompts.show_unusable_item = defaults.show_unusable_item;
    return prompts;
}

// The order of the candidates is their priority. A path to a file does not count as a folder, and
// an empty list goes straight to the home folder.
QString first_existing_folder(const QStringList& candidates) {
    for (const QString& candidate : candidates) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir()) return candidate;
    }
    return QDir::homePath();
}

}  // namespace nuvero::ui
