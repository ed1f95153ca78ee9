// The saved OBS connection: the port, the password sealed for this user (never in clear text), and the
// server settings read from an installed OBS's own configuration folder.

#include "model/validation_error.h"
#include "obs/installed_obs_settings.h"
#include "obs/obs_credentials.h"
#include "obs/obs_settings.h"
#include "platform/backends.h"
#include "shell/paths.h"
#include "store/database.h"
#include "store/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace nuvero::obs {

namespace {

void write_file(const QString& path, const QByteArray& data) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

}  // namespace

class TestObsSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid());
        qputenv(shell::DATA_HOME_ENV_VAR, home_->path().toUtf8());
        // No Secret Service here: secrets are sealed with the key file of the data home.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        install_secret_protector(nullptr);
        store::init_database();
    }

    void stored_port_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("port");
        QTest::newRow("valid") << u"4460"_s << 4460;
        QTest::newRow("zero") << u"0"_s << 4455;
        QTest::newRow("too large") << u"70000"_s << 4455;
        QTest::newRow("letters") << u"abc"_s << 4455;
        QTest::newRow("empty") << u""_s << 4455;
    }

    void stored_port() {
        QFETCH(QString, stored);
        QFETCH(int, port);
        QCOMPARE(get_obs_port(), 4455);
        store::set_setting(OBS_PORT_SETTING, stored);
        QCOMPARE(get_obs_port(), port);
    }

    void invalid_port_is_refused() {
        set_obs_port(4456);
        QVERIFY_THROWS_EXCEPTION(model::ValidationError, set_obs_port(0));
        QVERIFY_THROWS_EXCEPTION(model::ValidationError, set_obs_port(65536));
        QCOMPARE(store::get_setting(OBS_PORT_SETTING), std::optional(u"4456"_s));
    }

    void password_is_sealed_and_opens_again() {
        QVERIFY(!has_obs_connection_config());
        set_obs_password(u"s3nha-ção"_s);
        const QString stored = store::get_setting(OBS_PASSWORD_SETTING).value_or(QString());
        QVERIFY(!stored.isEmpty());
        QVERIFY(!stored.contains(u"s3nha"_s));
        QVERIFY(!QByteArray::fromBase64(stored.toLatin1()).contains("s3nha"));
        QCOMPARE(get_obs_password(), std::optional(u"s3nha-ção"_s));
        QVERIFY(has_obs_connection_config());
        // Sealing twice gives different text: a fresh nonce each time.
        QVERIFY(protect_obs_password(u"s3nha-ção"_s) != protect_obs_password(u"s3nha-ção"_s));
        QCOMPARE(protect_obs_password(QString()), std::nullopt);
    }

    void key_file_is_readable_by_its_owner_only() {
        set_obs_password(u"x"_s);
        struct stat info {};
        const QByteArray path = QFile::encodeName(QDir(shell::data_folder()).filePath(u"secret.key"_s));
        QCOMPARE(::stat(path.constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 0777), 0600);
        // A key others can read is not trusted.
        QCOMPARE(::chmod(path.constData(), 0644), 0);
        QCOMPARE(get_obs_password(), std::nullopt);
    }

    void unreadable_values_read_as_no_password_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("one byte flipped") << u"flip"_s;
        QTest::newRow("not Base64") << u"garbage"_s;
        QTest::newRow("cut short") << u"short"_s;
        QTest::newRow("another user's key") << u"new_key"_s;
    }

    void unreadable_values_read_as_no_password() {
        QFETCH(QString, change);
        set_obs_password(u"segredo"_s);
        QByteArray sealed = QByteArray::fromBase64(store::get_setting(OBS_PASSWORD_SETTING)->toLatin1());
        QString text;
        if (change == u"flip"_s) {
            sealed[sealed.size() - 1] = char(sealed.at(sealed.size() - 1) ^ 1);
            text = QString::fromLatin1(sealed.toBase64());
        } else if (change == u"garbage"_s) {
            text = u"não é base64!"_s;
        } else if (change == u"short"_s) {
            text = QString::fromLatin1(sealed.left(10).toBase64());
        } else {
            QVERIFY(QFile::remove(QDir(shell::data_folder()).filePath(u"secret.key"_s)));
            text = QString::fromLatin1(sealed.toBase64());
        }
        store::set_setting(OBS_PASSWORD_SETTING, text);
        QCOMPARE(get_obs_password(), std::nullopt);
        QCOMPARE(unprotect_obs_password(text), std::nullopt);
    }

    void configured_flag() {
        set_obs_connection_configured(true);
        QVERIFY(has_obs_connection_config());
        set_obs_connection_configured(false);
        QCOMPARE(store::get_setting(OBS_CONNECTION_CONFIGURED_SETTING), std::optional(QString()));
        QVERIFY(!has_obs_connection_config());
    }

    void config_folders_follow_xdg_and_flatpak() {
        QCOMPARE(obs_config_folders(u"/home/ana"_s, QString()),
                 QStringList({u"/home/ana/.config/obs-studio"_s,
                              u"/home/ana/.var/app/com.obsproject.Studio/config/obs-studio"_s}));
        QCOMPARE(obs_config_folders(u"/home/ana"_s, u"/tmp/cfg"_s).first(), u"/tmp/cfg/obs-studio"_s);
    }

    void reads_obs_29_ini() {
        const QString folder = home_->filePath(u"obs-studio"_s);
        write_file(
            folder + u"/global.ini"_s,
            "\xEF\xBB\xBF[General]\nFirstRun=true\n\n[OBSWebSocket]\nFirstLoad=false\nServerEnabled=true\n"
            "ServerPort=4466\nAlertsEnabled=false\nAuthRequired=true\nServerPassword=Ab12cd34EF\n\n[Other]\n"
            "ServerPort=1\n");
        const auto settings = read_installed_obs_settings({folder});
        QVERIFY(settings);
        QCOMPARE(settings->port, 4466);
        QCOMPARE(settings->password, u"Ab12cd34EF"_s);
        QVERIFY(settings->server_enabled);
        QVERIFY(settings->auth_required);
        QCOMPARE(settings->source_file, folder + u"/global.ini"_s);
    }

    void reads_obs_30_json_before_the_old_ini() {
        const QString folder = home_->filePath(u"obs-studio"_s);
        write_file(folder + u"/global.ini"_s, "[OBSWebSocket]\nServerPort=4466\nServerPassword=old\n");
        write_file(folder + u"/plugin_config/obs-websocket/config.json"_s,
                   R"({"alerts_enabled":false,"auth_required":true,"first_load":false,"server_enabled":true,)"
                   R"("server_password":"N3wPass","server_port":4477})");
        const auto settings = read_installed_obs_settings({folder});
        QVERIFY(settings);
        QCOMPARE(settings->port, 4477);
        QCOMPARE(settings->password, u"N3wPass"_s);
    }

    void reads_the_flatpak_folder_when_the_native_one_has_nothing() {
        const QStringList folders = obs_config_folders(home_->path(), QString());
        write_file(folders.first() + u"/global.ini"_s, "[General]\nFirstRun=true\n");
        write_file(folders.last() + u"/plugin_config/obs-websocket/config.json"_s,
                   R"({"server_enabled":true,"server_port":99999,"server_password":"flat"})");
        const auto settings = read_installed_obs_settings(folders);
        QVERIFY(settings);
        QCOMPARE(settings->password, u"flat"_s);
        QCOMPARE(settings->port, 4455);  // out of range
    }

    void nothing_installed_or_unreadable() {
        const QString folder = home_->filePath(u"obs-studio"_s);
        QCOMPARE(read_installed_obs_settings({folder}).has_value(), false);
        write_file(folder + u"/plugin_config/obs-websocket/config.json"_s, "{not json");
        QCOMPARE(read_installed_obs_settings({folder}).has_value(), false);
    }

private:
    std::unique_ptr<QTemporaryDir> home_;
};

}  // namespace nuvero::obs

QTEST_GUILESS_MAIN(nuvero::obs::TestObsSettings)
#include "test_obs_settings.moc"
