// Buttons driving a real OBS Studio: it runs under its own Xvfb, inside a network namespace of this test
// alone (OBS listens on every interface and tries to reach the internet at start), with a throw-away
// configuration whose WebSocket server asks for a password. Every change is read back through OBS's own
// requests. Skipped, saying why, where no namespace can be made or OBS cannot start.

#include "actions/obs_control_action.h"
#include "obs/installed_obs_settings.h"
#include "obs/obs_client.h"
#include "obs/obs_errors.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

const char NAMESPACE_ENV[] = "NUVERO_OBS_TEST_NETNS";
const QString PASSWORD = u"nuvero-test-pass"_s;
constexpr int PORT = 4455;

}  // namespace

namespace nuvero::obs {

class TestObsStudio : public QObject {
    Q_OBJECT

    QTemporaryDir home_;
    QProcess xvfb_;
    QProcess obs_;

    static std::unique_ptr<ObsClient> client(const QString& password = PASSWORD) {
        ObsClientOptions options;
        options.port = PORT;
        options.password = password;
        return make_obs_client(options);
    }

    static QJsonObject ask(const QString& type, const QJsonObject& data = {}) {
        auto obs = client();
        ObsSession session(*obs);
        return obs->call(type, data);
    }

    static ObsClientFactory factory() {
        return [](const ObsClientOptions&) { return client(); };
    }

    static QString press(const QString& value) {
        const shell::OrderedJson result = actions::execute_obs_control(value, factory());
        return result.value(u"status"_s).to_string() + u" "_s + result.value(u"message"_s).to_string();
    }

