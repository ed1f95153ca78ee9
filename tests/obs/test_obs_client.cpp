// The obs-websocket client against a scripted server on 127.0.0.1: the handshake and its failures,
// requests matched among events and foreign responses, OBS's failures and the request deadline.

#include "fake_obs_server.h"
#include "obs/obs_authentication.h"
#include "obs/obs_client.h"
#include "obs/obs_errors.h"

#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;
using nuvero::obs::testing::FakeObsServer;
using nuvero::obs::testing::FakeResponse;

namespace nuvero::obs {

namespace {

// A missing password becomes empty text here, while connection_failures hands the optional over
// unchanged. The three-second default gives ordinary exchanges room; the deadline test passes a
// shorter one.
std::unique_ptr<ObsClient> client_for(const FakeObsServer& server, const std::optional<QString>& password,
                                      std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) {
    ObsClientOptions options;
    options.port = server.port();
    options.password = password ? *password : QString();
    options.timeout = timeout;
    return make_obs_client(options);
}

// The kind and text of what `run` throws; "none" when it throws nothing.
QPair<QString, QString> failure_of(const std::function<void()>& run) {
    // Handlers are tried from top to bottom, so the specific kinds precede the general ones. An
    // ObsObjectNotFoundError is also an ObsRequestError, as request_failures relies on, and would
    // be reported as request if the first two changed places.
    try {
        run();
    } catch (const ObsObjectNotFoundError& error) {
        return {u"object_not_found"_s, error.message()};
    } catch (const ObsRequestError& error) {
        return {u"request"_s, error.message()};
    } catch (const ObsNotFoundError& error) {
        return {u"not_found"_s, error.message()};
    } catch (const ObsAuthenticationError& error) {
        return {u"authentication"_s, error.message()};
    } catch (const ObsIncompatibleProtocolError& error) {
        return {u"incompatible"_s, error.message()};
    } catch (const ObsError& error) {
        return {u"obs"_s, error.message()};
    }
    return {u"none"_s, {}};
}

}  // namespace

// QtTest runs the private slots as separate tests, repeating one that has a matching _data slot
// for each row. Tests that need a server build their own, so recorded requests do not carry over.
class TestObsClient : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void authentication_string_follows_the_protocol() {
        // The fake server calls make_obs_authentication itself, so a mistake shared by both sides
        // would go unseen without these fixed results.
        QCOMPARE(make_obs_authentication(u"supersecretpassword"_s,
                                         u"lM1GncleQOaCu9lT1yeUZhFYnqhsLLP1G5lAGo3ixaI="_s,
                                         u"+IxH4CnCiqpX1rM9scsNynZzbOe4KhDeYcTNS3PDaeY="_s),
                 u"1Ct943GAT+6YQUUX47Ia/ncufilbe6+oD6lY+5kaCu4="_s);
        QCOMPARE(make_obs_authentication(u"senha"_s, {}, {}),
                 u"KyeEkCyApz+E1tyE8lIGP55BZangTmMP18MYXnl+hmw="_s);
    }

    void connects_and_reads_lists_among_events_and_foreign_responses() {
        FakeObsServer server;
        // Both list calls must skip three events and a failed response with another id before
        // their own answer; taking the foreign one would turn a good call into a failure.
        server.events_before_response = 3;
        server.foreign_response_first = true;
        server.responses[u"GetSceneList"_s].data =
            QJsonObject{{u"scenes"_s, QJsonArray{QJsonObject{{u"sceneName"_s, u"Cena Início"_s}},
                                                 QJsonObject{{u"sceneName"_s, u""_s}},
                                                 QJsonObject{{u"sceneName"_s, u"B"_s}}}}};
        server.responses[u"GetSceneItemList"_s].data = QJsonObject{
            {u"sceneItems"_s, QJsonArray{QJsonObject{{u"sourceName"_s, u"Cam"_s}, {u"sceneItemId"_s, 7}},
                                         QJsonObject{{u"sourceName"_s, u"NoId"_s}}}}};
        auto client = client_for(server, server.password);
        client->connect();
        // The scene with an empty name is dropped and the order of the rest is kept.
        QCOMPARE(client->get_scenes(), QStringList({u"Cena Início"_s, u"B"_s}));
        QCOMPARE(client->get_scene_items(u"Cena Início"_s), QList<ObsSceneItem>({{u"Cam"_s, 7}}));
        QCOMPARE(server.requests.last().second, QJsonObject({{u"sceneName"_s, u"Cena Início"_s}}));
        QCOMPARE(server.identify_count, 1);
        // The second call checks that closing an already closed client raises nothing.
        client->close();
        client->close();
    }

