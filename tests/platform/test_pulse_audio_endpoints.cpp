// The PulseAudio backend against a real, private PulseAudio server with two null sinks, read back with
// pactl as a user would.

#include "platform/linux/pulse_audio_endpoints.h"
#include "pulse_test_server.h"

#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using nuvero::platform::AudioEndpoint;
using nuvero::platform::PulseAudioEndpoints;
using nuvero::testing::PulseTestServer;

namespace {

// Checks PulseAudioEndpoints from both sides: changes made through the backend are read back with
// pactl, and states set with pactl are read through the backend. init() starts a server with both
// sinks before each test and cleanup() drops it, so a default, volume or mute set by one test does
// not reach the next. The helpers turn pactl's tab-separated listings into sink names, so that
// tests compare names, not server indexes. The last two tests do without a working server: one
// stops it first, the other talks to a silent socket.
const QString SPEAKERS = u"nuvero_speakers"_s;
const QString HEADSET = u"nuvero_headset"_s;
// Raw descriptions: the backend hands them over as the server has them.
const QString SPEAKERS_NAME = u"Alto-falantes  internos"_s;
const QString HEADSET_NAME = u"Saída USB — Fone"_s;

QString default_sink() {
    return PulseTestServer::pactl({u"get-default-sink"_s});
}

// The sink each playing stream is on, by the sinks' names.
QStringList stream_sinks() {
    QHash<QString, QString> sink_names;
    for (const QString& line :
         PulseTestServer::pactl({u"list"_s, u"short"_s, u"sinks"_s}).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList columns = line.split(u'\t');
        if (columns.size() > 1) sink_names.insert(columns.at(0), columns.at(1));
    }
    QStringList sinks;
    for (const QString& line :
         PulseTestServer::pactl({u"list"_s, u"short"_s, u"sink-inputs"_s}).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList columns = line.split(u'\t');
        if (columns.size() > 1) sinks.append(sink_names.value(columns.at(1), columns.at(1)));
    }
    return sinks;
}

// The index of the stream listed first: the text before the first tab of the whole listing, or an
// empty string when nothing plays. It identifies a given player only while that player's stream is
// alone on the server.
QString first_stream() {
    return PulseTestServer::pactl({u"list"_s, u"short"_s, u"sink-inputs"_s}).section(u'\t', 0, 0);
}

}  // namespace

class TestPulseAudioEndpoints : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PulseTestServer> server_;
    QTemporaryDir home_;

