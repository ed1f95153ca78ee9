// The phone-link protocol without sockets: every error and whether the connection stays open, pairing and
// authentication, reconnects, broadcasts, presses and the delivery of their results.

#include "actions/result.h"
#include "link/json_members.h"
#include "link/link_protocol.h"
#include "link/protocol_messages.h"
#include "support/captured_log.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <map>
#include <memory>

using namespace nuvero;
using namespace nuvero::link;
using namespace Qt::StringLiterals;
using nuvero::testing::CapturedLog;
using shell::OrderedJson;

namespace {

// Takes the place of a socket and keeps whatever the protocol does to it. Closing does not block
// later sends here, so a message sent after a close would still land in `sent` and be caught by a
// test that compares sizes.
class FakeConnection final : public PhoneConnection {
public:
    // False means the text did not go out, and such a text is not recorded. Setting `fail_sends`
    // part-way through a test therefore acts like a phone that was fine and then broke.
    bool send_text(const QByteArray& text) override {
        if (fail_sends) return false;
        sent.append(text);
        return true;
    }
    // Every call is counted, but only the latest code and reason are kept.
    void close(QWebSocketProtocol::CloseCode code, const QString& reason) override {
        ++close_calls;
        close_code = code;
        close_reason = reason;
    }
    // With nothing sent, or a text that is not a JSON object, this gives an empty object, so
    // member lookups return empty values and a comparison fails cleanly instead of reading past
    // the list.
    QJsonObject last() const {
        return sent.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(sent.last()).object();
    }
    // One entry per sent message in sending order. A message without a textual type adds an empty
    // string, so the list is always as long as `sent` and a surplus message shows up in a
    // comparison.
    QStringList types() const {
        QStringList types;
        for (const QByteArray& text : sent)
            types << QJsonDocument::fromJson(text).object().value(u"type"_s).toString();
        return types;
    }
    bool closed() const { return close_calls > 0; }

    // Kept as raw bytes because QJsonObject sorts its keys. Only the original text can show that
    // the members were written in the expected order.
    QList<QByteArray> sent;
    bool fail_sends = false;
    int close_calls = 0;
    // Starts with the same value a normal close sets, so it proves something only together with
    // `closed()`.
    QWebSocketProtocol::CloseCode close_code = QWebSocketProtocol::CloseCodeNormal;
    QString close_reason;
};

// One call to the executor as it arrived. Holding the callback lets a test choose when to answer,
// how often, or whether to let it go without an answer.
struct Press {
    qint64 button_id = 0;
    actions::ButtonResultCallback callback;
    QString source;
    bool confirmed = false;
};

// The protocol with recording stand-ins for the store, the executor, the sync and the result hand-over.
class Harness {
public:
    // All the service lambdas except the shared pair code work through `this`, so the harness has
    // to stay at one address for as long as the protocol lives.
    Harness() {
        LinkServices services;
        // The same object is shared with the protocol, not a copy, so a test that calls `rotate()`
        // on the harness changes the code that the protocol checks.
        services.pair_code = pair_code;
        // Saving also puts the token into the set that `is_token_valid` reads. A phone that has
        // just paired can therefore come back with "auth" without further setup.
        services.devices.save = [this](const QString& token, const std::optional<QString>& name) {
            saved.append({token, name});
            tokens.insert(token);
        };
        services.devices.is_token_valid = [this](const QString& token) { return tokens.contains(token); };
        services.devices.touch = [this](const QString& token) { touched.append(token); };
        // The call is counted before the possible throw, so `sync_builds` includes failed
        // attempts. The tab and button members stay empty because these tests look at who gets a
        // sync, not at its content.
        services.build_sync = [this]() {
            ++sync_builds;
            if (sync_fails) throw std::runtime_error("database is locked");
            OrderedJson sync = OrderedJson::object();
            sync.insert(u"type"_s, u"sync"_s);
            sync.insert(u"tabs"_s, OrderedJson::array());
            sync.insert(u"buttons_by_tab"_s, OrderedJson::object());
            return sync;
        };
        // Three behaviours are selectable: throw before anything is recorded, record and leave the
        // callback unanswered, or record and answer while the protocol is still inside this call.
        services.execute_button = [this](qint64 id, actions::ButtonResultCallback callback,
                                         const QString& source, bool confirmed) {
            if (executor_throws) throw std::runtime_error("no thread");
            presses.append({id, callback, source, confirmed});
            if (answer_at_once) callback(actions::success(u"Botao executado"_s));
        };
        services.on_phone_connected = [this]() { ++phone_connected; };
        // Results are only queued here. Nothing reaches a phone until a test calls `run_posted()`,
        // which makes the gap between a press and its result visible.
        services.post_execution_result = [this](ConnectionId id, OrderedJson result) {
            posted.append({id, std::move(result)});
        };
        services.on_client_count_changed = [this](int count) { client_count = count; };
        // Each call passes the whole set, which replaces the old one, so the field shows the
        // latest state and not a history.
        services.on_connected_tokens_changed = [this](const QSet<QString>& now) { connected_tokens = now; };
        protocol = std::make_unique<LinkProtocol>(std::move(services));
    }
    // A press dropped without a result still hands one over (to `posted`): drop them while it exists.
    ~Harness() { presses.clear(); }
    // The lambdas given to the protocol hold the address of this object, so a copy would have a
    // protocol that still works on the original.
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // The harness owns the fake and the protocol gets a plain pointer. The returned reference
    // stays valid while other ids are added, but connecting the same id again destroys the earlier
    // fake.
    FakeConnection& connect(ConnectionId id) {
        auto& connection = connections[id];
        connection = std::make_unique<FakeConnection>();
        protocol->add_connection(id, connection.get());
        return *connection;
    }
    void receive(ConnectionId id, const QByteArray& text) {
        protocol->handle_text_message(id, QString::fromUtf8(text));
    }
    // What the server loop does with posted results: deliver them later, in order.
    void run_posted() {
        // The queue is taken out before delivery starts, so a result posted during delivery waits
        // for the next call and the loop does not walk a list that is changing.
        const auto pending = std::move(posted);
        posted.clear();
        for (const auto& [id, result] : pending) protocol->deliver_execution_result(id, result);
    }
    // Stores the token, connects and sends "auth". On success the phone already holds "connected"
    // and "sync", which is why later checks skip two messages or compare with a size taken
    // beforehand. The token goes into the JSON unescaped, so it must not contain quotes or
    // backslashes.
    FakeConnection& authorised(ConnectionId id, const QString& token = u"token-1"_s) {
        tokens.insert(token);
        FakeConnection& connection = connect(id);
        receive(id, R"({"type":"auth","auth_token":")" + token.toUtf8() + R"("})");
        return connection;
    }