    void connection_failures_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing listening") << u"closed"_s << u"not_found"_s << u"OBS nao encontrado"_s;
        QTest::newRow("authentication disabled")
            << u"no_auth"_s << u"authentication"_s << u"Autenticacao OBS necessaria"_s;
        QTest::newRow("no password") << u"no_password"_s << u"authentication"_s << u"Senha OBS necessaria"_s;
        QTest::newRow("wrong password closes with 4009")
            << u"wrong_password"_s << u"authentication"_s << u"Falha na autenticacao OBS"_s;
        // Version 0 and a missing version must end alike, so a missing one may not pass as
        // acceptable.
        QTest::newRow("rpc version 0") << u"rpc0"_s << u"incompatible"_s << u"OBS websocket incompativel"_s;
        QTest::newRow("rpc version missing")
            << u"rpc_missing"_s << u"incompatible"_s << u"OBS websocket incompativel"_s;
        // Valid JSON with the wrong op means an incompatible peer, whereas text that is not JSON
        // counts as no OBS at all.
        QTest::newRow("first message is not a Hello")
            << u"not_hello"_s << u"incompatible"_s << u"OBS websocket incompativel"_s;
        QTest::newRow("first message is not JSON")
            << u"not_json"_s << u"not_found"_s << u"OBS nao encontrado"_s;
        QTest::newRow("remote host") << u"remote"_s << u"obs"_s << u"OBS remoto nao e suportado"_s;
    }

    void connection_failures() {
        QFETCH(QString, setup);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        auto server = std::make_unique<FakeObsServer>();
        std::optional<QString> password = server->password;
        if (setup == u"no_auth"_s) server->offer_authentication = false;
        if (setup == u"no_password"_s) password = QString();
        if (setup == u"wrong_password"_s) password = u"errada"_s;
        if (setup == u"rpc0"_s) server->rpc_version = 0;
        if (setup == u"rpc_missing"_s) server->rpc_version = -1;
        if (setup == u"not_hello"_s) server->first_message = uR"({"op":5,"d":{"eventType":"ExitStarted"}})"_s;
        if (setup == u"not_json"_s) server->first_message = u"bom dia"_s;
        // Read before the reset below, after which the server pointer is null. The closed case
        // then aims at a port its server has given up.
        const int port = server->port();
        if (setup == u"closed"_s) server.reset();
        const auto result = failure_of([&] {
            ObsClientOptions options;
            options.port = port;
            options.password = password;
            if (setup == u"remote"_s) options.host = u"192.168.0.10"_s;
            auto client = make_obs_client(options);
            client->connect();
        });
        QCOMPARE(result.first, kind);
        QCOMPARE(result.second, message);
    }

    void localhost_in_any_case_is_accepted() {
        FakeObsServer server;
        ObsClientOptions options;
        // Surrounding spaces and mixed case must not make the host look remote; the Identify count
        // proves the connection reached this server.
        options.host = u"  LocalHost "_s;
        options.port = server.port();
        options.password = server.password;
        auto client = make_obs_client(options);
        client->connect();
        QCOMPARE(server.identify_count, 1);
    }

    void hello_without_salt_is_answered_with_empty_text() {
        FakeObsServer server;
        // The fake then omits salt and expects a string built with empty text in its place; a
        // client that hashed anything else would be closed with 4009.
        server.salt.clear();
        auto client = client_for(server, server.password);
        QCOMPARE(failure_of([&] { client->connect(); }).first, u"none"_s);
    }

    void request_failures_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // Codes 600 and 607 must map to the not-found kind, while 501 and 608 stay general request
        // failures.
        QTest::newRow("unknown scene")
            << 600 << u"No source was found by the name of `Gone`."_s << u"object_not_found"_s
            << u"No source was found by the name of `Gone`."_s;
        QTest::newRow("code 607") << 607 << u"x"_s << u"object_not_found"_s << u"x"_s;
        QTest::newRow("other failure")
            << 501 << u"Output not running."_s << u"request"_s << u"Output not running."_s;
        // The fake leaves an empty comment out of the status, so the client has to supply its own
        // text.
        QTest::newRow("no comment") << 608 << QString() << u"request"_s << u"Falha no OBS"_s;
    }

    void request_failures() {
        QFETCH(int, code);
        QFETCH(QString, comment);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        FakeObsServer server;
        server.responses[u"SetCurrentProgramScene"_s] = FakeResponse{false, code, comment, {}};
        auto client = client_for(server, server.password);
        client->connect();
        std::optional<int> seen_code;
        const auto result = failure_of([&] {
            // failure_of keeps only kind and text, so the code is captured here first. The bare
            // throw passes on the same exception with its real type, so 600 still arrives outside
            // as object_not_found. If nothing is thrown, seen_code stays empty and the last
            // comparison fails.
            try {
                client->switch_scene(u"Gone"_s);
            } catch (const ObsRequestError& error) {
                seen_code = error.code();
                throw;
            }
        });
        QCOMPARE(result.first, kind);
        QCOMPARE(result.second, message);
        QCOMPARE(seen_code, std::optional<int>(code));
    }

    void request_sends_a_fresh_identifier_and_compact_data() {
        FakeObsServer server;
        auto client = client_for(server, server.password);
        client->connect();
        client->toggle_input_mute(u"Mic/Aux"_s);
        client->toggle_stream();
        QCOMPARE(server.request_types(), QStringList({u"ToggleInputMute"_s, u"ToggleStream"_s}));
        QCOMPARE(server.requests.first().second, QJsonObject({{u"inputName"_s, u"Mic/Aux"_s}}));
        QCOMPARE(server.requests.last().second, QJsonObject());
    }

    void chatty_server_cannot_extend_the_deadline() {
        FakeObsServer server;
        // Connecting works as usual because the events start with the first request. At one event
        // each 5 ms, roughly 60 arrive within 300 ms; a wait restarted by each of them would never
        // end.
        server.chatty_and_silent = true;
        auto client = client_for(server, server.password, std::chrono::milliseconds(300));
        client->connect();
        const auto result = failure_of([&] { client->toggle_record(); });
        QCOMPARE(result, qMakePair(u"request"_s, u"OBS nao respondeu a tempo"_s));
    }

    void request_after_obs_went_away_fails() {
        auto server = std::make_unique<FakeObsServer>();
        auto client = client_for(*server, server->password);
        client->connect();
        // The fake's destructor aborts the connection, so the client is left with a peer that is
        // gone. Only the kind is compared, not the text.
        server.reset();
        QCOMPARE(failure_of([&] { client->toggle_record(); }).first, u"request"_s);
    }

    void toggles_source_visibility_to_the_opposite() {
        FakeObsServer server;
        // Matching is case-sensitive and takes the first hit: cam with 1 is passed over, Cam gives
        // 4, and the later Cam with 9 is ignored.
        server.responses[u"GetSceneItemList"_s].data = QJsonObject{
            {u"sceneItems"_s, QJsonArray{QJsonObject{{u"sourceName"_s, u"cam"_s}, {u"sceneItemId"_s, 1}},
                                         QJsonObject{{u"sourceName"_s, u"Cam"_s}, {u"sceneItemId"_s, 4}},
                                         QJsonObject{{u"sourceName"_s, u"Cam"_s}, {u"sceneItemId"_s, 9}}}}};
        server.responses[u"GetSceneItemEnabled"_s].data = QJsonObject{{u"sceneItemEnabled"_s, true}};
        auto client = client_for(server, server.password);
        client->connect();
        client->toggle_source_visibility(u"Main"_s, u"Cam"_s);
        // The current state must be read before the change, because the new value is its opposite:
        // true is read, so false is sent.
        QCOMPARE(server.request_types(),
                 QStringList({u"GetSceneItemList"_s, u"GetSceneItemEnabled"_s, u"SetSceneItemEnabled"_s}));
        QCOMPARE(server.requests.last().second,
                 QJsonObject(
                     {{u"sceneName"_s, u"Main"_s}, {u"sceneItemId"_s, 4}, {u"sceneItemEnabled"_s, false}}));
    }

    void source_not_in_the_scene_sends_no_change() {
        FakeObsServer server;
        auto client = client_for(server, server.password);
        client->connect();
        // With no scripted response, the item list succeeds without data, so the lookup finds no
        // Cam. The single recorded request shows it stopped before reading or setting visibility.
        QCOMPARE(failure_of([&] { client->toggle_source_visibility(u"Main"_s, u"Cam"_s); }),
                 qMakePair(u"object_not_found"_s, u"Fonte nao encontrada"_s));
        QCOMPARE(server.request_types(), QStringList({u"GetSceneItemList"_s}));
    }
};

}  // namespace nuvero::obs

// Sockets and timers need an application object; this main supplies one without a GUI. The moc
// include after it is needed because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(nuvero::obs::TestObsClient)
#include "test_obs_client.moc"
