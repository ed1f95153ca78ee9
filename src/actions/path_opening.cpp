/*
 * Checks a stored path on disk and hands it to the opening function the caller supplies, turning
 * every way out into a result record. Unusable paths return invalid and are not logged. A missing
 * opener, a refused opening and an exception share one lambda, which logs the error and returns
 * failed.
 */
#include "actions/path_opening.h"

#include "actions/result.h"
#include "shell/logging.h"

#include <QFileInfo>

#include <exception>

namespace nuvero::actions {

using namespace Qt::StringLiterals;

shell::OrderedJson open_path(const QString& value, platform::Opener* opener, const PathOpening& how) {
    const auto fail = [&how](const QString& error) {
        shell::print_error_line(how.error_message + u": "_s + error);
        return failed(how.error_message, error);
    };
    try {
        if (value.trimmed().isEmpty()) return invalid(how.empty_message);
        // Only the blank test trims; surrounding blanks stay in the path, since they can belong to
        // a file name.
        const QFileInfo info(value);
        if (how.folder ? !info.isDir() : !info.isFile()) return invalid(how.not_found_message);
        if (!opener) return fail(u"nenhum programa para abrir configurado"_s);
        // Absolute, so the opener never reads the path as one of its options.
        const platform::OpenOutcome outcome = how.open(*opener, info.absoluteFilePath());
        if (!outcome.opened) return fail(outcome.error);
        return success(how.opened_message);
    } catch (const std::exception& error) {
        return fail(QString::fromUtf8(error.what()));
    } catch (...) {
        return fail(u"erro desconhecido"_s);
    }
}

}  // namespace nuvero::actions
