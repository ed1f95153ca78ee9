// The recording fakes of the launch, window and session seams: what other units' tests rely on. They
// record every request in order, answer with their script and are safe to share between threads.

#include "platform/fake/fake_process_launcher.h"
#include "platform/fake/fake_session_control.h"
#include "platform/fake/fake_window_activator.h"

#include <QtTest>

#include <stdexcept>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace nuvero::platform;

// Each test scripts a fake, sends it requests as a unit under test would, and then compares both
// the answers and the recorded requests. Answers are used up in order, one per request of whatever
// kind, and afterwards the fake succeeds.
class TestFakeLaunchSeams : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void launcher_records_requests_and_follows_its_script() {
        FakeProcessLauncher launcher;
        launcher.script(FakeProcessLauncher::Behaviour::NotFound, u"nenhum"_s);
        launcher.script(FakeProcessLauncher::Behaviour::Fail, u"quebrou"_s);
        launcher.script(FakeProcessLauncher::Behaviour::Throw, u"excecao"_s);

        const LaunchOutcome not_found = launcher.start_desktop_entry(u"org.example.App"_s);
        QCOMPARE(not_found.state, LaunchOutcome::State::NotFound);
        QCOMPARE(not_found.error, u"nenhum"_s);
        const LaunchOutcome failure = launcher.start_program(u"/bin/app"_s, {u"a b"_s, u"c"_s}, u"/tmp"_s);
        QCOMPARE(failure.state, LaunchOutcome::State::Failed);
        QCOMPARE(failure.error, u"quebrou"_s);
        // The request is recorded although the call throws; it is the third entry in the list
        // compared below.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, launcher.open_scheme_link(u"steam://run/1"_s));
        QVERIFY(launcher.start_program(u"/bin/app"_s, {}, {}).started());  // script used up: starts

        using Call = FakeProcessLauncher::Call;
        using Request = FakeProcessLauncher::Request;
        QCOMPARE(launcher.calls(),
                 (QList<Call>{{Request::DesktopEntry, u"org.example.App"_s, {}, {}},
                              {Request::Program, u"/bin/app"_s, {u"a b"_s, u"c"_s}, u"/tmp"_s},
                              {Request::SchemeLink, u"steam://run/1"_s, {}, {}},
                              {Request::Program, u"/bin/app"_s, {}, {}}}));
    }

    void launcher_is_safe_across_threads() {
        FakeProcessLauncher launcher;
        std::vector<std::thread> threads;
        // Four threads with 50 calls each must leave exactly 200 entries; an append lost between
        // threads would lower the count.
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&launcher, t] {
                for (int i = 0; i < 50; ++i) launcher.start_program(u"/bin/p%1"_s.arg(t), {}, {});
            });
        }
        // Joined before the calls are read, so the count is final.
        for (std::thread& thread : threads) thread.join();
        QCOMPARE(launcher.calls().size(), 200);
    }

    void window_activator_brings_forward_the_first_matching_window() {
        FakeWindowActivator activator;
        activator.add_window(u"Editor"_s, u"editor"_s);
        activator.add_window(u"App"_s, u"app.exe"_s);
        activator.add_window(u"App 2"_s, u"app.exe"_s);

        // The name is matched without regard to case. Two windows belong to app.exe and the one
        // added first wins, so "App" comes forward and "App 2" does not.
        QCOMPARE(activator.activate_program_window({u"APP.EXE"_s}).state,
                 WindowActivationOutcome::State::Activated);
        QCOMPARE(activator.activate_program_window({u"other"_s}).state,
                 WindowActivationOutcome::State::NotFound);
        // The request that matched no window is recorded too, while activations hold only the
        // windows really brought forward.
        QCOMPARE(activator.requests(), (QList<QStringList>{{u"APP.EXE"_s}, {u"other"_s}}));
        QCOMPARE(activator.activations(), (QList<FakeWindowActivator::Window>{{u"App"_s, u"app.exe"_s}}));

        activator.fail_with(u"no_display"_s, u"sem tela"_s);
        const WindowActivationOutcome failure = activator.activate_program_window({u"app.exe"_s});
        QCOMPARE(failure.state, WindowActivationOutcome::State::Failed);
        QCOMPARE(failure.kind, u"no_display"_s);
        // With the third argument true the fake throws instead of returning a failed outcome.
        activator.fail_with(u"x"_s, u"lancada"_s, true);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, activator.activate_program_window({u"app.exe"_s}));
        // Neither the failed nor the throwing call may add an activation, so the one from the
        // start is still the only one.
        QCOMPARE(activator.activations().size(), 1);
    }

    void session_control_records_requests_and_follows_its_script() {
        FakeSessionControl session;
        // Two answers are scripted for three requests: the first fails, the second throws and the
        // third finds the script used up and succeeds.
        session.script(FakeSessionControl::Behaviour::Fail, u"sem servico"_s);
        session.script(FakeSessionControl::Behaviour::Throw, u"quebrou"_s);

        const SessionOutcome failure = session.lock_session();
        QVERIFY(!failure.done);
        QCOMPARE(failure.error, u"sem servico"_s);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, session.sign_out());
        QVERIFY(session.shut_down().done);
        using Request = FakeSessionControl::Request;
        // Sign-out is in the list although it threw, so a test can check what was asked whatever
        // the answer was.
        QCOMPARE(session.requests(), (QList<Request>{Request::Lock, Request::SignOut, Request::ShutDown}));
    }
};

QTEST_GUILESS_MAIN(TestFakeLaunchSeams)
#include "test_fake_launch_seams.moc"
