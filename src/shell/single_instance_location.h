#pragma once
// Where the instance lock and the activation socket live: one private folder per user.
//
// NUVERO_STUDIO_RUNTIME_DIR, when set, names the folder (tests use it so they never meet a real Studio);
// otherwise $XDG_RUNTIME_DIR (private to the user by definition); without it a 0700 folder
// "nuvero-studio-<uid>" under the temporary folder.

#include <QString>

namespace nuvero::shell {

inline constexpr char RUNTIME_FOLDER_ENV_VAR[] = "NUVERO_STUDIO_RUNTIME_DIR";
inline const QString LOCK_FILE_NAME = QStringLiteral("NuveroStudio.SingleInstance.lock");
inline const QString SERVER_NAME = QStringLiteral("NuveroStudio.SingleInstance.Activation");

struct SingleInstancePaths {
    QString folder;

    QString lock_file() const;
    // A full socket path, so the name is per user (a bare name would land in the shared temporary folder).
    QString server_name() const;
};

// Picks the folder from explicit values (any of them may be empty) and prepares it. The override and the
// fallback are created 0700 when missing; an existing fallback must be a real folder owned by this user
// (looser permissions are tightened). Throws SingleInstanceError when no usable folder results.
QString choose_single_instance_folder(const QString& override_folder, const QString& runtime_folder,
                                      const QString& temporary_base);

// The folder for this process's environment (see above).
QString single_instance_folder();

// Creates the folder 0700 when missing; refuses a symbolic link, something that is not a folder, or a
// folder of another user; tightens the permissions of our own folder to 0700.
void prepare_private_folder(const QString& path);

}  // namespace nuvero::shell
