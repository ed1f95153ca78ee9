// The obs_control action kind over a scripted client: which requests each operation sends, the
// connection closed in every case, and the result and log line of each kind of failure.

#include "actions/dispatch.h"
#include "actions/obs_control_action.h"
#include "actions_fixture.h"
#include "obs/obs_errors.h"
#include "support/captured_log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;
namespace actions = nuvero::actions;
namespace obs = nuvero::obs;
using actions::testing::member_text;
using nuvero::shell::OrderedJson;

namespace {

// What the scripted client saw, shared with the test after the client is gone.
struct ClientLog {
    QStringList calls;
    bool connected = false;
    bool closed = false;
};

class ScriptedClient final : public obs::ObsClient {
public:
    ScriptedClient(std::shared_ptr<ClientLog> log, std::function<void()> fail_connect,
                   std::function<QJsonObject(const QString&)> respond)
        : log_(std::move(log)), fail_connect_(std::move(fail_connect)), respond_(std::move(respond)) {}
    void connect() override {
        if (fail_connect_) fail_connect_();
        log_->connected = true;
    }
    void close() noexcept override { log_->closed = true; }
    QJsonObject call(const QString& type, const QJsonObject& data) override {
        log_->calls.append(type + u" "_s +
                           QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)));
        return respond_ ? respond_(type) : QJsonObject();
    }

private:
    std::shared_ptr<ClientLog> log_;
    std::function<void()> fail_connect_;
    std::function<QJsonObject(const QString&)> respond_;
};

}  // namespace

class TestObsControlAction : public QObject {
    Q_OBJECT

    std::shared_ptr<ClientLog> log_;

