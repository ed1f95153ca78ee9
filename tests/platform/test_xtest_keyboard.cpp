// The XTest keyboard against a private Xvfb: text typed into a real line edit and read back exactly,
// shortcuts and media keys seen by the window with their modifiers, the keymap given back afterwards, and
// clear answers when there is no X11 display at all.

#include "actions/environment.h"
#include "actions/insert_text_action.h"
#include "actions/keyboard_shortcut_action.h"
#include "actions/media_keys.h"
#include "model/key_group.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_keymap.h"
#include "platform/linux/xtest_keyboard.h"
#include "shell/ordered_json.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using nuvero::platform::KeyboardOutcome;
using nuvero::platform::X11Connection;
using nuvero::platform::X11Keymap;
using nuvero::platform::XTestKeyboard;
using nuvero::shell::OrderedJson;
namespace actions = nuvero::actions;
namespace model = nuvero::model;

namespace {

// Upper limit in milliseconds for each wait on Xvfb or on a probe process. The polling waits end
// as soon as their condition holds, so a high limit costs time only when something fails.
constexpr int PEER_TIMEOUT_MS = 15000;

// A null member becomes the text <null>, which lets QCOMPARE tell it apart from an empty string
// and print it when a comparison fails.
QString text_member(const OrderedJson& result, const QString& key) {
    const OrderedJson value = result.value(key);
    return value.is_null() ? u"<null>"_s : value.to_string();
}

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
public:
    // The old state is read in the initializer list, before qputenv overwrites it. An empty value
    // sets the variable to an empty string and does not remove it.
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() {
        // qgetenv gives an empty array both for an unset variable and for one set to nothing, so
        // had_ decides whether to write the old value back or to remove the variable.
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass string
    // literals.
    const char* name_;
    bool had_;
    QByteArray old_;
};

// A display name nothing listens on.
QString unused_display() {
    // Counts up until neither the socket nor the lock file of a number exists. If X4700 has a
    // socket and 4701 has neither file, the result is ":4701".
    for (int number = 4700;; ++number) {
        if (!QFile::exists(u"/tmp/.X11-unix/X%1"_s.arg(number)) &&
            !QFile::exists(u"/tmp/.X%1-lock"_s.arg(number))) {
            return u":%1"_s.arg(number);
        }
    }
}

}  // namespace

// Each test that needs a window starts a probe process on the private server, drives an
// XTestKeyboard against the same display, and compares what the probe prints with what was sent.
// Keymap checks go over a separate X11 connection, so they see the server's state and not the
// keyboard's own idea of it.
class TestXTestKeyboard : public QObject {
    Q_OBJECT

private:
    QProcess xvfb_;
    QString display_;  // empty when Xvfb is not installed
    QTemporaryDir runtime_dir_;
    // Null while no probe runs; cleanup() relies on that for the tests that never start one.
    std::unique_ptr<QProcess> probe_;
    // Output of the current probe, one trimmed line per entry, oldest first. It grows only while
    // an event loop runs, as in qWait and the QTRY macros.
    QList<QByteArray> probe_lines_;

    void start_probe() {
        // Under a heavily loaded machine Xvfb may turn a new client away for a moment; the probe then ends
        // at once without a window, and a second start gets through.
        for (int attempt = 1; attempt <= 3; ++attempt) {
            if (launch_probe()) return;
        }
        QFAIL("the keyboard probe never showed its window");
    }

