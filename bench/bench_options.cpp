#include "bench_options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <vector>

namespace nuvero::bench {

namespace {

struct CountOption {
    QCommandLineOption option;
    int* target;
    int minimum;
};

}  // namespace

ParsedOptions parse_bench_options(const QStringList& arguments, const QString& default_studio) {
    BenchOptions options;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Measures the phone link against a store filled to its limits (20 panels x 24 buttons x 12 "
        "actions):\n"
        "ping, press and sync latencies, a broadcast to many phones, lost or duplicated replies under load,\n"
        "and the Studio's resident memory. Presses run through the real executor with a recording "
        "keyboard."));
    parser.addHelpOption();

    const auto count = [](const char* name, const char* description, int* target, int minimum) {
        return CountOption{QCommandLineOption(QString::fromLatin1(name),
                                              QString::fromLatin1(description) +
                                                  QStringLiteral(" (default %1).").arg(*target),
                                              QStringLiteral("n")),
                           target, minimum};
    };
    std::vector<CountOption> counts = {
        count("ping-samples", "WebSocket pings timed", &options.ping_samples, 1),
        count("press-samples", "Presses timed one at a time", &options.press_samples, 1),
        count("sync-samples", "request_sync round trips timed", &options.sync_samples, 1),
        count("phones", "Phones connected for the broadcast and the press load", &options.phones, 1),
        count("broadcast-rounds", "Broadcasts timed", &options.broadcast_rounds, 1),
        count("presses-per-phone", "Presses each phone sends under load", &options.presses_per_phone, 1),
        count("in-flight", "Presses a phone keeps unanswered under load", &options.presses_in_flight, 1),
        count("hostile-seconds",
              "Seconds the phones press beside hostile clients, and the Studio executable is attacked",
              &options.hostile_seconds, 1),
    };
    for (const CountOption& entry : counts) parser.addOption(entry.option);
    const QCommandLineOption studio(
        QStringLiteral("studio"),
        QStringLiteral("The nuvero-studio executable whose memory is measured (default: %1).")
            .arg(default_studio.isEmpty() ? QStringLiteral("none built") : default_studio),
        QStringLiteral("path"));
    const QCommandLineOption skip_studio(
        QStringLiteral("skip-studio"),
        QStringLiteral("Do not start the Studio; its memory is not measured."));
    const QCommandLineOption skip_hostile(
        QStringLiteral("skip-hostile"),
        QStringLiteral(
            "Leave out the hostile clients (idle flood, ping flood, slow reader, slow icon requests)."));
    parser.addOption(studio);
    parser.addOption(skip_studio);
    parser.addOption(skip_hostile);

    ParsedOptions parsed;
    if (!parser.parse(arguments)) {
        parsed.message = parser.errorText() + u'\n' + parser.helpText();
        parsed.is_error = true;
        return parsed;
    }
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        parsed.message = parser.helpText();
        return parsed;
    }
    for (const CountOption& entry : counts) {
        if (!parser.isSet(entry.option)) continue;
        bool ok = false;
        const int value = parser.value(entry.option).toInt(&ok);
        if (!ok || value < entry.minimum) {
            parsed.message = QStringLiteral("--%1 needs a whole number of at least %2\n")
                                 .arg(entry.option.names().constFirst())
                                 .arg(entry.minimum);
            parsed.is_error = true;
            return parsed;
        }
        *entry.target = value;
    }
    options.skip_studio = parser.isSet(skip_studio);
    options.skip_hostile = parser.isSet(skip_hostile);
    options.studio_executable = parser.isSet(studio) ? parser.value(studio) : default_studio;
    parsed.options = options;
    return parsed;
}

}  // namespace nuvero::bench