    static bool port_open() {
        QTcpSocket socket;
        socket.connectToHost(u"127.0.0.1"_s, PORT);
        return socket.waitForConnected(200);
    }

private Q_SLOTS:
    void initTestCase() {
        if (qEnvironmentVariable(NAMESPACE_ENV) != u"1"_s)
            QSKIP("OBS Studio test skipped: no network namespace of its own could be made (unshare -n)");
        if (QStandardPaths::findExecutable(u"obs"_s).isEmpty() ||
            QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty())
            QSKIP("OBS Studio test skipped: obs or Xvfb is not installed");
        QVERIFY(home_.isValid());

        xvfb_.setProgram(u"Xvfb"_s);
        xvfb_.setArguments(
            {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x800x24"_s, u"-nolisten"_s, u"tcp"_s});
        xvfb_.start();
        QVERIFY(xvfb_.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(xvfb_.canReadLine() || xvfb_.state() != QProcess::Running, 10000);
        const QString display = QString::fromLatin1(xvfb_.readLine()).trimmed();
        if (display.isEmpty()) QSKIP("OBS Studio test skipped: Xvfb did not start");

        const QDir home(home_.path());
        QVERIFY(home.mkpath(u"config/obs-studio"_s));
        QVERIFY(home.mkpath(u"run"_s));
        QFile::setPermissions(home.filePath(u"run"_s),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile ini(home.filePath(u"config/obs-studio/global.ini"_s));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(
            "[General]\nFirstRun=true\n\n[OBSWebSocket]\nFirstLoad=false\nServerEnabled=true\nServerPort="
            "4455\n"
            "AlertsEnabled=false\nAuthRequired=true\nServerPassword=" +
            PASSWORD.toUtf8() + "\n");
        ini.close();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_s, home.path());
        environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
        environment.insert(u"XDG_RUNTIME_DIR"_s, home.filePath(u"run"_s));
        environment.insert(u"DISPLAY"_s, u":"_s + display);
        environment.insert(u"LIBGL_ALWAYS_SOFTWARE"_s, u"1"_s);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        environment.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
        obs_.setProcessEnvironment(environment);
        obs_.setWorkingDirectory(home.path());
        obs_.setProcessChannelMode(QProcess::MergedChannels);
        obs_.start(u"obs"_s, {u"--multi"_s, u"--disable-updater"_s, u"--disable-missing-files-check"_s});
        QVERIFY(obs_.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(port_open() || obs_.state() != QProcess::Running, 20000);
        if (!port_open()) {
            qWarning().noquote() << obs_.readAll().right(2000);
            QSKIP("OBS Studio test skipped: OBS did not open its WebSocket server");
        }
        ask(u"CreateScene"_s, {{u"sceneName"_s, u"Cena Dois"_s}});
    }

    void cleanupTestCase() {
        if (obs_.state() != QProcess::NotRunning) {
            obs_.terminate();
            if (!obs_.waitForFinished(8000)) obs_.kill();
            obs_.waitForFinished(2000);
        }
        if (xvfb_.state() != QProcess::NotRunning) {
            xvfb_.terminate();
            if (!xvfb_.waitForFinished(3000)) xvfb_.kill();
            xvfb_.waitForFinished(2000);
        }
    }

    void wrong_password_is_refused() {
        auto obs = client(u"errada"_s);
        QVERIFY_THROWS_EXCEPTION(ObsAuthenticationError, obs->connect());
    }

    void switches_the_program_scene() {
        QCOMPARE(press(uR"({"obs_action": "switch_scene", "scene_name": "Cena Dois"})"_s),
                 u"success Comando OBS executado"_s);
        QTRY_COMPARE(ask(u"GetCurrentProgramScene"_s).value(u"currentProgramSceneName"_s).toString(),
                     u"Cena Dois"_s);
        QCOMPARE(press(uR"({"obs_action": "switch_scene", "scene_name": "Sumiu"})"_s),
                 u"failed A cena, entrada ou fonte configurada nao foi encontrada no OBS."_s);
    }

    void toggles_an_input_mute() {
        ask(u"CreateInput"_s, {{u"sceneName"_s, u"Cena Dois"_s},
                               {u"inputName"_s, u"Som"_s},
                               {u"inputKind"_s, u"ffmpeg_source"_s},
                               {u"inputSettings"_s, QJsonObject()}});
        const bool before =
            ask(u"GetInputMute"_s, {{u"inputName"_s, u"Som"_s}}).value(u"inputMuted"_s).toBool();
        QCOMPARE(press(uR"({"input_name": "Som", "obs_action": "toggle_input_mute"})"_s),
                 u"success Comando OBS executado"_s);
        QCOMPARE(ask(u"GetInputMute"_s, {{u"inputName"_s, u"Som"_s}}).value(u"inputMuted"_s).toBool(),
                 !before);
    }

    void toggles_a_source_visibility() {
        ask(u"CreateInput"_s, {{u"sceneName"_s, u"Cena Dois"_s},
                               {u"inputName"_s, u"Cor"_s},
                               {u"inputKind"_s, u"color_source_v3"_s},
                               {u"inputSettings"_s, QJsonObject()}});
        const QJsonObject item = {
            {u"sceneName"_s, u"Cena Dois"_s},
            {u"sceneItemId"_s,
             ask(u"GetSceneItemId"_s, {{u"sceneName"_s, u"Cena Dois"_s}, {u"sourceName"_s, u"Cor"_s}})
                 .value(u"sceneItemId"_s)}};
        QCOMPARE(ask(u"GetSceneItemEnabled"_s, item).value(u"sceneItemEnabled"_s).toBool(), true);
        const QString value =
            uR"({"obs_action": "toggle_source_visibility", "scene_name": "Cena Dois", "source_name": "Cor"})"_s;
        QCOMPARE(press(value), u"success Comando OBS executado"_s);
        QCOMPARE(ask(u"GetSceneItemEnabled"_s, item).value(u"sceneItemEnabled"_s).toBool(), false);
        QCOMPARE(press(value), u"success Comando OBS executado"_s);
        QCOMPARE(ask(u"GetSceneItemEnabled"_s, item).value(u"sceneItemEnabled"_s).toBool(), true);
    }

    void lists_what_the_dialogs_offer() {
        auto obs = client();
        ObsSession session(*obs);
        QVERIFY(obs->get_scenes().contains(u"Cena Dois"_s));
        QVERIFY(obs->get_inputs().contains(u"Cor"_s));
        QStringList sources;
        for (const ObsSceneItem& item : obs->get_scene_items(u"Cena Dois"_s)) sources << item.source_name;
        QVERIFY(sources.contains(u"Cor"_s));
        QVERIFY(sources.contains(u"Som"_s));
    }

    void its_settings_give_the_port_and_password() {
        const auto settings = read_installed_obs_settings(
            obs_config_folders(home_.path(), QDir(home_.path()).filePath(u"config"_s)));
        QVERIFY(settings);
        QCOMPARE(settings->port, PORT);
        QCOMPARE(settings->password, PASSWORD);
        QVERIFY(settings->server_enabled);
        auto obs = client(settings->password);
        obs->connect();
    }

    void starts_and_stops_recording() {
        QCOMPARE(press(uR"({"obs_action": "toggle_record"})"_s), u"success Comando OBS executado"_s);
        QTRY_VERIFY_WITH_TIMEOUT(ask(u"GetRecordStatus"_s).value(u"outputActive"_s).toBool(), 10000);
        QCOMPARE(press(uR"({"obs_action": "toggle_record"})"_s), u"success Comando OBS executado"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!ask(u"GetRecordStatus"_s).value(u"outputActive"_s).toBool(), 10000);
    }
};

}  // namespace nuvero::obs

// Runs the test again inside a network namespace of its own, with loopback up, when one can be made.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty(NAMESPACE_ENV)) {
        const bool root = ::geteuid() == 0;
        const std::string probe =
            root ? "unshare -n true >/dev/null 2>&1" : "unshare -rn true >/dev/null 2>&1";
        if (std::system(probe.c_str()) == 0) {
            ::setenv(NAMESPACE_ENV, "1", 1);
            std::vector<char*> args{const_cast<char*>("unshare"), const_cast<char*>(root ? "-n" : "-rn"),
                                    const_cast<char*>("sh"), const_cast<char*>("-c"),
                                    const_cast<char*>("ip link set lo up && exec \"$0\" \"$@\"")};
            for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
            args.push_back(nullptr);
            ::execvp("unshare", args.data());
        }
        ::setenv(NAMESPACE_ENV, "unavailable", 1);
    }
    QCoreApplication app(argc, argv);
    nuvero::obs::TestObsStudio test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_obs_studio.moc"