    std::shared_ptr<PairCode> pair_code = std::make_shared<PairCode>();
    QSet<QString> tokens;
    // The second value is empty when pairing gave no usable device name, which differs from a name
    // that is an empty text.
    QList<QPair<QString, std::optional<QString>>> saved;
    QStringList touched;
    QList<Press> presses;
    QList<QPair<ConnectionId, OrderedJson>> posted;
    int sync_builds = 0;
    bool sync_fails = false;
    bool executor_throws = false;
    bool answer_at_once = false;
    int phone_connected = 0;
    int client_count = 0;
    QSet<QString> connected_tokens;
    // Declared before `protocol`, and members are destroyed in reverse order, so the fakes still
    // exist while the protocol that points to them is torn down.
    std::map<ConnectionId, std::unique_ptr<FakeConnection>> connections;
    std::unique_ptr<LinkProtocol> protocol;
};

// Builds the expected error with its members in the order type, code, message. Tests compare the
// bytes, so a changed order fails just as a changed text does.
QByteArray error_text(const QString& code, const QString& message) {
    OrderedJson error = OrderedJson::object();
    error.insert(u"type"_s, u"error"_s);
    error.insert(u"code"_s, code);
    error.insert(u"message"_s, message);
    return error.serialize();
}

}  // namespace

// QtTest runs each private slot as a test, and a slot ending in `_data` supplies the rows for the
// slot of the same name without that ending. Every test creates its own harness, so none depends
// on what another left behind.
class TestLinkProtocol : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void errors_data();
    void errors();
    void binary_message_is_answered_as_invalid_json();
    void pairing_with_current_code_authorises_and_sends_connected_then_sync();
    void device_name_that_is_not_text_is_stored_as_null();
    void rotated_code_no_longer_pairs_but_tokens_still_authenticate();
    void tokens_are_trimmed_everywhere();
    void reconnect_replaces_stale_connection_of_same_phone();
    void broadcast_reaches_every_authorised_phone_once_built();
    void broadcast_drops_phones_whose_send_fails();
    void raw_member_values_data();
    void raw_member_values();
    void integer_button_ids_are_pressed_data();
    void integer_button_ids_are_pressed();
    void executed_reaches_phone_before_execution_result();
    void result_message_has_fixed_fields_and_order_data();
    void result_message_has_fixed_fields_and_order();
    void every_press_answers_exactly_once_data();
    void every_press_answers_exactly_once();
    void result_stays_with_connection_that_pressed();
    void result_of_replaced_connection_is_dropped();
    void result_for_vanished_phone_is_dropped();
    void sync_failure_ends_only_that_connection();
    void unauthorised_connection_expires();
    void failed_connected_send_leaves_registries();
    void removed_phone_is_told_and_closed_while_others_stay();
};

