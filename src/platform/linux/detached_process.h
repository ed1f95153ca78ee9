#pragma once
// Starting a program that lives on after the Studio: never through a shell, and with its standard streams on
// the null device, so it cannot write into the Studio's captured output (nor block on it).

#include "platform/process_launcher.h"

#include <QString>
#include <QStringList>

namespace nuvero::platform {

// Each element of `arguments` reaches the program as one argument. An empty `working_dir` keeps the
// Studio's. Failed with the program and the system's reason when it could not be started.
LaunchOutcome start_detached_process(const QString& program, const QStringList& arguments,
                                     const QString& working_dir);

}  // namespace nuvero::platform
