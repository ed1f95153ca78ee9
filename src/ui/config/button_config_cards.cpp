// The action cards of the button configuration dialog: each asks for one kind of action and stores it.

#include "model/action_builders.h"
#include "shell/logging.h"
#include "store/button_configuration.h"
#include "ui/config/button_config_dialog.h"
#include "ui/config/drop_target.h"
#include "ui/i18n/translate.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace nuvero::ui {

namespace {

QString desktop_folder() {
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

// Keeps the order given and lists each folder once, so a start folder that is also the home folder
// does not appear twice.
QList<QUrl> sidebar_of(const QStringList& folders) {
    QList<QUrl> urls;
    for (const QString& folder : folders) {
        const QUrl url = QUrl::fromLocalFile(folder);
        // The empty test is needed because QDir treats an empty path as the current directory,
        // which would pass the exists test.
        if (!folder.isEmpty() && QDir(folder).exists() && !urls.contains(url)) urls.append(url);
    }
    return urls;
}

bool is_blank(const std::optional<QString>& text) {
    return !text || text->trimmed().isEmpty();
}

}  // namespace

void ButtonConfigDialog::choose_program() {
    FileChoiceRequest request;
    request.title = t(u"file_dialog.choose_program"_s);
    request.start_folder = first_existing_folder({desktop_folder()});
    request.name_filters = {t(u"file_dialog.shortcuts_programs"_s), t(u"file_dialog.shortcuts"_s),
                            t(u"file_dialog.programs"_s), t(u"file_dialog.all_files"_s)};
    request.selected_filter = request.name_filters.first();
    request.program_filters = {t(u"file_dialog.shortcuts_programs"_s)};
    request.executable_filters = {t(u"file_dialog.programs"_s)};
    request.accept_label = t(u"common.choose"_s);
    request.file_name_label = t(u"file_dialog.program_or_shortcut"_s);
    request.sidebar = sidebar_of({request.start_folder, QDir::homePath()});
    store_chosen_path(services_.prompts.choose_path(this, request));
}

void ButtonConfigDialog::choose_folder() {
    FileChoiceRequest request;
    request.title = t(u"file_dialog.choose_folder"_s);
    request.start_folder = QDir::rootPath();
    request.folders_only = true;
    request.accept_label = t(u"common.choose"_s);
    request.sidebar = sidebar_of({QDir::rootPath(), desktop_folder(), QDir::homePath()});
    const std::optional<QString> chosen = services_.prompts.choose_path(this, request);
    // Only a real choice is converted to the platform's separators; an absent one stays absent, so
    // that store_chosen_path still sees that nothing was chosen.
    store_chosen_path(chosen ? std::optional(QDir::toNativeSeparators(*chosen)) : std::nullopt);
}

void ButtonConfigDialog::choose_file() {
    FileChoiceRequest request;
    request.title = t(u"file_dialog.choose_file"_s);
    request.start_folder =
        first_existing_folder({QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)});
    request.name_filters = {t(u"file_dialog.all_files"_s), t(u"file_dialog.documents"_s),
                            t(u"file_dialog.image_files"_s)};
    request.selected_filter = request.name_filters.first();
    request.accept_label = t(u"common.choose"_s);
    request.file_name_label = t(u"button.detail.file"_s);
    request.sidebar = sidebar_of({request.start_folder, desktop_folder(), QDir::homePath()});
    store_chosen_path(services_.prompts.choose_path(this, request));
}

void ButtonConfigDialog::store_chosen_path(const std::optional<QString>& path) {
    if (!path || path->isEmpty()) return;
    const DropTarget target = programs::interpret_path(*path);
    if (target.kind == DROP_KIND_UNSUPPORTED) {
        shell::print_line(u"[BUTTON_CONFIG] UNSUPPORTED_ITEM="_s + target.reason);
        // The user chose it on purpose: silence would read as the dialog being broken.
        services_.prompts.show_unusable_item(this, target.reason);
        return;
    }
    std::optional<model::Action> link;
    QString refusal;
    if (!store_change(
            [&] { link = configure_button_from_drop_target(*services_.pictures, button_id_, target); },
            &refusal)) {
        services_.prompts.show_unusable_item(this, refusal);
        return;
    }
    if (link) services_.fetch_favicon(button_id_, link->value.value_or(QString()), saved_notifier());
    finish_saved();
}

void ButtonConfigDialog::choose_installed_app() {
    const std::optional<programs::InstalledApp> app = services_.prompts.ask_installed_app(this);
    if (!app) return;
    const bool stored = store_change([&] {
        store::configure_button_open_program_target(*services_.pictures, button_id_, app->action_target(),
                                                    app->display_name, app->icon_source);
    });
    if (stored) finish_saved();
}

void ButtonConfigDialog::enter_url() {
    const std::optional<QString> text = services_.prompts.ask_url(this);
    if (is_blank(text)) return;
    QString address;
    // The address is built inside the callback, so an exception from the builder passes through
    // store_change just as one from the store does. The outer variable keeps the built form, and
    // the same text is stored and used for the favicon.
    const bool stored = store_change([&] {
        address = model::build_open_url_action(*text).value.value_or(QString());
        store::configure_button_open_url(*services_.pictures, button_id_, address);
    });
    if (!stored) return;
    // Reached only after a successful store, so a refused address starts no fetch.
    services_.fetch_favicon(button_id_, address, saved_notifier());
    finish_saved();
}

void ButtonConfigDialog::enter_text() {
    const std::optional<QString> text = services_.prompts.ask_insert_text(this);
    if (is_blank(text)) return;
    const bool stored = store_change([&] {
        model::build_insert_text_action(*text);  // refuses an over-long text before anything changes
        // The text is stored as typed, including outer spaces; the builder's result above is
        // discarded and the call serves only as a check.
        store::configure_button_insert_text(*services_.pictures, button_id_, *text);
    });
    if (stored) finish_saved();
}

void ButtonConfigDialog::choose_system_action() {
    const std::optional<QString> choice = services_.prompts.ask_system_action(this);
    // Only an absent choice stops here; the builder below judges the content of a present one.
    if (!choice) return;
    const bool stored = store_change([&] {
        // The value stored is the one in the built action, not the raw choice from the prompt.
        const QString value = model::build_system_action(*choice).value.value_or(QString());
        store::configure_button_system_action(*services_.pictures, button_id_, value);
    });
    if (stored) finish_saved();
}

}  // namespace nuvero::ui
