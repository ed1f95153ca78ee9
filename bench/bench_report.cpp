#include "bench_report.h"

#include "filled_store.h"

#include <QStringList>
#include <QSysInfo>
#include <QThread>
#include <QtGlobal>

#include <chrono>

#ifndef NUVERO_BENCH_BUILD_TYPE
// Stands in when the build defines no type. Any replacement must be a string literal too, since
// QStringLiteral is applied to it.
#define NUVERO_BENCH_BUILD_TYPE "unknown"
#endif

namespace nuvero::bench {

namespace {

using namespace std::chrono_literals;

// Applies to the medians: with a ping p50 of 0.100 ms, the "executed" p50 may reach 0.200 ms.
constexpr double MAX_EXECUTED_TO_PING_RATIO = 2.0;
constexpr Duration MAX_FULL_SYNC = 20ms;
// Decimal megabytes.
constexpr qint64 MAX_STUDIO_RSS_BYTES = 60'000'000;

QString ms(Duration duration) {
    return QString::asprintf("%8.3f ms", to_ms(duration));
}

QString missing_note(const Measured& measured) {
    return measured.missing > 0 ? QStringLiteral(", %1 MISSING").arg(measured.missing) : QString();
}

QString percentiles(const QString& label, const Measured& measured) {
    return QStringLiteral("  %1 p50 %2   p99 %3   max %4   (%5 samples%6)")
        .arg(label.leftJustified(40), ms(measured.samples.percentile(50)),
             ms(measured.samples.percentile(99)), ms(measured.samples.max()))
        .arg(measured.samples.count())
        .arg(missing_note(measured));
}

// Takes KiB and shows both units, because the goal is set in decimal megabytes: 50000 KiB prints
// as "51.2 MB (48.8 MiB)".
QString megabytes(qint64 kib) {
    return QString::asprintf("%.1f MB (%.1f MiB)", double(kib) * 1024.0 / 1e6, double(kib) / 1024.0);
}

QString goal(bool pass, const QString& text) {
    return (pass ? QStringLiteral("  PASS  ") : QStringLiteral("  FAIL  ")) + text;
}

QString statuses(const QMap<QString, qint64>& counts) {
    QStringList parts;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        parts << QStringLiteral("%1 %2")
                     .arg(it.key().isEmpty() ? QStringLiteral("(none)") : it.key())
                     .arg(it.value());
    }
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", "));
}

QString seconds(Duration duration) {
    return QString::number(std::chrono::duration<double>(duration).count(), 'f', 1);
}

QStringList hostile_lines(const HostileFigures& hostile) {
    return {
        QStringLiteral(
            "    idle flood: %1 connections opened from 4 addresses, %2 dropped by the Studio to make room")
            .arg(hostile.idle_opened)
            .arg(hostile.idle_dropped),
        QStringLiteral("    ping flood: %1 pings (%2 MB) never read, flooders cut off %3 times")
            .arg(hostile.ping_frames_sent)
            .arg(double(hostile.ping_bytes_sent) / 1e6, 0, 'f', 1)
            .arg(hostile.ping_flooders_cut_off),
        QStringLiteral(
            "    slow reader (a paired phone): %1 full syncs asked for, %2 kB read, cut off %3 times")
            .arg(hostile.slow_reader_requests)
            .arg(hostile.slow_reader_bytes_read / 1000)
            .arg(hostile.slow_reader_cut_off),
        QStringLiteral("    slow icon requests: %1 connections trickling heads; icon server answered %2 of "
                       "%3 probes (slowest %4)")
            .arg(hostile.icon_tricklers_opened)
            .arg(hostile.icon_probes_answered)
            .arg(hostile.icon_probes)
            .arg(ms(hostile.icon_probe_slowest).trimmed()),
    };
}

QString delivery_line(const QString& type, const DeliveryCount& count) {
    return QStringLiteral("    \"%1\": %2 received, %3 lost, %4 duplicated")
        .arg(type)
        .arg(count.received)
        .arg(count.lost)
        .arg(count.duplicated);
}

}  // namespace

