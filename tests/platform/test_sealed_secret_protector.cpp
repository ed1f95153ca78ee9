// Sealing secrets: with the key file, and with the key kept in a real Secret Service (a private D-Bus
// session with gnome-keyring, started by the test itself when the machine has them).

#include "platform/linux/sealed_secret_protector.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

const char SESSION_ENV[] = "NUVERO_SECRET_TEST_SESSION";

}  // namespace

namespace nuvero::platform {

class TestSealedSecretProtector : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void key_file_round_trip() {
        QTemporaryDir folder;
        SealedSecretProtector protector({key_file_store(folder.filePath(u"keys"_s))});
        const std::optional<QByteArray> sealed = protector.protect("senha ção");
        QVERIFY(sealed);
        QVERIFY(!sealed->contains("senha"));
        QCOMPARE(protector.unprotect(*sealed), std::optional<QByteArray>("senha ção"));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(folder.filePath(u"keys/secret.key"_s)).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 0777), 0600);
        // Another folder has another key: the value does not open there.
        QTemporaryDir other;
        SealedSecretProtector stranger({key_file_store(other.path())});
        QCOMPARE(stranger.unprotect(*sealed), std::nullopt);
        QCOMPARE(protector.unprotect(sealed->left(20)), std::nullopt);
    }

    void no_session_bus_falls_back_to_the_key_file() {
        const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        QTemporaryDir folder;
        SealedSecretProtector protector({secret_service_store(), key_file_store(folder.path())});
        const std::optional<QByteArray> sealed = protector.protect("x");
        QVERIFY(sealed);
        QCOMPARE(sealed->at(1), 'f');
        QCOMPARE(protector.unprotect(*sealed), std::optional<QByteArray>("x"));
        if (!saved.isEmpty()) qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
    }

    void secret_service_keeps_the_key() {
        if (qEnvironmentVariable(SESSION_ENV) != u"1"_s)
            QSKIP("Secret Service part skipped: dbus-run-session or gnome-keyring-daemon is not installed");
        QTemporaryDir folder;
        SealedSecretProtector protector({secret_service_store(), key_file_store(folder.path())});
        const std::optional<QByteArray> sealed = protector.protect("no chaveiro");
        QVERIFY(sealed);
        QCOMPARE(sealed->at(1), 's');
        QVERIFY(!QFile::exists(QDir(folder.path()).filePath(u"secret.key"_s)));
        QCOMPARE(protector.unprotect(*sealed), std::optional<QByteArray>("no chaveiro"));
        // Without the Secret Service the value does not open: the key file knows nothing of it.
        SealedSecretProtector file_only({key_file_store(folder.path())});
        QCOMPARE(file_only.unprotect(*sealed), std::nullopt);
    }
};

}  // namespace nuvero::platform

// Runs the test again inside a private D-Bus session with an unlocked gnome-keyring when both exist.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty(SESSION_ENV) &&
        std::system("command -v dbus-run-session >/dev/null 2>&1") == 0 &&
        std::system("command -v gnome-keyring-daemon >/dev/null 2>&1") == 0) {
        ::setenv(SESSION_ENV, "1", 1);
        // A keyring of its own: the user's may be locked with a password the test does not know.
        char keyring_home[] = "/tmp/nuvero-keyring-XXXXXX";
        if (::mkdtemp(keyring_home)) {
            ::setenv("HOME", keyring_home, 1);
            ::setenv("XDG_DATA_HOME", (std::string(keyring_home) + "/data").c_str(), 1);
        }
        std::vector<char*> args{
            const_cast<char*>("dbus-run-session"), const_cast<char*>("--"), const_cast<char*>("sh"),
            const_cast<char*>("-c"),
            const_cast<char*>("printf 'nuvero-test' | gnome-keyring-daemon --unlock --components=secrets "
                              ">/dev/null && exec \"$0\" \"$@\"")};
        for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
        args.push_back(nullptr);
        ::execvp("dbus-run-session", args.data());
    }
    if (qEnvironmentVariableIsEmpty(SESSION_ENV)) ::setenv(SESSION_ENV, "unavailable", 1);
    QCoreApplication app(argc, argv);
    nuvero::platform::TestSealedSecretProtector test;
    const int status = QTest::qExec(&test, argc, argv);
    const QString home = qEnvironmentVariable("HOME");
    if (home.startsWith(u"/tmp/nuvero-keyring-"_s)) QDir(home).removeRecursively();
    return status;
}

#include "test_sealed_secret_protector.moc"