// The rows follow one rule. Text that is not a JSON object leaves the connection open in either
// state. Before authorisation, a refused pairing or token and every other message type end it.
// After authorisation, errors are answered and the phone stays connected.
void TestLinkProtocol::errors_data() {
    QTest::addColumn<bool>("authorised");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stays_open");

    const QString json = u"invalid_json"_s, json_text = u"JSON invalido"_s;
    const QString auth_required = u"authentication_required"_s;
    const QString auth_required_text = u"Pareamento ou autenticacao necessaria"_s;
    const QString missing = u"missing_button_id"_s, missing_text = u"button_id ausente"_s;

    // Valid JSON is not enough: an array or a bare string gets the same answer as plain text,
    // because a message has to be an object.
    QTest::newRow("not json, unauthorised") << false << QByteArray("hello") << json << json_text << true;
    QTest::newRow("array, unauthorised") << false << QByteArray("[1,2]") << json << json_text << true;
    QTest::newRow("string, unauthorised") << false << QByteArray("\"pair\"") << json << json_text << true;
    QTest::newRow("truncated, authorised") << true << QByteArray("{\"type\":") << json << json_text << true;
    QTest::newRow("array, authorised") << true << QByteArray("[]") << json << json_text << true;

    // A wrong, numeric or absent code gives one and the same answer, and the connection ends, so
    // another try needs a new connection.
    QTest::newRow("wrong pair code") << false << QByteArray(R"({"type":"pair","pair_code":"wrong"})")
                                     << u"invalid_pair_code"_s << u"Codigo de pareamento invalido"_s << false;
    QTest::newRow("pair code number")
        << false << QByteArray(R"({"type":"pair","pair_code":123})") << u"invalid_pair_code"_s
        << u"Codigo de pareamento invalido"_s << false;
    QTest::newRow("pair code absent") << false << QByteArray(R"({"type":"pair"})") << u"invalid_pair_code"_s
                                      << u"Codigo de pareamento invalido"_s << false;
    // No token is stored when the row starts unauthorised, so any text would be refused. The blank
    // and numeric rows show that these values end in the same error and not in an invalid_json
    // answer.
    QTest::newRow("unknown token") << false << QByteArray(R"({"type":"auth","auth_token":"nope"})")
                                   << u"invalid_auth_token"_s << u"Autorizacao invalida"_s << false;
    QTest::newRow("blank token") << false << QByteArray(R"({"type":"auth","auth_token":"   "})")
                                 << u"invalid_auth_token"_s << u"Autorizacao invalida"_s << false;
    QTest::newRow("token number") << false << QByteArray(R"({"type":"auth","auth_token":42})")
                                  << u"invalid_auth_token"_s << u"Autorizacao invalida"_s << false;
    // Without authorisation only "pair" and "auth" are looked into. Anything else, even a missing
    // or numeric type, is answered with the demand to authenticate and not with unknown_type.
    QTest::newRow("press before auth") << false << QByteArray(R"({"type":"execute_button","button_id":1})")
                                       << auth_required << auth_required_text << false;
    QTest::newRow("sync before auth")
        << false << QByteArray(R"({"type":"request_sync"})") << auth_required << auth_required_text << false;
    QTest::newRow("no type before auth")
        << false << QByteArray("{}") << auth_required << auth_required_text << false;
    QTest::newRow("type number before auth")
        << false << QByteArray(R"({"type":5})") << auth_required << auth_required_text << false;

    // An id counts only as an integer literal. Absent, null, quoted, boolean and list values are
    // all reported as a missing id, and no press reaches the executor.
    QTest::newRow("no button_id") << true << QByteArray(R"({"type":"execute_button"})") << missing
                                  << missing_text << true;
    QTest::newRow("button_id null") << true << QByteArray(R"({"type":"execute_button","button_id":null})")
                                    << missing << missing_text << true;
    QTest::newRow("button_id text") << true << QByteArray(R"({"type":"execute_button","button_id":"5"})")
                                    << missing << missing_text << true;
    QTest::newRow("button_id float") << true << QByteArray(R"({"type":"execute_button","button_id":5.5})")
                                     << missing << missing_text << true;
    // 5.0 and 1e2 have whole values but are refused for the way they are written. A parsed number
    // could not show that difference, so the decision has to rest on the raw text.
    QTest::newRow("button_id 5.0") << true << QByteArray(R"({"type":"execute_button","button_id":5.0})")
                                   << missing << missing_text << true;
    QTest::newRow("button_id exponent") << true << QByteArray(R"({"type":"execute_button","button_id":1e2})")
                                        << missing << missing_text << true;
    QTest::newRow("button_id bool") << true << QByteArray(R"({"type":"execute_button","button_id":true})")
                                    << missing << missing_text << true;
    QTest::newRow("button_id list") << true << QByteArray(R"({"type":"execute_button","button_id":[5]})")
                                    << missing << missing_text << true;
    // Twenty digits exceed the largest qint64, 9223372036854775807. The id is refused and not cut
    // down to some other button's number.
    QTest::newRow("button_id too big")
        << true << QByteArray(R"({"type":"execute_button","button_id":99999999999999999999})") << missing
        << missing_text << true;

    // Once authorised, "auth" and "pair" are unknown types like any other. This row repeats the
    // connection's own token, so it also shows that the phone is not taken for a reconnect and
    // closed.
    QTest::newRow("auth again") << true << QByteArray(R"({"type":"auth","auth_token":"token-1"})")
                                << u"unknown_type"_s << u"Tipo desconhecido: auth"_s << true;
    QTest::newRow("pair again") << true << QByteArray(R"({"type":"pair","pair_code":"x"})")
                                << u"unknown_type"_s << u"Tipo desconhecido: pair"_s << true;
    // A missing type and a null type are both shown as None, while a number is shown by its
    // digits, as in the row with 7.
    QTest::newRow("no type") << true << QByteArray("{}") << u"unknown_type"_s << u"Tipo desconhecido: None"_s
                             << true;
    QTest::newRow("type null") << true << QByteArray(R"({"type":null})") << u"unknown_type"_s
                               << u"Tipo desconhecido: None"_s << true;
    QTest::newRow("type number") << true << QByteArray(R"({"type":7})") << u"unknown_type"_s
                                 << u"Tipo desconhecido: 7"_s << true;
    QTest::newRow("unknown type") << true << QByteArray(R"({"type":"dance","x":1})") << u"unknown_type"_s
                                  << u"Tipo desconhecido: dance"_s << true;
    // The accents come back as plain UTF-8 and not as escape sequences, which the byte comparison
    // would notice.
    QTest::newRow("accented type") << true << QByteArray(R"({"type":"ação"})") << u"unknown_type"_s
                                   << u"Tipo desconhecido: ação"_s << true;
}

