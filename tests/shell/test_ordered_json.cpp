/*
 * Compares the exact bytes that OrderedJson writes, because key order, spacing and escapes are
 * part of what is checked. The tests build values by hand or take them over from Qt's JSON types,
 * then serialize them compactly or with the SPACED style.
 */
#include "shell/ordered_json.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using nuvero::shell::OrderedJson;

class TestOrderedJson : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keeps_insertion_order_and_replaces_in_place();
    void escapes_and_keeps_non_ascii();
    void spaced_separators();
    void round_trips_through_qt_json();
};

void TestOrderedJson::keeps_insertion_order_and_replaces_in_place() {
    OrderedJson message = OrderedJson::object();
    message.insert(QStringLiteral("type"), QStringLiteral("executed"));
    message.insert(QStringLiteral("button_id"), qint64(7));
    message.insert(QStringLiteral("status"), QStringLiteral("accepted"));
    // A second insert under the same key changes the value from 7 to 8 but leaves the key in
    // second place.
    message.insert(QStringLiteral("button_id"), qint64(8));
    QCOMPARE(message.serialize(), QByteArray(R"({"type":"executed","button_id":8,"status":"accepted"})"));
    QVERIFY(message.remove(QStringLiteral("status")));
    OrderedJson list = OrderedJson::array();
    list.append(true).append(nullptr).append(1.5);
    // With "status" removed, the new key goes to the end, after "button_id".
    message.insert(QStringLiteral("items"), list);
    QCOMPARE(message.serialize(), QByteArray(R"({"type":"executed","button_id":8,"items":[true,null,1.5]})"));
}

void TestOrderedJson::escapes_and_keeps_non_ascii() {
    OrderedJson value(QStringLiteral("Saída \"a\"\\\n\t\x01 ✓"));
    QCOMPARE(value.serialize(), QByteArray("\"Sa\xc3\xad"
                                           "da \\\"a\\\"\\\\\\n\\t\\u0001 \xe2\x9c\x93\""));
}

void TestOrderedJson::spaced_separators() {
    OrderedJson device = OrderedJson::object();
    device.insert(QStringLiteral("device_id"), QStringLiteral("{0.0.1}"));
    device.insert(QStringLiteral("display_name"), QStringLiteral("Fones"));
    QCOMPARE(device.serialize(OrderedJson::SPACED),
             QByteArray(R"({"device_id": "{0.0.1}", "display_name": "Fones"})"));
}

void TestOrderedJson::round_trips_through_qt_json() {
    // The keys are already in alphabetical order, the order in which QJsonObject gives them back.
    // The last number is 2^53 - 1, still exact as a double, and must come out digit for digit.
    const QByteArray text = R"({"a":[1,2.25,"x",{"n":null}],"b":false,"c":9007199254740991})";
    const OrderedJson parsed = OrderedJson::from_json_value(QJsonDocument::fromJson(text).object());
    QCOMPARE(parsed.serialize(), text);
    QCOMPARE(QJsonDocument::fromJson(parsed.serialize()).object(), parsed.to_json_value().toObject());
}

QTEST_GUILESS_MAIN(TestOrderedJson)
#include "test_ordered_json.moc"