QString format_report(const BenchResults& results) {
    const BenchOptions& options = results.options;
    QStringList lines;
#ifdef __OPTIMIZE__
    const QString optimised = QStringLiteral("optimised");
#else
    const QString optimised = QStringLiteral("NOT optimised: figures are not representative");
#endif
    lines << QStringLiteral("nuvero-link-bench: %1 build (%2), Qt %3, %4, %5 CPUs")
                 .arg(QStringLiteral(NUVERO_BENCH_BUILD_TYPE), optimised, QString::fromLatin1(qVersion()),
                      QSysInfo::prettyProductName())
                 .arg(QThread::idealThreadCount());
    lines << QStringLiteral(
                 "Store: %1 panels x %2 buttons x %3 actions (%4 buttons), filled in %5 s; full sync message "
                 "%6 bytes")
                 .arg(STORE_PANELS)
                 .arg(STORE_BUTTONS_PER_PANEL)
                 .arg(STORE_ACTIONS_PER_BUTTON)
                 .arg(results.buttons)
                 .arg(std::chrono::duration<double>(results.store_fill_time).count(), 0, 'f', 2)
                 .arg(results.sync_bytes);
    lines << QString();
    lines << QStringLiteral(
        "Latency over loopback (phones on their own thread; one request at a time, one phone connected)");
    lines << percentiles(QStringLiteral("WebSocket ping -> pong"), results.ping);
    lines << percentiles(QStringLiteral("press -> \"executed\""), results.press.executed);
    lines << percentiles(QStringLiteral("press -> \"execution_result\" (12 actions)"), results.press.result);
    lines << percentiles(QStringLiteral("request_sync -> sync (full store)"), results.request_sync);
    lines << QString();
    lines << QStringLiteral("Broadcast to %1 connected phones").arg(results.broadcast_phones);
    lines << percentiles(QStringLiteral("broadcast_sync() -> last phone has it"), results.broadcast);
    lines << QString();

    const PressDelivery& delivery = results.delivery;
    lines << QStringLiteral("Load: %1 phones x %2 presses, up to %3 unanswered per phone")
                 .arg(options.phones)
                 .arg(options.presses_per_phone)
                 .arg(options.presses_in_flight);
    lines << QStringLiteral("    %1 of %2 presses sent in %3 s (%4 presses/s)%5")
                 .arg(delivery.presses)
                 .arg(delivery.planned)
                 .arg(std::chrono::duration<double>(delivery.elapsed).count(), 0, 'f', 2)
                 .arg(double(delivery.presses) /
                          std::max(std::chrono::duration<double>(delivery.elapsed).count(), 1e-9),
                      0, 'f', 0)
                 .arg(delivery.stalled ? QStringLiteral(", STALLED (replies stopped coming)") : QString());
    lines << delivery_line(QStringLiteral("executed"), delivery.executed);
    lines << delivery_line(QStringLiteral("execution_result"), delivery.results);
    lines << QStringLiteral("    result statuses: %1; results ahead of their \"executed\": %2")
                 .arg(statuses(delivery.result_statuses))
                 .arg(delivery.result_before_executed);
    lines << QStringLiteral(
                 "    texts typed on the recording keyboard: %1 of %2 expected (the actions really ran)")
                 .arg(results.typed_texts_recorded)
                 .arg(results.typed_texts_expected);
    lines << QString();

    if (results.hostile) {
        const HostileRun& run = *results.hostile;
        const HostileFigures& hostile = run.hostile;
        lines << QStringLiteral("Load beside hostile clients (in-process link and icon server, %1 s)")
                     .arg(seconds(hostile.ran_for));
        lines << QStringLiteral("    %1 of %2 presses sent in %3 s (rounds of %4 phones x %5 presses)%6")
                     .arg(run.delivery.presses)
                     .arg(run.delivery.planned)
                     .arg(seconds(run.delivery.elapsed))
                     .arg(options.phones)
                     .arg(options.presses_per_phone)
                     .arg(run.delivery.stalled ? QStringLiteral(", STALLED (replies stopped coming)")
                                               : QString());
        lines << delivery_line(QStringLiteral("executed"), run.delivery.executed);
        lines << delivery_line(QStringLiteral("execution_result"), run.delivery.results);
        lines << hostile_lines(hostile);
        lines << QStringLiteral("    connections cut off for not reading (send queue over 1 MiB): %1")
                     .arg(run.send_queue_aborts);
        lines << QStringLiteral(
                     "    bench process (link, phones and crowd) VmRSS %1 at the start, at most %2")
                     .arg(megabytes(hostile.rss_start_kib), megabytes(hostile.rss_max_kib));
        lines << QString();
    }

    if (results.studio) {
        const StudioMemory& studio = *results.studio;
        lines << QStringLiteral("Studio executable with that store (offscreen, one phone synced)");
        lines << QStringLiteral("    resident memory VmRSS %1, peak VmHWM %2")
                     .arg(megabytes(studio.rss_kib), megabytes(studio.peak_rss_kib));
        lines << QStringLiteral("    start -> first sync on the phone %1 s; after SIGTERM: %2")
                     .arg(std::chrono::duration<double>(studio.ready_after).count(), 0, 'f', 2)
                     .arg(studio.exited_normally ? QStringLiteral("exit code %1").arg(studio.exit_code)
                                                 : QStringLiteral("did not exit normally"));
        if (results.studio_attacked) {
            const StudioUnderAttack& attack = *results.studio_attacked;
            lines << QStringLiteral(
                         "    under hostile clients for %1 s: its phone asked for %2 full syncs and got %3")
                         .arg(seconds(attack.hostile.ran_for))
                         .arg(attack.syncs_asked)
                         .arg(attack.syncs_received);
            lines << hostile_lines(attack.hostile);
            lines << QStringLiteral("    VmRSS at most %1 under attack, %2 after; peak VmHWM %3")
                         .arg(megabytes(attack.hostile.rss_max_kib), megabytes(attack.rss_after_kib),
                              megabytes(attack.peak_rss_kib));
        }
    } else {
        lines << QStringLiteral("Studio executable: not measured (--skip-studio)");
    }
    lines << QString();

    lines << QStringLiteral("Goals");
    const Duration ping_p50 = results.ping.samples.percentile(50);
    const Duration executed_p50 = results.press.executed.samples.percentile(50);
    const Duration allowed = std::chrono::duration_cast<Duration>(ping_p50 * MAX_EXECUTED_TO_PING_RATIO);
    lines << goal(
        executed_p50 <= allowed && results.press.executed.missing == 0 && results.ping.missing == 0,
        QStringLiteral("\"executed\" p50 within 2x ping round trip p50: %1 vs %2 allowed (ratio %3)")
            .arg(ms(executed_p50).trimmed(), ms(allowed).trimmed())
            .arg(to_ms(executed_p50) / std::max(to_ms(ping_p50), 1e-9), 0, 'f', 2));
    const Duration sync_p50 = results.request_sync.samples.percentile(50);
    lines << goal(
        sync_p50 < MAX_FULL_SYNC && results.request_sync.missing == 0,
        QStringLiteral("full sync (request_sync -> sync) p50 under 20 ms: %1 (p99 %2)")
            .arg(ms(sync_p50).trimmed(), ms(results.request_sync.samples.percentile(99)).trimmed()));
    const qint64 lost = delivery.executed.lost + delivery.results.lost + results.press.executed.missing +
                        results.press.result.missing;
    const qint64 duplicated = delivery.executed.duplicated + delivery.results.duplicated;
    lines << goal(
        lost == 0 && duplicated == 0 && !delivery.stalled && delivery.presses == delivery.planned,
        QStringLiteral(
            "every press got exactly one \"executed\" and one \"execution_result\": %1 lost, %2 duplicated")
            .arg(lost)
            .arg(duplicated));
    if (results.hostile) {
        const PressDelivery& beside = results.hostile->delivery;
        const qint64 lost_beside = beside.executed.lost + beside.results.lost;
        const qint64 duplicated_beside = beside.executed.duplicated + beside.results.duplicated;
        lines << goal(
            lost_beside == 0 && duplicated_beside == 0 && !beside.stalled && beside.presses == beside.planned,
            QStringLiteral("beside hostile clients, every press got exactly one \"executed\" and one "
                           "\"execution_result\": %1 lost, %2 duplicated")
                .arg(lost_beside)
                .arg(duplicated_beside));
        const HostileFigures& hostile = results.hostile->hostile;
        lines << goal(hostile.icon_probes > 0 && hostile.icon_probes_answered == hostile.icon_probes,
                      QStringLiteral("beside slow clients, the icon server answered every probe: %1 of %2")
                          .arg(hostile.icon_probes_answered)
                          .arg(hostile.icon_probes));
    } else {
        lines << QStringLiteral("  SKIP  presses and icons beside hostile clients (--skip-hostile)");
    }
    if (results.studio_attacked) {
        const StudioUnderAttack& attack = *results.studio_attacked;
        const qint64 highest = std::max(attack.hostile.rss_max_kib, attack.rss_after_kib);
        lines << goal(
            highest * 1024 < MAX_STUDIO_RSS_BYTES && attack.syncs_received >= attack.syncs_asked,
            QStringLiteral("Studio under hostile clients: resident memory under 60 MB (at most %1) and its "
                           "phone served (%2 of %3 syncs)")
                .arg(megabytes(highest))
                .arg(attack.syncs_received)
                .arg(attack.syncs_asked));
    }
    if (results.studio) {
        lines << goal(
            results.studio->rss_kib * 1024 < MAX_STUDIO_RSS_BYTES,
            QStringLiteral("Studio resident memory under 60 MB: %1").arg(megabytes(results.studio->rss_kib)));
    } else {
        lines << QStringLiteral("  SKIP  Studio resident memory under 60 MB (not measured)");
    }
    lines << QString();
    lines << QStringLiteral("Total run time %1 s; %2 diagnostic lines of the link kept off this report")
                 .arg(std::chrono::duration<double>(results.total_time).count(), 0, 'f', 1)
                 .arg(results.link_log_lines);
    return lines.join(u'\n') + u'\n';
}

}  // namespace nuvero::bench