void TestLinkProtocol::errors() {
    QFETCH(bool, authorised);
    QFETCH(QByteArray, message);
    QFETCH(QString, code);
    QFETCH(QString, text);
    QFETCH(bool, stays_open);

    Harness harness;
    FakeConnection& phone = authorised ? harness.authorised(1) : harness.connect(1);
    // Two for an authorised phone, which already got "connected" and "sync", and zero for one that
    // has only connected.
    const qsizetype before = phone.sent.size();
    harness.receive(1, message);

    // Exactly one answer: neither silence nor an error followed by a second message.
    QCOMPARE(phone.sent.size(), before + 1);
    QCOMPARE(phone.sent.last(), error_text(code, text));
    QCOMPARE(phone.closed(), !stays_open);
    if (!stays_open) QCOMPARE(phone.close_code, QWebSocketProtocol::CloseCodeNormal);
    // An error does not change the state in either direction: a refused phone is still
    // unauthorised and an authorised one keeps its place.
    QCOMPARE(harness.protocol->is_authorised(1), authorised);
    QVERIFY(harness.presses.isEmpty());

    // A connection that stays open keeps working; a closed one ignores what still arrives.
    harness.receive(1, "[]");
    // The second message, an empty array, would earn another invalid_json. An open authorised
    // phone thus goes from 2 to 3 to 4 messages, while a closed one stops at 1.
    QCOMPARE(phone.sent.size(), stays_open ? before + 2 : before + 1);
}

void TestLinkProtocol::binary_message_is_answered_as_invalid_json() {
    Harness harness;
    FakeConnection& phone = harness.authorised(1);
    // Only the connection id is passed, so the answer cannot depend on what the binary message
    // contained.
    harness.protocol->handle_binary_message(1);
    QCOMPARE(phone.sent.last(), error_text(u"invalid_json"_s, u"JSON invalido"_s));
    QVERIFY(!phone.closed());
    QVERIFY(harness.protocol->is_authorised(1));
}

void TestLinkProtocol::pairing_with_current_code_authorises_and_sends_connected_then_sync() {
    Harness harness;
    FakeConnection& phone = harness.connect(1);
    // The unknown member "extra" is there to show that it does not hinder pairing.
    harness.receive(1, R"({"type":"pair","pair_code":")" + harness.pair_code->current().toUtf8() +
                           R"(","device_name":"Pixel 7","extra":true})");

    QCOMPARE(harness.saved.size(), 1);
    const QString token = harness.saved.first().first;
    QCOMPARE(token.size(), 43);
    QCOMPARE(harness.saved.first().second, std::optional<QString>(u"Pixel 7"_s));
    QCOMPARE(phone.types(), (QStringList{u"connected"_s, u"sync"_s}));
    // The phone has to receive the very token that was saved, since that is what it presents on
    // its next connection. The byte comparison also fixes the member order.
    QCOMPARE(phone.sent.first(),
             R"({"type":"connected","message":"Conectado ao Nuvero Studio","auth_token":")" + token.toUtf8() +
                 "\"}");
    QVERIFY(harness.protocol->is_authorised(1));
    QCOMPARE(harness.client_count, 1);
    QCOMPARE(harness.phone_connected, 1);
    QCOMPARE(harness.protocol->auth_token_of(1), std::optional<QString>(token));

    // The code is not used up: a second phone pairs with it too and gets its own token.
    FakeConnection& second = harness.connect(2);
    harness.receive(2, R"({"type":"pair","pair_code":")" + harness.pair_code->current().toUtf8() + "\"}");
    QCOMPARE(second.types(), (QStringList{u"connected"_s, u"sync"_s}));
    QCOMPARE(harness.saved.size(), 2);
    // Equal tokens would make the two phones count as one, and the second would push the first out
    // as a reconnect.
    QVERIFY(harness.saved.at(1).first != token);
    QCOMPARE(harness.client_count, 2);
}

void TestLinkProtocol::device_name_that_is_not_text_is_stored_as_null() {
    Harness harness;
    harness.connect(1);
    // The name is an object and comes before the code. Pairing must still succeed, with the name
    // left empty instead of the whole message being refused.
    harness.receive(1, R"({"type":"pair","device_name":{"a":1},"pair_code":")" +
                           harness.pair_code->current().toUtf8() + "\"}");
    QCOMPARE(harness.saved.size(), 1);
    QCOMPARE(harness.saved.first().second, std::nullopt);
}

void TestLinkProtocol::rotated_code_no_longer_pairs_but_tokens_still_authenticate() {
    Harness harness;
    // Copied before the rotation, because `current()` gives the new code afterwards.
    const QByteArray old_code = harness.pair_code->current().toUtf8();
    harness.connect(1);
    harness.receive(1, R"({"type":"pair","pair_code":")" + old_code + "\"}");
    const QString token = harness.saved.first().first;

    QVERIFY(harness.pair_code->rotate().toUtf8() != old_code);
    FakeConnection& late = harness.connect(2);
    // The same text paired connection 1 a moment ago, so the refusal can come only from the
    // rotation.
    harness.receive(2, R"({"type":"pair","pair_code":")" + old_code + "\"}");
    QCOMPARE(late.last().value(u"code"_s).toString(), u"invalid_pair_code"_s);
    QVERIFY(late.closed());

    // The first connection is removed beforehand, so this is a plain return with a stored token
    // and not the replacement of a live connection.
    harness.protocol->remove_connection(1);
    FakeConnection& back = harness.connect(3);
    harness.receive(3, R"({"type":"auth","auth_token":")" + token.toUtf8() + "\"}");
    QCOMPARE(back.types(), (QStringList{u"connected"_s, u"sync"_s}));
}