    bool launch_probe() {
        // Lines of an earlier attempt must go first, or an old READY would end the wait for the
        // new process at once.
        probe_lines_.clear();
        probe_ = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, display_);
        // The platform plugin is forced to xcb and the Wayland variable removed, so the probe
        // opens its window on the private Xvfb even when the tests run inside a Wayland session.
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime_dir_.path());
        environment.remove(u"WAYLAND_DISPLAY"_s);
        probe_->setProcessEnvironment(environment);
        // Standard error goes straight to the test's own output, which leaves standard output to
        // the line protocol alone.
        probe_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // One signal can carry several lines or a part of one. The loop takes every complete line,
        // and an unfinished one stays buffered until its rest arrives.
        connect(probe_.get(), &QProcess::readyReadStandardOutput, this, [this] {
            while (probe_->canReadLine()) probe_lines_.append(probe_->readLine().trimmed());
        });
        probe_->start(QString::fromUtf8(KEYBOARD_PROBE), {});
        if (!probe_->waitForStarted()) return false;
        QElapsedTimer waited;
        waited.start();
        // Leaves the loop on READY or after 15 seconds. A process that has already ended returns
        // false at once, so that start_probe() can try again without sitting out the timeout.
        while (!probe_lines_.contains("READY") && waited.elapsed() < PEER_TIMEOUT_MS) {
            if (probe_->state() == QProcess::NotRunning) return false;
            // qWait runs the event loop, without which the readyRead handler would not be called
            // and READY would never be seen.
            QTest::qWait(20);
        }
        return probe_lines_.contains("READY");
    }

    // The line edit's text as last reported.
    QString probe_text() const {
        // Searches from the newest line back, because each report replaces the one before. The
        // text is percent-encoded UTF-8 after the five characters of "TEXT ", so "TEXT ol%C3%A1"
        // gives "olá". For an empty edit the trimmed line is just "TEXT", and mid(5) then yields
        // an empty text.
        for (auto line = probe_lines_.crbegin(); line != probe_lines_.crend(); ++line) {
            if (line->startsWith("TEXT"))
                return QString::fromUtf8(QByteArray::fromPercentEncoding(line->mid(5)));
        }
        return {};
    }

    bool probe_saw_key(int key, Qt::KeyboardModifiers modifiers) const {
        // Key and modifiers are compared as hexadecimal numbers: Ctrl+Shift+K is 0x4b with
        // 0x4000000 and 0x2000000, so the line must be "KEY 4b 6000000". The whole line has to
        // match, so one modifier too many fails as surely as one missing.
        const QByteArray expected =
            "KEY " + QByteArray::number(key, 16) + ' ' + QByteArray::number(uint(modifiers.toInt()), 16);
        return probe_lines_.contains(expected);
    }

    // The keys that did arrive, used as the message when an expected one does not.
    QString probe_keys() const {
        QStringList keys;
        for (const QByteArray& line : probe_lines_) {
            if (line.startsWith("KEY")) keys.append(QString::fromLatin1(line));
        }
        return keys.join(u", "_s);
    }

    // Sets only the keyboard and leaves the other members at their defaults. Callers pass a copy
    // of their shared pointer, so the keyboard outlives the temporary environment.
    actions::ActionEnvironment environment_with(std::shared_ptr<XTestKeyboard> keyboard) const {
        actions::ActionEnvironment environment;
        environment.keyboard = std::move(keyboard);
        return environment;
    }

    // Opens a connection and builds a keymap anew on each call, so nothing is carried over from an
    // earlier reading. It needs a running server, which is why callers skip first when display_ is
    // empty.
    QList<int> empty_keycodes() const {
        X11Connection connection(display_);
        return X11Keymap(connection).empty_keycodes();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(runtime_dir_.isValid());
        // The XDG base directory rules want the runtime directory to be accessible to its owner
        // only.
        QFile::setPermissions(runtime_dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
        if (xvfb.isEmpty()) return;  // the tests that need it skip
        // -displayfd picks a free display number and writes it to our end of the pipe once it is ready.
        xvfb_.setStandardErrorFile(QProcess::nullDevice());
        // The 1 after -displayfd is the server's standard output, the channel QProcess reads
        // below.
        xvfb_.start(xvfb, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x800x24"_s, u"-nolisten"_s,
                           u"tcp"_s});
        QVERIFY2(xvfb_.waitForStarted(), "Xvfb did not start");
        // Waits for a complete line, so a number that has only partly arrived is not taken. "99"
        // followed by a newline becomes the display name ":99".
        QTRY_VERIFY_WITH_TIMEOUT(xvfb_.canReadLine(), PEER_TIMEOUT_MS);
        const QByteArray number = xvfb_.readLine().trimmed();
        QVERIFY2(!number.isEmpty(), "Xvfb gave no display number");
        display_ = u":"_s + QString::fromLatin1(number);
    }

    // Qt Test calls this after each data row as well as after each plain test, so each row gets a
    // new window with an empty line edit. The wait makes sure the old process has ended before the
    // next one starts.
    void cleanup() {
        if (probe_) {
            probe_->kill();
            probe_->waitForFinished(PEER_TIMEOUT_MS);
            probe_.reset();
        }
    }

    void cleanupTestCase() {
        // Also covers a machine without Xvfb, where the process was never started.
        if (xvfb_.state() == QProcess::NotRunning) return;
        // The polite request comes first because it lets the server remove its socket and lock
        // file, the same kind of files unused_display() looks for. The kill follows only if it has
        // not ended in time.
        xvfb_.terminate();
        if (!xvfb_.waitForFinished(PEER_TIMEOUT_MS)) {
            xvfb_.kill();
            xvfb_.waitForFinished(PEER_TIMEOUT_MS);
        }
    }

    void types_text_exactly_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("accents, symbols and shifted keys") << u"Olá, çaçá! €½ {}[]<>"_s;
        QTest::newRow("shifted ascii") << u"The QUICK ~!@#$%^&*()_+|:\"<>? fox"_s;
        QTest::newRow("beyond latin-1") << u"“aspas” — ✓ 日本語 Ωμέγα"_s;
        // U+1F600 takes two QChar values in a QString, so it comes back equal only if the pair is
        // typed as one character.
        QTest::newRow("outside the bmp") << u"ok \U0001F600!"_s;
        // More distinct missing characters than the server has spare keycodes: some are lent twice.
        QTest::newRow("more characters than spare keys") << u"αβγδεζηθικλμνξοπρστυφχψω ΑΒΓΔΕΖΗΘ"_s;
    }
    void types_text_exactly() {
        QFETCH(QString, text);
        if (display_.isEmpty()) QSKIP("Xvfb is not installed");
        start_probe();
        // Kept until the window has the text: a keyboard that goes away gives lent keycodes back at once.
        auto keyboard = std::make_shared<XTestKeyboard>(display_);
        const OrderedJson result = actions::execute_insert_text(text, environment_with(keyboard));
        // The error is compared first, so a failing action shows its reason in the log before the
        // less telling status and message.
        QCOMPARE(text_member(result, u"error"_s), u"<null>"_s);
        QCOMPARE(text_member(result, u"status"_s), u"success"_s);
        QCOMPARE(text_member(result, u"message"_s), u"Texto inserido"_s);
        // The window reports its text from another process after the action has answered, hence
        // the polling comparison.
        QTRY_COMPARE_WITH_TIMEOUT(probe_text(), text, PEER_TIMEOUT_MS);
    }

    void keymap_is_given_back() {
        if (display_.isEmpty()) QSKIP("Xvfb is not installed");
        start_probe();
        // Taken before this test types anything; every later reading is measured against this
        // list.
        const QList<int> before = empty_keycodes();
        // With no empty keycode to lend, the comparisons below would prove nothing.
        QVERIFY(!before.isEmpty());

        // Lent keycodes get their empty mapping back once they have rested...
        auto keyboard = std::make_shared<XTestKeyboard>(display_);
        QVERIFY(keyboard->type_text(u"ñ€"_s).done());
        QTRY_COMPARE_WITH_TIMEOUT(probe_text(), u"ñ€"_s, PEER_TIMEOUT_MS);
        // The text has arrived but the keycodes are still resting, so the list must still differ
        // here. Without this check, the next line would also pass if no keycode had ever been
        // lent.
        QVERIFY(empty_keycodes() != before);
        QTRY_COMPARE_WITH_TIMEOUT(empty_keycodes(), before, PEER_TIMEOUT_MS);

        // ...and at once when the keyboard goes away.
        QVERIFY(keyboard->type_text(u"ŧ"_s).done());
        QTRY_COMPARE_WITH_TIMEOUT(probe_text(), u"ñ€ŧ"_s, PEER_TIMEOUT_MS);
        // This is the only owner, so reset() runs the destructor. The plain QCOMPARE after it,
        // with no polling, demands that the mapping is already back when the destructor returns.
        keyboard.reset();
        QCOMPARE(empty_keycodes(), before);
    }

    void shut_down_puts_the_desktop_back() {
        if (display_.isEmpty()) QSKIP("Xvfb is not installed");
        start_probe();
        const QList<int> before = empty_keycodes();
        auto keyboard = std::make_shared<XTestKeyboard>(display_);
        // A character typed a moment ago (its keycode still settling) and a key a macro still holds.
        QVERIFY(keyboard->type_text(u"ŋ"_s).done());
        QTRY_COMPARE_WITH_TIMEOUT(probe_text(), u"ŋ"_s, PEER_TIMEOUT_MS);
        // Pressed with no matching key_up, so its keycode stays lent until shut_down() deals with
        // it.
        QVERIFY(keyboard->key_down(u"ð"_s).done());
        QVERIFY(empty_keycodes() != before);

        keyboard->shut_down();
        // Compared without polling: shut_down() must have put back both the settling and the held
        // keycode before it returns.
        QCOMPARE(empty_keycodes(), before);
        // The held key was released, not left down: a plain key typed now arrives once, unmodified.
        XTestKeyboard other(display_);
        QVERIFY(other.type_text(u"k"_s).done());
        // Only the last character is compared, because the held key may have typed its own
        // character, even repeatedly, before it was released.
        QTRY_COMPARE_WITH_TIMEOUT(probe_text().right(1), u"k"_s, PEER_TIMEOUT_MS);
        // After the shutdown all three calls must refuse with the same answer, including key_up
        // for the key that was held when it happened.
        for (const KeyboardOutcome& outcome :
             {keyboard->type_text(u"a"_s), keyboard->key_down(u"ctrl"_s), keyboard->key_up(u"ð"_s)}) {
            QCOMPARE(outcome.status, KeyboardOutcome::Status::Unavailable);
            QCOMPARE(outcome.error, u"O teclado simulado foi encerrado com o Studio"_s);
        }
        keyboard->shut_down();  // only once
        keyboard.reset();
        QCOMPARE(empty_keycodes(), before);
    }

    void quitting_right_after_typing_gives_the_keymap_back_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("one spare keycode") << u"ж"_s;
        // More missing characters than spare keycodes: some are lent twice before the exit.
        QTest::newRow("spare keycodes lent again") << u"Ελληνικά Кириллица αβγδεζηθ"_s;
    }
    // Covers the exit path of a whole process, which the tests above cannot show: a separate
    // program types the text and quits, and the keymap is compared from outside before and after.
    void quitting_right_after_typing_gives_the_keymap_back() {
        QFETCH(QString, text);
        if (display_.isEmpty()) QSKIP("Xvfb is not installed");
        const QList<int> before = empty_keycodes();
        QVERIFY(!before.isEmpty());

        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, display_);
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime_dir_.path());
        environment.remove(u"WAYLAND_DISPLAY"_s);
        // Freed memory gets a pattern, so an object used after its destruction at exit fails loudly.
        environment.insert(u"MALLOC_PERTURB_"_s, u"165"_s);
        probe.setProcessEnvironment(environment);
        probe.start(QString::fromUtf8(KEYBOARD_EXIT_PROBE), {text});
        QVERIFY2(probe.waitForStarted(), "the keyboard exit probe did not start");
        QVERIFY(probe.waitForFinished(PEER_TIMEOUT_MS));
        // Read before the checks so it can serve as the failure message, and used again below as
        // part of the expected output.
        const QByteArray errors = probe.readAllStandardError();
        // An exit code means something only after a normal exit, so a crash has to be ruled out
        // first.
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QVERIFY2(probe.exitCode() == 0, errors.constData());
        // Given back by the shutdown step, before main returned, and still so once the process has gone.
        QCOMPARE(probe.readAllStandardOutput().trimmed() + errors, QByteArray("success\nKEYMAP restored"));
        QCOMPARE(empty_keycodes(), before);
    }

    void shortcut_reaches_the_window_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("ctrl+shift+k") << QStringList{u"Ctrl"_s, u"Shift"_s, u"K"_s} << int(Qt::Key_K)
                                      << (Qt::ControlModifier | Qt::ShiftModifier);
        // The row's value must have exactly the column's type. A single enumerator is therefore
        // wrapped in Qt::KeyboardModifiers, while two joined with | already give that type.
        QTest::newRow("alt+f4") << QStringList{u"Alt"_s, u"F4"_s} << int(Qt::Key_F4)
                                << Qt::KeyboardModifiers(Qt::AltModifier);
        QTest::newRow("win+e") << QStringList{u"Win"_s, u"E"_s} << int(Qt::Key_E)
                               << Qt::KeyboardModifiers(Qt::MetaModifier);
        QTest::newRow("ctrl+page up") << QStringList{u"Ctrl"_s, u"Page Up"_s} << int(Qt::Key_PageUp)
                                      << Qt::KeyboardModifiers(Qt::ControlModifier);
        // Qt reports the main Enter key as Key_Return; Key_Enter is the one on the keypad.
        QTest::newRow("enter alone") << QStringList{u"Enter"_s} << int(Qt::Key_Return)
                                     << Qt::KeyboardModifiers(Qt::NoModifier);
        // Not on the keymap: pressed on a lent keycode, without an added Shift.
        QTest::newRow("ctrl+ç") << QStringList{u"Ctrl"_s, u"Ç"_s} << int(Qt::Key_Ccedilla)
                                << Qt::KeyboardModifiers(Qt::ControlModifier);
    }
    void shortcut_reaches_the_window() {
        QFETCH(QStringList, keys);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        if (display_.isEmpty()) QSKIP("Xvfb is not installed");
        start_probe();
        auto keyboard = std::make_shared<XTestKeyboard>(display_);
        const OrderedJson result =
            actions::execute_keyboard_shortcut(model::serialize_key_group(keys), environment_with(keyboard));
        QCOMPARE(text_member(result, u"error"_s), u"<null>"_s);
        QCOMPARE(text_member(result, u"message"_s), u"Atalho executado"_s);
        // On a timeout the message lists every key the window did report, which shows whether the
        // shortcut was lost or came with other modifiers.
        QTRY_VERIFY2_WITH_TIMEOUT(probe_saw_key(key, modifiers), qPrintable(probe_keys()), PEER_TIMEOUT_MS);
    }

    void media_key_reaches_the_window_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("key");
        // The combined play/pause command is expected as Key_MediaPlay, not as a separate toggle
        // key.
        QTest::newRow("play_pause") << u"play_pause"_s << int(Qt::Key_MediaPlay);
        QTest::newRow("next_track") << u"next_track"_s << int(Qt::Key_MediaNext);
        QTest::newRow("volume_up") << u"volume_up"_s << int(Qt::Key_VolumeUp);
        QTest::newRow("mute") << u"mute"_s << int(Qt::Key_VolumeMute);
    }
    void media_key_reaches_the_window() {
        QFETCH(QString, value);
        QFETCH(int, key);
        if (display_.isEmpty()) QSKIP("Xvfb is not installed");
        start_probe();
        auto keyboard = std::make_shared<XTestKeyboard>(display_);
        const OrderedJson result = actions::execute_media_key(value, environment_with(keyboard));
        QCOMPARE(text_member(result, u"error"_s), u"<null>"_s);
        QCOMPARE(text_member(result, u"message"_s), u"Comando de midia executado"_s);
        // NoModifier is part of the match, so a media key that arrives with Shift or Ctrl down
        // does not count.
        QTRY_VERIFY2_WITH_TIMEOUT(probe_saw_key(key, Qt::NoModifier), qPrintable(probe_keys()),
                                  PEER_TIMEOUT_MS);
    }

    void without_a_display_nothing_is_sent_data() {
        QTest::addColumn<QString>("display_name");
        QTest::addColumn<QByteArray>("display_variable");
        QTest::addColumn<QByteArray>("wayland_variable");
        QTest::addColumn<QString>("reason");
        // Asked for once, so the rows and their expected messages name the same display.
        const QString unused = unused_display();
        QTest::newRow("unreachable display")
            << unused << QByteArray() << QByteArray()
            << u"Nenhuma tela X11 disponivel: nao foi possivel conectar a "_s + unused;
        QTest::newRow("no DISPLAY") << QString() << QByteArray() << QByteArray()
                                    << u"Nenhuma tela X11 disponivel: DISPLAY nao definido"_s;
        // DISPLAY is empty in both this row and the one before it; the Wayland variable alone
        // selects the other message.
        QTest::newRow("wayland only")
            << QString() << QByteArray() << QByteArray("wayland-0")
            << u"Nenhuma tela X11 disponivel: sessao Wayland sem XWayland (DISPLAY nao definido)"_s;
        // With no name given, the keyboard must fall back to DISPLAY and name that display in its
        // reason.
        QTest::newRow("DISPLAY unreachable")
            << QString() << unused.toLatin1() << QByteArray()
            << u"Nenhuma tela X11 disponivel: nao foi possivel conectar a "_s + unused;
    }
    void without_a_display_nothing_is_sent() {
        QFETCH(QString, display_name);
        QFETCH(QByteArray, display_variable);
        QFETCH(QByteArray, wayland_variable);
        QFETCH(QString, reason);
        // Both variables are set before the keyboard is created and, as locals are destroyed in
        // reverse order, restored only after it is gone. A null QByteArray from the rows sets the
        // variable to an empty string, which must count as not defined.
        const ScopedEnv display("DISPLAY", display_variable);
        const ScopedEnv wayland("WAYLAND_DISPLAY", wayland_variable);
        auto keyboard = std::make_shared<XTestKeyboard>(display_name);

        // All three calls run while the list is built, before the first comparison. Each must
        // report the same reason, so a failed connection is not hidden by a later call.
        for (const KeyboardOutcome& outcome :
             {keyboard->type_text(u"abc"_s), keyboard->key_down(u"ctrl"_s), keyboard->key_up(u"ctrl"_s)}) {
            QCOMPARE(outcome.status, KeyboardOutcome::Status::Unavailable);
            QCOMPARE(outcome.error, reason);
        }
        // The actions put their own message on top but must hand on the keyboard's reason
        // unchanged in the error member.
        const OrderedJson typed = actions::execute_insert_text(u"abc"_s, environment_with(keyboard));
        QCOMPARE(text_member(typed, u"status"_s), u"failed"_s);
        QCOMPARE(text_member(typed, u"message"_s), u"Nenhuma tela X11 disponivel para digitar texto"_s);
        QCOMPARE(text_member(typed, u"error"_s), reason);
        const OrderedJson shortcut =
            actions::execute_keyboard_shortcut(u"Ctrl+C"_s, environment_with(keyboard));
        QCOMPARE(text_member(shortcut, u"message"_s), u"Erro ao executar atalho"_s);
        QCOMPARE(text_member(shortcut, u"error"_s), reason);
    }

    void unknown_key_names_fail_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("empty") << QString();
        QTest::newRow("no such name") << u"hyper"_s;
        QTest::newRow("two characters") << u"ab"_s;
        QTest::newRow("control character") << u"\u0007"_s;
    }
    void unknown_key_names_fail() {
        QFETCH(QString, key);
        // Runs without Xvfb too. On a display that cannot be reached the expected status is still
        // Failed and not Unavailable, so the name has to be judged before the display matters.
        XTestKeyboard keyboard(display_.isEmpty() ? unused_display() : display_);
        const KeyboardOutcome down = keyboard.key_down(key);
        QCOMPARE(down.status, KeyboardOutcome::Status::Failed);
        // The name is appended as given, so the empty row expects the message to end right after
        // the colon and space.
        QCOMPARE(down.error, u"Tecla desconhecida: "_s + key);
        QCOMPARE(keyboard.key_up(key).status, KeyboardOutcome::Status::Failed);
    }
};

// No GUI application is needed here, because the only window belongs to the probe process; the
// tests without a display can then run anywhere.
QTEST_GUILESS_MAIN(TestXTestKeyboard)
#include "test_xtest_keyboard.moc"
