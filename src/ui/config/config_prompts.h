#pragma once
// Every question the button configuration dialog asks the user, behind one replaceable set of functions.
// The defaults open the real modal dialogs; tests give scripted answers so nothing ever blocks.

#include "programs/installed_apps.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace nuvero::ui {

// How a file or folder chooser is set up.
struct FileChoiceRequest {
    QString title;
    QString start_folder;
    QStringList name_filters;  // in order; empty for folders
    QString selected_filter;
    bool folders_only = false;  // directory mode, showing folders only
    QString accept_label;
    QString file_name_label;  // empty: the toolkit's own
    QList<QUrl> sidebar;
    // Name filters whose pattern cannot say it: under these only executable files and application desktop
    // entries (program_filters) or executable files alone (executable_filters) are listed. Their patterns
    // are then left out of the filter names shown.
    QStringList program_filters;
    QStringList executable_filters;
};

struct ConfigPrompts {
    // The chosen path, or nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const FileChoiceRequest& request)> choose_path;
    // The accepted text as entered, or nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent)> ask_url;
    std::function<std::optional<QString>(QWidget* parent)> ask_insert_text;
    // "lock", "logoff" or "shutdown", or nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent)> ask_system_action;
    // The installed app picked in the installed apps window, or nothing when cancelled.
    std::function<std::optional<programs::InstalledApp>(QWidget* parent)> ask_installed_app;
    // The try-out of a text insertion; returns when the user closes it.
    std::function<void(QWidget* parent, const QString& text)> try_insert_text;
    // Whether the user confirms running a sign-out ("logoff") or shutdown ("shutdown").
    std::function<bool(QWidget* parent, const QString& system_action)> confirm_system_action;
    // Whether the user confirms clearing the button.
    std::function<bool(QWidget* parent)> confirm_clear;
    // Shows why a picture cannot become the button's icon.
    std::function<void(QWidget* parent, const QString& message)> show_invalid_icon;
    // Shows that a chosen file, folder or shortcut cannot be used on a button, and why (a fixed
    // Portuguese reason such as "Caminho inexistente").
    std::function<void(QWidget* parent, const QString& reason)> show_unusable_item;
};

// Sets a file dialog up as `request` asks (mode, filters, labels, side bar).
void configure_file_dialog(QFileDialog& dialog, const FileChoiceRequest& request);

// The real modal dialogs.
ConfigPrompts default_config_prompts();

// Each prompt that `prompts` leaves empty takes its default.
ConfigPrompts with_default_prompts(ConfigPrompts prompts);

// The folder a chooser starts in: the first that exists of `candidates`, else the home folder.
QString first_existing_folder(const QStringList& candidates);

}  // namespace nuvero::ui