void TestLinkProtocol::tokens_are_trimmed_everywhere() {
    Harness harness;
    harness.tokens.insert(u"abc"_s);
    FakeConnection& first = harness.connect(1);
    // The string is raw C++, so `\t` reaches the JSON parser as an escape and becomes a real tab.
    // Both ends of the token thus carry blanks, of two kinds.
    harness.receive(1, R"({"type":"auth","auth_token":"  abc\t"})");
    QCOMPARE(first.types(), (QStringList{u"connected"_s, u"sync"_s}));
    // The trimmed token must be used for the lookup, the answer to the phone, the touch and the
    // registry alike. If one place kept the blanks, later comparisons would miss this phone.
    QCOMPARE(QJsonDocument::fromJson(first.sent.first()).object().value(u"auth_token"_s).toString(),
             u"abc"_s);
    QCOMPARE(harness.touched, QStringList{u"abc"_s});
    QCOMPARE(harness.protocol->auth_token_of(1), std::optional<QString>(u"abc"_s));

    // The untrimmed and the trimmed spelling are the same phone.
    harness.connect(2);
    harness.receive(2, R"({"type":"auth","auth_token":"abc"})");
    QVERIFY(first.closed());
    QCOMPARE(first.close_reason, u"Reconnected"_s);
    // Two connections were made but one phone remains, because both spellings led to the same
    // token.
    QCOMPARE(harness.protocol->authorised_count(), 1);
}

void TestLinkProtocol::reconnect_replaces_stale_connection_of_same_phone() {
    Harness harness;
    FakeConnection& stale = harness.authorised(1, u"phone-a"_s);
    // A second phone with its own token shows that only the connection sharing the token is
    // replaced.
    FakeConnection& other = harness.authorised(2, u"phone-b"_s);
    FakeConnection& fresh = harness.authorised(3, u"phone-a"_s);

    QVERIFY(stale.closed());
    QCOMPARE(stale.close_code, QWebSocketProtocol::CloseCodeNormal);
    QCOMPARE(stale.close_reason, u"Reconnected"_s);
    QVERIFY(!other.closed());
    QCOMPARE(fresh.types(), (QStringList{u"connected"_s, u"sync"_s}));
    // The old connection loses its authorisation at once, before the server reports its socket as
    // gone.
    QVERIFY(!harness.protocol->is_authorised(1));
    QCOMPARE(harness.protocol->authorised_count(), 2);
    QCOMPARE(harness.client_count, 2);

    // The stale socket's late close changes nothing for the new one.
    harness.protocol->remove_connection(1);
    QVERIFY(harness.protocol->is_authorised(3));
    QCOMPARE(harness.client_count, 2);
    // Removing the live connection does lower the count, from 2 to 1, which shows that the
    // unchanged count just above came from ignoring the stale id.
    harness.protocol->remove_connection(3);
    QCOMPARE(harness.client_count, 1);
}

void TestLinkProtocol::broadcast_reaches_every_authorised_phone_once_built() {
    Harness harness;
    FakeConnection& a = harness.authorised(1, u"a"_s);
    FakeConnection& b = harness.authorised(2, u"b"_s);
    FakeConnection& stranger = harness.connect(3);
    // Authorising each phone has already built a sync, so the test measures the increase and not
    // the total.
    const int builds = harness.sync_builds;

    harness.protocol->broadcast_sync();
    QCOMPARE(harness.sync_builds, builds + 1);
    QCOMPARE(a.types().last(), u"sync"_s);
    QCOMPARE(b.types().last(), u"sync"_s);
    // One build serves both phones, so they must get identical bytes.
    QCOMPARE(a.sent.last(), b.sent.last());
    // A connected phone that has not authorised must not see the tabs and buttons.
    QVERIFY(stranger.sent.isEmpty());

    // Nobody to tell: nothing is built.
    Harness empty;
    empty.connect(1);
    empty.protocol->broadcast_sync();
    // Zero also shows that connecting alone builds no sync.
    QCOMPARE(empty.sync_builds, 0);
}

void TestLinkProtocol::broadcast_drops_phones_whose_send_fails() {
    Harness harness;
    FakeConnection& broken = harness.authorised(1, u"a"_s);
    FakeConnection& healthy = harness.authorised(2, u"b"_s);
    // Set only after authorisation, since a failing "connected" would have ended the connection
    // before any broadcast.
    broken.fail_sends = true;
    const qsizetype before = healthy.sent.size();

    harness.protocol->broadcast_sync();
    // The failed send to the first phone must not stop the others from being served, even though
    // that phone leaves the registry during the broadcast.
    QCOMPARE(healthy.sent.size(), before + 1);
    QVERIFY(!harness.protocol->is_authorised(1));
    QVERIFY(broken.closed());
    QVERIFY(harness.protocol->is_authorised(2));
    QCOMPARE(harness.client_count, 1);
}

