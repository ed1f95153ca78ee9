/*
 * Configures a QProcess and detaches it, so the local object can be destroyed on return while the
 * program keeps running.
 */
#include "platform/linux/detached_process.h"

#include <QProcess>

namespace nuvero::platform {

using namespace Qt::StringLiterals;

LaunchOutcome start_detached_process(const QString& program, const QStringList& arguments,
                                     const QString& working_dir) {
    // Refused up front, as there would be no program name to show in the error below.
    if (program.isEmpty()) return LaunchOutcome::failure(u"Nenhum programa informado"_s);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!working_dir.isEmpty()) process.setWorkingDirectory(working_dir);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Only a failure to start is reported; the program's later exit code is not.
    if (!process.startDetached()) return LaunchOutcome::failure(program + u": "_s + process.errorString());
    return LaunchOutcome::success();
}

}  // namespace nuvero::platform
