// The Studio's side of a Wayland desktop's keyboard permission: the desktop's restore token kept in the
// store's settings (and forgotten when the desktop gave none), the window's notice run on the GUI thread
// whichever thread the keyboard asks from, and the keyboard's session lines in the log.

#include "app/keyboard_permission.h"
#include "shell/paths.h"
#include "store/database.h"
#include "store/settings.h"
#include "support/captured_log.h"

#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;
namespace app = nuvero::app;
namespace store = nuvero::store;

class TestKeyboardPermission : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> home_;

private Q_SLOTS:
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        qputenv(nuvero::shell::DATA_HOME_ENV_VAR, home_->path().toUtf8());
        store::init_database();
    }

    void restore_token_lives_in_the_settings() {
        const nuvero::platform::KeyboardPermissionHooks hooks = app::keyboard_permission_hooks({});
        QCOMPARE(hooks.load_restore_token(), QString());

        hooks.save_restore_token(u"token-1"_s);
        QCOMPARE(store::get_setting(store::KEYBOARD_PORTAL_RESTORE_TOKEN_SETTING),
                 std::optional<QString>(u"token-1"_s));
        QCOMPARE(store::KEYBOARD_PORTAL_RESTORE_TOKEN_SETTING, u"keyboard_portal_restore_token"_s);
        // A later start of the Studio builds its hooks anew and finds the token.
        QCOMPARE(app::keyboard_permission_hooks({}).load_restore_token(), u"token-1"_s);

        hooks.save_restore_token(u"token-2"_s);
        QCOMPARE(hooks.load_restore_token(), u"token-2"_s);
        hooks.save_restore_token(QString());
        QCOMPARE(store::get_setting(store::KEYBOARD_PORTAL_RESTORE_TOKEN_SETTING), std::nullopt);
        QCOMPARE(hooks.load_restore_token(), QString());
    }

    void notice_runs_on_the_gui_thread() {
        std::atomic<int> shown{0};
        QThread* shown_on = nullptr;
        const nuvero::platform::KeyboardPermissionHooks hooks = app::keyboard_permission_hooks([&] {
            shown_on = QThread::currentThread();
            ++shown;
        });
        std::thread keyboard_thread([&] { hooks.permission_requested(); });
        keyboard_thread.join();
        QTRY_COMPARE(shown.load(), 1);
        QCOMPARE(shown_on, QThread::currentThread());
    }

    void session_lines_go_to_the_log() {
        nuvero::testing::CapturedLog output;
        QVERIFY(output.started());
        app::keyboard_permission_hooks({}).log(u"[KEYBOARD_PORTAL] SESSION_STARTED restore_token=none"_s);
        FLUSH_CAPTURED_LOG(output);
        QCOMPARE(output.out({u"[KEYBOARD_PORTAL]"_s}),
                 QStringList{u"[KEYBOARD_PORTAL] SESSION_STARTED restore_token=none"_s});
    }
};

QTEST_GUILESS_MAIN(TestKeyboardPermission)
#include "test_keyboard_permission.moc"