// Each row gives a text, the raw spelling expected for its top-level button_id, and the integer
// read from that spelling. A value can be found and still not be an integer.
void TestLinkProtocol::raw_member_values_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("value");  // "<none>": no such member
    QTest::addColumn<QString>("integer");   // empty: not an integer literal
    QTest::newRow("integer") << QByteArray(R"({"type":"x","button_id":12})") << QByteArray("12") << u"12"_s;
    QTest::newRow("blanks") << QByteArray(" {\n \"button_id\" :\t-4 } ") << QByteArray("-4") << u"-4"_s;
    // The brackets inside the strings must not end the nested value, and the inner button_id of 1
    // must not be taken for the outer one. The answer is 3.
    QTest::newRow("after nested values")
        << QByteArray(R"({"a":{"button_id":1,"b":["}",{"c":"]"}]},"button_id":3})") << QByteArray("3")
        << u"3"_s;
    QTest::newRow("escaped key") << QByteArray(R"({"button\u005fid":7})") << QByteArray("7") << u"7"_s;
    // The last value wins, so the text "x" is passed over and 9 is returned.
    QTest::newRow("repeated key keeps last")
        << QByteArray(R"({"button_id":"x","button_id":9})") << QByteArray("9") << u"9"_s;
    QTest::newRow("fraction") << QByteArray(R"({"button_id":5.0})") << QByteArray("5.0") << QString();
    QTest::newRow("exponent") << QByteArray(R"({"button_id":1E2})") << QByteArray("1E2") << QString();
    QTest::newRow("string") << QByteArray(R"({"button_id":"5"})") << QByteArray("\"5\"") << QString();
    // This is one more than the largest qint64. The raw text is still returned, and only the
    // conversion refuses it.
    QTest::newRow("too big") << QByteArray(R"({"button_id":9223372036854775808})")
                             << QByteArray("9223372036854775808") << QString();
    // The lowest qint64 fits, though its digits without the sign do not. Reading the digits first
    // and negating afterwards would wrongly reject it.
    QTest::newRow("smallest") << QByteArray(R"({"button_id":-9223372036854775808})")
                              << QByteArray("-9223372036854775808") << u"-9223372036854775808"_s;
    QTest::newRow("absent") << QByteArray(R"({"id":5})") << QByteArray("<none>") << QString();
    // The member sits inside an element of an array. Only members of a top-level object count, so
    // nothing is found.
    QTest::newRow("not an object") << QByteArray(R"([{"button_id":5}])") << QByteArray("<none>") << QString();
    // A text that breaks off gives no value at all, not the part read so far.
    QTest::newRow("broken text") << QByteArray(R"({"button_id":)") << QByteArray("<none>") << QString();
    QTest::newRow("unterminated string")
        << QByteArray(R"({"button_id":"abc)") << QByteArray("<none>") << QString();
}

void TestLinkProtocol::raw_member_values() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, value);
    QFETCH(QString, integer);
    const std::optional<QByteArray> raw = raw_member_value(text, u"button_id"_s);
    QCOMPARE(raw.value_or("<none>"), value);
    const std::optional<qint64> number = raw ? integer_literal(*raw) : std::nullopt;
    // No integer becomes an empty string, which cannot be confused with 0, since that would read
    // "0".
    QCOMPARE(number ? QString::number(*number) : QString(), integer);
}

void TestLinkProtocol::integer_button_ids_are_pressed_data() {
    QTest::addColumn<QByteArray>("literal");
    QTest::addColumn<qint64>("button_id");
    QTest::newRow("small") << QByteArray("5") << qint64(5);
    QTest::newRow("zero") << QByteArray("0") << qint64(0);
    QTest::newRow("negative") << QByteArray("-3") << qint64(-3);
    // This is 2^53 + 1, the first whole number a double cannot hold. Passing through a double
    // would turn it into 9007199254740992 and press another button.
    QTest::newRow("beyond 32 bits") << QByteArray("9007199254740993") << qint64(9007199254740993LL);
}

void TestLinkProtocol::integer_button_ids_are_pressed() {
    QFETCH(QByteArray, literal);
    QFETCH(qint64, button_id);
    Harness harness;
    FakeConnection& phone = harness.authorised(1);
    harness.receive(1, R"({"type":"execute_button","button_id":)" + literal + "}");

    // Zero and negative ids are passed on too: the protocol checks that the id is an integer, not
    // that such a button exists.
    QCOMPARE(harness.presses.size(), 1);
    QCOMPARE(harness.presses.first().button_id, button_id);
    // Every press from a phone carries this source and counts as already confirmed, so the
    // executor can tell where it came from.
    QCOMPARE(harness.presses.first().source, u"android"_s);
    QVERIFY(harness.presses.first().confirmed);
    // The acknowledgement repeats the id with exactly the digits that were sent, including the one
    // beyond double precision.
    QCOMPARE(phone.sent.last(), R"({"type":"executed","status":"accepted","button_id":)" + literal + "}");
}

void TestLinkProtocol::executed_reaches_phone_before_execution_result() {
    Harness harness;
    harness.answer_at_once = true;  // the executor answers before execute_button even returns
    FakeConnection& phone = harness.authorised(1);
    harness.receive(1, R"({"type":"execute_button","button_id":8})");
    // The result already exists but has only been posted, so "executed" is still the last message.
    // Sending it straight from the callback would reverse the order.
    QCOMPARE(phone.types().last(), u"executed"_s);
    QCOMPARE(harness.posted.size(), 1);

    harness.run_posted();
    // The first two messages, "connected" and "sync", come from authorising and are skipped.
    QCOMPARE(phone.types().mid(2), (QStringList{u"executed"_s, u"execution_result"_s}));
    QCOMPARE(phone.sent.last(),
             R"({"type":"execution_result","status":"success","button_id":8,"message":"Botao executado"})");
}

void TestLinkProtocol::result_message_has_fixed_fields_and_order_data() {
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray prefix = R"({"type":"execution_result","status":)";
    // The message is built from chosen members and does not forward the result whole. The id 4
    // comes from the press, so it is there even when the result does not carry one.
    QTest::newRow("invalid, actions not sent")
        << actions::invalid(u"Botao invalido"_s).serialize()
        << prefix + R"("invalid","button_id":4,"message":"Botao invalido"})";
    QTest::newRow("nothing to run") << actions::nothing_to_run_result(4).serialize()
                                    << prefix +
                                           R"("invalid","button_id":4,"message":"Nenhuma acao encontrada"})";
    QTest::newRow("failed with accents") << actions::failed(u"Falha ação"_s, u"x"_s).serialize()
                                         << prefix + R"("failed","button_id":4,"message":"Falha ação"})";
    // A result without a status, or one that is not an object, counts as failed and gets a general
    // message, so the phone still learns that its press ended.
    QTest::newRow("no status") << QByteArray("{}")
                               << prefix + R"("failed","button_id":4,"message":"Falha ao executar botao"})";
    QTest::newRow("not an object") << QByteArray("[1]")
                                   << prefix +
                                          R"("failed","button_id":4,"message":"Falha ao executar botao"})";
}