private Q_SLOTS:
    void initTestCase() {
        qputenv("NUVERO_STUDIO_DATA_HOME", home_.path().toUtf8());
        if (const std::optional<QString> missing = PulseTestServer::missing_programs())
            QSKIP(qPrintable(*missing));
    }

    // A fresh server per test: each starts from speakers as the default at 100 %, unmuted.
    void init() {
        server_ = std::make_unique<PulseTestServer>();
        QString error;
        QVERIFY2(server_->start({{SPEAKERS, SPEAKERS_NAME}, {HEADSET, HEADSET_NAME}}, &error),
                 qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(server_->ready() || !server_->running(), 10000);
        QVERIFY2(server_->running(), qPrintable(server_->output()));
        QCOMPARE(default_sink(), SPEAKERS);
    }

    void cleanup() { server_.reset(); }

    void lists_outputs_with_their_descriptions() {
        PulseAudioEndpoints endpoints;
        const auto reply = endpoints.list_outputs();
        QVERIFY2(reply.ok(), qPrintable(reply.error));
        // The comparison covers order as well: the sinks are expected in the order they were given
        // to start().
        const QList<AudioEndpoint> expected{{SPEAKERS, SPEAKERS_NAME, true}, {HEADSET, HEADSET_NAME, false}};
        QCOMPARE(*reply.value, expected);
    }

    void switches_the_default_output() {
        PulseAudioEndpoints endpoints;
        const auto switched = endpoints.set_default_output(HEADSET);
        QVERIFY2(switched.ok(), qPrintable(switched.error));
        // Asked through pactl first, so that the backend's own answer below is not the only
        // evidence of the switch.
        QCOMPARE(default_sink(), HEADSET);
        const auto reported = endpoints.default_output();
        QVERIFY2(reported.ok(), qPrintable(reported.error));
        QCOMPARE(*reported.value, HEADSET);
        const auto listed = endpoints.list_outputs();
        QVERIFY(listed.ok());
        QCOMPARE(listed.value->at(1), (AudioEndpoint{HEADSET, HEADSET_NAME, true}));
        QVERIFY(!listed.value->at(0).is_default);
    }

    void an_unknown_output_is_refused_and_the_default_kept_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("unknown name") << u"nuvero_gone"_s;
        QTest::newRow("empty") << QString();
        // PulseAudio resolves this alias to a real sink by itself, so an id handed straight to the
        // server would be accepted. The backend has to compare the id with the listed names to
        // refuse it.
        QTest::newRow("the server's alias for its default") << u"@DEFAULT_SINK@"_s;
    }
    void an_unknown_output_is_refused_and_the_default_kept() {
        QFETCH(QString, id);
        PulseAudioEndpoints endpoints;
        const auto switched = endpoints.set_default_output(id);
        QVERIFY(!switched.ok());
        // The id is appended even when it is empty, so that row expects the message to end right
        // after the colon and space.
        QCOMPARE(switched.error, u"saida de audio nao encontrada: "_s + id);
        QCOMPARE(default_sink(), SPEAKERS);
    }

    void switching_moves_the_playing_streams() {
        // A stream that the user sent to the speakers by hand stays there when the default changes on
        // its own; switching through the Studio brings it along.
        QCOMPARE(PulseTestServer::pactl({u"set-default-sink"_s, HEADSET}), QString());
        QProcess player;
        // /dev/zero never ends, so the stream stays up, playing silence, until the player is
        // killed.
        player.start(u"pacat"_s, {u"--playback"_s, u"/dev/zero"_s});
        QVERIFY(player.waitForStarted());
        // Exactly one stream, on the headset, is expected; this wait also makes sure that
        // first_stream() below has something to find.
        QTRY_COMPARE_WITH_TIMEOUT(stream_sinks(), QStringList{HEADSET}, 10000);
        PulseTestServer::pactl({u"move-sink-input"_s, first_stream(), SPEAKERS});
        QTRY_COMPARE_WITH_TIMEOUT(stream_sinks(), QStringList{SPEAKERS}, 10000);

        PulseAudioEndpoints endpoints;
        // The headset is already the default here, so this call changes only where the stream
        // plays. A backend that returned early because the default was already right would leave
        // it on the speakers.
        const auto switched = endpoints.set_default_output(HEADSET);
        QVERIFY2(switched.ok(), qPrintable(switched.error));
        QCOMPARE(default_sink(), HEADSET);
        // Compared without a retry: the move must be complete by the time set_default_output()
        // returns.
        QCOMPARE(stream_sinks(), QStringList{HEADSET});

        player.kill();
        player.waitForFinished();
    }

    void sets_the_volume_of_the_default_output_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("shown");
        QTest::newRow("35 %") << 35 << 35;
        QTest::newRow("silent") << 0 << 0;
        QTest::newRow("full") << 100 << 100;
        // Out-of-range levels are not errors: the call succeeds with the nearest limit, so 150
        // reads back as 100, and -5 below as 0.
        QTest::newRow("above full is clamped") << 150 << 100;
        QTest::newRow("below silent is clamped") << -5 << 0;
    }
    void sets_the_volume_of_the_default_output() {
        QFETCH(int, level);
        QFETCH(int, shown);
        PulseAudioEndpoints endpoints;
        const auto set = endpoints.set_output_volume(level);
        QVERIFY2(set.ok(), qPrintable(set.error));
        // One entry per channel, left and right.
        QCOMPARE(PulseTestServer::volume_percents(), (QList<int>{shown, shown}));
        // The other device is left alone.
        QCOMPARE(PulseTestServer::volume_percents(HEADSET), (QList<int>{100, 100}));
        const auto read = endpoints.output_volume();
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(*read.value, shown);
    }

    void the_volume_follows_the_default_output() {
        PulseAudioEndpoints endpoints;
        QVERIFY(endpoints.set_default_output(HEADSET).ok());
        QVERIFY(endpoints.set_output_volume(35).ok());
        QCOMPARE(PulseTestServer::volume_percents(HEADSET), (QList<int>{35, 35}));
        QCOMPARE(PulseTestServer::volume_percents(SPEAKERS), (QList<int>{100, 100}));
    }

    void setting_the_volume_keeps_the_balance() {
        PulseTestServer::pactl({u"set-sink-volume"_s, SPEAKERS, u"80%"_s, u"40%"_s});
        QCOMPARE(PulseTestServer::volume_percents(), (QList<int>{80, 40}));
        PulseAudioEndpoints endpoints;
        // With channels at 80 and 40 the reported volume is the louder one, not the average of 60.
        QCOMPARE(*endpoints.output_volume().value, 80);
        QVERIFY(endpoints.set_output_volume(50).ok());
        // The louder channel takes the requested level and the other keeps its ratio: 50 / 80 =
        // 0.625, and 40 * 0.625 = 25.
        QCOMPARE(PulseTestServer::volume_percents(), (QList<int>{50, 25}));
    }

    void a_level_above_full_reads_as_full() {
        // PulseAudio lets a sink be amplified beyond 100 %, but the backend's scale ends at 100,
        // so 130 is reported as 100.
        PulseTestServer::pactl({u"set-sink-volume"_s, SPEAKERS, u"130%"_s});
        PulseAudioEndpoints endpoints;
        QCOMPARE(*endpoints.output_volume().value, 100);
    }

    void mutes_and_unmutes_the_default_output() {
        PulseAudioEndpoints endpoints;
        QVERIFY(endpoints.set_output_muted(true).ok());
        QCOMPARE(PulseTestServer::pactl({u"get-sink-mute"_s, SPEAKERS}), u"Mute: yes"_s);
        QCOMPARE(*endpoints.output_muted().value, true);
        QVERIFY(endpoints.set_output_muted(false).ok());
        QCOMPARE(PulseTestServer::pactl({u"get-sink-mute"_s, SPEAKERS}), u"Mute: no"_s);
        QCOMPARE(*endpoints.output_muted().value, false);
    }

    void calls_from_several_threads_at_once() {
        // A single object is shared by all the threads, so their listings and volume changes
        // overlap on it.
        PulseAudioEndpoints endpoints;
        constexpr int THREADS = 4;
        // -1 stands for a failed listing or a thread that wrote nothing, which cannot be mistaken
        // for the two sinks expected below.
        std::vector<int> listed(THREADS, -1);
        std::vector<bool> volume_set(THREADS, false);
        std::vector<std::thread> threads;
        for (int i = 0; i < THREADS; ++i) {
            threads.emplace_back([&, i] {
                for (int round = 0; round < 5; ++round) {
                    const auto reply = endpoints.list_outputs();
                    listed[size_t(i)] = reply.ok() ? int(reply.value->size()) : -1;
                    volume_set[size_t(i)] = endpoints.set_output_volume(20 + i).ok();
                }
            });
        }
        // Joined before anything is checked: a failed QCOMPARE returns from the function, and
        // destroying a std::thread that is still joinable ends the process.
        for (std::thread& thread : threads) thread.join();
        for (int i = 0; i < THREADS; ++i) {
            QCOMPARE(listed[size_t(i)], 2);
            QVERIFY(volume_set[size_t(i)]);
        }
    }

    void a_server_that_is_gone_fails_every_call() {
        // Stopped before the backend object is made, so constructing it must work without a
        // server; the failure is reported by the calls.
        server_->stop();
        PulseAudioEndpoints endpoints;
        const auto listed = endpoints.list_outputs();
        QVERIFY(!listed.ok());
        QVERIFY2(listed.error.startsWith(u"servidor de audio indisponivel: "_s), qPrintable(listed.error));
        QVERIFY(!endpoints.set_output_volume(10).ok());
        QVERIFY(!endpoints.set_default_output(HEADSET).ok());
        QVERIFY(!endpoints.output_muted().ok());
    }

    void a_server_that_never_answers_runs_out_of_time() {
        // Something listens on the socket but never speaks: the call must give up, not hang.
        QTemporaryDir folder;
        QLocalServer silent;
        const QString socket = folder.filePath(u"silent"_s);
        QVERIFY(silent.listen(socket));
        // The explicit address keeps this object away from the server started by init(), and the
        // 300 ms limit keeps the test short.
        PulseAudioEndpoints endpoints(u"unix:"_s + socket, 300ms);
        const auto listed = endpoints.list_outputs();
        QVERIFY(!listed.ok());
        // A different error from that of a server that is gone: here the connection has a
        // listener, but no answer comes within the limit.
        QCOMPARE(listed.error, u"o servidor de audio nao respondeu a tempo"_s);
        QVERIFY(!endpoints.set_output_volume(10).ok());
    }
};

QTEST_GUILESS_MAIN(TestPulseAudioEndpoints)
#include "test_pulse_audio_endpoints.moc"
