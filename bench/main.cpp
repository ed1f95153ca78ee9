// nuvero-link-bench: measures the phone link with a store filled to its limits. A measurement, not a
// test: it exits with 0 whether or not the goals are met, and with non-zero only when it cannot run.

#include "bench_error.h"
#include "bench_options.h"
#include "bench_report.h"
#include "bench_run.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

#ifndef NUVERO_STUDIO_EXECUTABLE
#define NUVERO_STUDIO_EXECUTABLE ""
#endif

using namespace nuvero::bench;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nuvero-link-bench"));

    const ParsedOptions parsed =
        parse_bench_options(QCoreApplication::arguments(), QString::fromUtf8(NUVERO_STUDIO_EXECUTABLE));
    if (!parsed.options) {
        std::fputs(qPrintable(parsed.message), parsed.is_error ? stderr : stdout);
        return parsed.is_error ? 2 : 0;
    }

    // The phones get a thread of their own, apart from the phone link's thread they measure.
    std::optional<BenchResults> results;
    QString failure;
    std::unique_ptr<QThread> phones(QThread::create([&]() {
        try {
            results = run_bench(*parsed.options);
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        } catch (...) {
            failure = QStringLiteral("unknown error");
        }
    }));
    phones->setObjectName(QStringLiteral("bench-phones"));
    phones->start();
    phones->wait();

    if (!results) {
        std::fputs(qPrintable(QStringLiteral("nuvero-link-bench: cannot run: ") + failure + u'\n'), stderr);
        return 1;
    }
    std::fputs(qPrintable(format_report(*results)), stdout);
    return 0;
}