void TestLinkProtocol::result_message_has_fixed_fields_and_order() {
    QFETCH(QByteArray, result);
    QFETCH(QByteArray, expected);
    Harness harness;
    FakeConnection& phone = harness.authorised(1);
    harness.receive(1, R"({"type":"execute_button","button_id":4})");
    // The row is wrapped in an array and taken out again, so that objects and the row that is
    // itself an array pass through the same conversion to the value the callback expects.
    harness.presses.first().callback(
        OrderedJson::from_json_value(QJsonDocument::fromJson("[" + result + "]").array().at(0)));
    harness.run_posted();
    QCOMPARE(phone.sent.last(), expected);
}

// The three ways an executor can break the rule of one answer per press: fail before taking the
// callback, let it go unused, or call it twice.
void TestLinkProtocol::every_press_answers_exactly_once_data() {
    QTest::addColumn<QString>("executor");
    QTest::addColumn<QString>("status");
    QTest::newRow("executor throws") << u"throws"_s << u"failed"_s;
    QTest::newRow("callback dropped unanswered") << u"drops"_s << u"failed"_s;
    QTest::newRow("callback called twice") << u"twice"_s << u"success"_s;
}

void TestLinkProtocol::every_press_answers_exactly_once() {
    QFETCH(QString, executor);
    QFETCH(QString, status);
    Harness harness;
    FakeConnection& phone = harness.authorised(1);
    // Has to be set before the message is received, because the throw happens while the protocol
    // handles it.
    harness.executor_throws = executor == u"throws"_s;
    harness.receive(1, R"({"type":"execute_button","button_id":3})");
    // Destroys the recorded callback without calling it. That alone must produce a failed result.
    if (executor == u"drops"_s) harness.presses.clear();
    if (executor == u"twice"_s) {
        // The first answer decides: the later failure is ignored, and the phone sees success.
        harness.presses.first().callback(actions::success());
        harness.presses.first().callback(actions::failed(u"late"_s));
    }
    harness.run_posted();

    // The exact list rules out both a missing and a doubled result, and shows that "executed" is
    // sent even when the executor throws.
    QCOMPARE(phone.types().mid(2), (QStringList{u"executed"_s, u"execution_result"_s}));
    QCOMPARE(phone.last().value(u"status"_s).toString(), status);
    QCOMPARE(phone.last().value(u"button_id"_s).toInteger(), 3);
    QVERIFY(harness.protocol->is_authorised(1));
}

void TestLinkProtocol::result_stays_with_connection_that_pressed() {
    Harness harness;
    harness.authorised(1, u"phone"_s);
    FakeConnection& other = harness.authorised(2, u"other"_s);
    harness.receive(1, R"({"type":"execute_button","button_id":2})");
    harness.protocol->remove_connection(1);  // Wi-Fi dropped while the press ran
    // The phone returns with the same token but under id 3. The result belongs to id 1, and a
    // matching token must not redirect it.
    FakeConnection& again = harness.authorised(3, u"phone"_s);
    const qsizetype other_before = other.sent.size();

    CapturedLog log;
    // Answered after the connection has gone, and then a second time, to show that the rule of one
    // answer also holds when nobody is left to receive it.
    harness.presses.first().callback(actions::success(u"ok"_s));
    harness.presses.first().callback(actions::failed(u"late"_s));
    harness.run_posted();
    harness.presses.clear();  // the last copy of the callback goes: no second answer either
    harness.run_posted();
    // The new connection of the same phone never pressed: it gets nothing, and nor does anyone else.
    QCOMPARE(again.types(), (QStringList{u"connected"_s, u"sync"_s}));
    QCOMPARE(other.sent.size(), other_before);
    FLUSH_CAPTURED_LOG(log);
    // One log line in total, although the callback was called twice and its last copy was then
    // destroyed.
    QCOMPARE(log.out({u"[WEBSOCKET] EXECUTION_RESULT"_s}),
             QStringList{u"[WEBSOCKET] EXECUTION_RESULT_DROPPED button_id=2 reason=client_gone"_s});
}

void TestLinkProtocol::result_of_replaced_connection_is_dropped() {
    Harness harness;
    FakeConnection& stale = harness.authorised(1, u"phone"_s);
    harness.receive(1, R"({"type":"execute_button","button_id":5})");
    // The same phone reconnects while the press runs: the old connection is closing, not yet gone.
    FakeConnection& fresh = harness.authorised(2, u"phone"_s);
    QVERIFY(stale.closed());
    // The protocol still knows id 1 here, so being known cannot be enough for delivery: the
    // connection has lost its authorisation and must get nothing more.
    QVERIFY(harness.protocol->is_known(1));

    harness.presses.first().callback(actions::success());
    harness.run_posted();
    // The old connection still ends with the acknowledgement from before the reconnect, so the
    // result was dropped and not written to a closing socket.
    QCOMPARE(stale.types().last(), u"executed"_s);
    QCOMPARE(fresh.types(), (QStringList{u"connected"_s, u"sync"_s}));
}

void TestLinkProtocol::result_for_vanished_phone_is_dropped() {
    Harness harness;
    harness.authorised(1, u"phone"_s);
    FakeConnection& other = harness.authorised(2, u"other"_s);
    harness.receive(1, R"({"type":"execute_button","button_id":2})");
    harness.protocol->remove_connection(1);
    // Taken after the press and the removal, so any growth could come only from a result sent to
    // the wrong phone.
    const qsizetype before = other.sent.size();

    harness.presses.first().callback(actions::success());
    harness.run_posted();
    QCOMPARE(other.sent.size(), before);
    // A later connection of the same phone no longer expects that result.
    FakeConnection& late = harness.authorised(3, u"phone"_s);
    // Delivered directly under the old id, past the queue. The new connection has the same token
    // but id 3, and so stays at its two opening messages.
    harness.protocol->deliver_execution_result(1, actions::success());
    QCOMPARE(late.types(), (QStringList{u"connected"_s, u"sync"_s}));
}

