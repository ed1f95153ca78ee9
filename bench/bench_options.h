#pragma once
// Command-line options of nuvero-link-bench: how many samples, phones and presses, and where the Studio
// executable is.

#include <QString>
#include <QStringList>

#include <optional>

namespace nuvero::bench {

struct BenchOptions {
    int ping_samples = 300;
    int press_samples = 300;
    int sync_samples = 200;
    int phones = 50;
    int broadcast_rounds = 5;
    int presses_per_phone = 200;
    int presses_in_flight = 4;
    QString studio_executable;  // empty: the Studio is not measured
    bool skip_studio = false;
    // The hostile crowd beside the phones (in-process) and against the Studio executable for this long.
    bool skip_hostile = false;
    int hostile_seconds = 5;
};

struct ParsedOptions {
    std::optional<BenchOptions> options;  // nothing: print `message` and stop
    QString message;
    bool is_error = false;
};

// `arguments` includes the program name. `default_studio` is the Studio built next to the bench, or empty.
ParsedOptions parse_bench_options(const QStringList& arguments, const QString& default_studio);

}  // namespace nuvero::bench