    obs::ObsClientFactory factory(std::function<void()> fail_connect = {},
                                  std::function<QJsonObject(const QString&)> respond = {}) {
        log_ = std::make_shared<ClientLog>();
        return [log = log_, fail_connect, respond](const obs::ObsClientOptions& options) {
            // The action uses the saved settings.
            if (options.port || options.password) throw std::logic_error("unexpected options");
            return std::make_unique<ScriptedClient>(log, fail_connect, respond);
        };
    }

private Q_SLOTS:
    void each_operation_sends_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("stream") << uR"({"obs_action": "toggle_stream"})"_s
                                << QStringList{u"ToggleStream {}"_s};
        QTest::newRow("record with spaces")
            << uR"({"obs_action": "  toggle_record "})"_s << QStringList{u"ToggleRecord {}"_s};
        QTest::newRow("pause") << uR"({"obs_action": "toggle_record_pause"})"_s
                               << QStringList{u"ToggleRecordPause {}"_s};
        QTest::newRow("scene, non-ASCII unchanged")
            << uR"({"obs_action": "switch_scene", "scene_name": "Cena Início"})"_s
            << QStringList{u"SetCurrentProgramScene {\"sceneName\":\"Cena Início\"}"_s};
        QTest::newRow("scene missing still asks OBS")
            << uR"({"obs_action": "switch_scene"})"_s
            << QStringList{u"SetCurrentProgramScene {\"sceneName\":\"\"}"_s};
        QTest::newRow("mute") << uR"({"input_name": "Mic/Aux", "obs_action": "toggle_input_mute"})"_s
                              << QStringList{u"ToggleInputMute {\"inputName\":\"Mic/Aux\"}"_s};
        QTest::newRow("source")
            << uR"({"obs_action": "toggle_source_visibility", "scene_name": "Main", "source_name": "Cam"})"_s
            << QStringList{
                   u"GetSceneItemList {\"sceneName\":\"Main\"}"_s,
                   u"GetSceneItemEnabled {\"sceneItemId\":3,\"sceneName\":\"Main\"}"_s,
                   u"SetSceneItemEnabled {\"sceneItemEnabled\":true,\"sceneItemId\":3,\"sceneName\":\"Main\"}"_s};
    }
    void each_operation_sends() {
        QFETCH(QString, value);
        QFETCH(QStringList, calls);
        const OrderedJson result = actions::execute_obs_control(
            value, factory({}, [](const QString& type) {
                if (type == u"GetSceneItemList"_s)
                    return QJsonObject{{u"sceneItems"_s, QJsonArray{QJsonObject{{u"sourceName"_s, u"Cam"_s},
                                                                                {u"sceneItemId"_s, 3}}}}};
                return QJsonObject();
            }));
        QCOMPARE(member_text(result, u"status"_s), u"success"_s);
        QCOMPARE(member_text(result, u"message"_s), u"Comando OBS executado"_s);
        QCOMPARE(log_->calls, calls);
        QVERIFY(log_->closed);
    }

    void unreadable_value_is_invalid() {
        const OrderedJson result = actions::execute_obs_control(uR"({"obs_action": "explode"})"_s, factory());
        QCOMPARE(member_text(result, u"status"_s), u"invalid"_s);
        QCOMPARE(member_text(result, u"message"_s), u"Acao OBS invalida"_s);
        QVERIFY(!log_->connected);
    }

    void failures_data() {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("message");
        QTest::newRow("object") << u"object"_s << u"OBJECT_NOT_FOUND"_s
                                << u"A cena, entrada ou fonte configurada nao foi encontrada no OBS."_s;
        QTest::newRow("not found") << u"not_found"_s << u"NOT_FOUND"_s
                                   << u"Abra o OBS Studio para usar esta acao."_s;
        QTest::newRow("authentication")
            << u"auth"_s << u"AUTHENTICATION_FAILED"_s
            << u"Nao foi possivel conectar. Verifique a senha configurada no OBS."_s;
        QTest::newRow("incompatible")
            << u"incompatible"_s << u"INCOMPATIBLE_PROTOCOL"_s
            << u"Esta instalacao do OBS nao e compativel com o controle OBS do Nuvero."_s;
        QTest::newRow("request") << u"request"_s << u"REQUEST_FAILED"_s
                                 << u"Falha ao executar comando OBS."_s;
    }
    void failures() {
        QFETCH(QString, error);
        QFETCH(QString, tag);
        QFETCH(QString, message);
        const auto fail = [error] {
            if (error == u"object"_s) throw obs::ObsObjectNotFoundError(u"No scene `Gone`"_s, 600);
            if (error == u"not_found"_s) throw obs::ObsNotFoundError(u"OBS nao encontrado"_s);
            if (error == u"auth"_s) throw obs::ObsAuthenticationError(u"Falha na autenticacao OBS"_s);
            if (error == u"incompatible"_s)
                throw obs::ObsIncompatibleProtocolError(u"OBS websocket incompativel"_s);
            throw obs::ObsRequestError(u"Output not running."_s, 501);
        };
        const bool at_connect = error != u"object"_s && error != u"request"_s;
        nuvero::testing::CapturedLog log;
        const OrderedJson result = actions::execute_obs_control(
            uR"({"obs_action": "switch_scene", "scene_name": "Gone"})"_s,
            factory(at_connect ? std::function<void()>(fail) : std::function<void()>(),
                    at_connect
                        ? std::function<QJsonObject(const QString&)>()
                        : std::function<QJsonObject(const QString&)>([fail](const QString&) -> QJsonObject {
                              fail();
                              return {};
                          })));
        QCOMPARE(member_text(result, u"status"_s), u"failed"_s);
        QCOMPARE(member_text(result, u"message"_s), message);
        QCOMPARE(member_text(result, u"obs_action"_s), u"switch_scene"_s);
        QVERIFY(!member_text(result, u"error"_s).isEmpty());
        QVERIFY(log_->closed);
        QTRY_COMPARE(log.count_out(u"[OBS] "_s + tag + u" action=switch_scene"_s), 1);
    }

    void executor_passes_its_client_factory() {
        actions::ActionEnvironment environment;
        environment.obs_client_factory = factory();
        const OrderedJson result = actions::execute_action(
            actions::testing::action(u"obs_control"_s, uR"({"obs_action": "toggle_stream"})"_s),
            actions::PressContext{u"android"_s, true}, environment);
        QCOMPARE(member_text(result, u"status"_s), u"success"_s);
        QCOMPARE(log_->calls, QStringList{u"ToggleStream {}"_s});
    }
};

QTEST_GUILESS_MAIN(TestObsControlAction)
#include "test_obs_control_action.moc"