void TestLinkProtocol::sync_failure_ends_only_that_connection() {
    Harness harness;
    FakeConnection& asking = harness.authorised(1, u"a"_s);
    FakeConnection& quiet = harness.authorised(2, u"b"_s);
    // Switched on only after both phones are in, because authorising builds a sync as well and
    // would fail.
    harness.sync_fails = true;
    harness.receive(1, R"({"type":"request_sync"})");
    // The exception must stay within the handling of this message: it costs the asking phone its
    // connection and touches nobody else.
    QVERIFY(asking.closed());
    QVERIFY(!harness.protocol->is_authorised(1));
    QVERIFY(!quiet.closed());
    QVERIFY(harness.protocol->is_authorised(2));

    // A broadcast that cannot be built keeps everyone connected.
    harness.protocol->broadcast_sync();
    QVERIFY(!quiet.closed());
}

void TestLinkProtocol::unauthorised_connection_expires() {
    Harness harness;
    FakeConnection& idle = harness.connect(1);
    FakeConnection& phone = harness.authorised(2);
    // The authorised phone is not counted, so the number covers only connections that still have
    // to identify themselves.
    QCOMPARE(harness.protocol->unauthorised_count(), 1);

    // Called by hand in place of a timer. For the second id it must do nothing, as a deadline can
    // pass after a phone has authorised.
    harness.protocol->expire_unauthorised(1);
    harness.protocol->expire_unauthorised(2);
    QCOMPARE(idle.sent.last(),
             error_text(u"authentication_required"_s, u"Pareamento ou autenticacao necessaria"_s));
    QVERIFY(idle.closed());
    QVERIFY(!phone.closed());
    QCOMPARE(harness.protocol->unauthorised_count(), 0);
}

void TestLinkProtocol::failed_connected_send_leaves_registries() {
    Harness harness;
    harness.tokens.insert(u"t"_s);
    FakeConnection& phone = harness.connect(1);
    // The token is valid and only the sending fails, so the result below cannot come from a
    // refused login.
    phone.fail_sends = true;
    harness.receive(1, R"({"type":"auth","auth_token":"t"})");
    QVERIFY(!harness.protocol->is_authorised(1));
    QVERIFY(phone.closed());
    // Authorisation must be fully undone when "connected" does not go out. Otherwise a phone that
    // heard nothing would still be counted and keep a token entry.
    QCOMPARE(harness.client_count, 0);
    QCOMPARE(harness.protocol->auth_token_of(1), std::nullopt);
}

void TestLinkProtocol::removed_phone_is_told_and_closed_while_others_stay() {
    Harness harness;
    FakeConnection& removed = harness.authorised(1, u"phone-a"_s);
    FakeConnection& other = harness.authorised(2, u"phone-b"_s);
    FakeConnection& waiting = harness.connect(3);
    // The waiting connection has no token yet and so does not appear in the set.
    QCOMPARE(harness.connected_tokens, (QSet<QString>{u"phone-a"_s, u"phone-b"_s}));

    // The store has forgotten the token before the link is asked to close its connection.
    harness.tokens.remove(u"phone-a"_s);
    CapturedLog log;
    // The blanks around the token are trimmed here as they are for "auth". The return value is the
    // number of connections closed.
    QCOMPARE(harness.protocol->revoke_auth_token(u" phone-a "_s), 1);
    // The phone gets the same error as a refused login before the close, so it learns that its
    // token is no longer accepted.
    QCOMPARE(removed.sent.constLast(), error_text(u"invalid_auth_token"_s, u"Autorizacao invalida"_s));
    QVERIFY(removed.closed());
    QCOMPARE(removed.close_code, QWebSocketProtocol::CloseCodeNormal);
    QVERIFY(!harness.protocol->is_authorised(1));
    QCOMPARE(harness.client_count, 1);
    QCOMPARE(harness.connected_tokens, QSet<QString>{u"phone-b"_s});
    // Waits for the line with a time limit, because the log may arrive a little after the call has
    // returned.
    QTRY_COMPARE(log.count_out(u"[WEBSOCKET] DEVICE_REMOVED connections=1"_s), 1);
    QVERIFY(!other.closed());
    QVERIFY(!waiting.closed());

    // Its next "auth" is refused; unknown and blank tokens close nothing.
    FakeConnection& again = harness.connect(4);
    harness.receive(4, R"({"type":"auth","auth_token":"phone-a"})");
    // The list must hold this one error and nothing else: no "connected" went out before the
    // refusal.
    QCOMPARE(again.sent, QList<QByteArray>{error_text(u"invalid_auth_token"_s, u"Autorizacao invalida"_s)});
    QVERIFY(again.closed());
    QCOMPARE(harness.protocol->revoke_auth_token(u"unknown"_s), 0);
    // A blank token is empty once trimmed. It must not match connections that have no token, such
    // as the waiting one.
    QCOMPARE(harness.protocol->revoke_auth_token(u"  "_s), 0);
    QVERIFY(!other.closed());
    QCOMPARE(harness.protocol->authorised_count(), 1);
}

// Creates a QCoreApplication, so the tests run without a display. The moc include has to follow
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestLinkProtocol)
#include "test_link_protocol.moc"
