/*
 * Feeds log-like lines to redact_sensitive_values and compares the whole returned string, so a
 * lost comma, quote or brace fails a row just as a leaked value does. QtTest runs masks once for
 * each row that masks_data adds, and QFETCH picks the columns up by name. Some rows expect a
 * masked value, others expect the line back unchanged, which guards against masking too much.
 */
#include "shell/redaction.h"

#include <QtTest>

using nuvero::shell::redact_sensitive_values;

class TestRedaction : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void masks_data();
    void masks();
};

void TestRedaction::masks_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("equals then comma keeps the rest") << "grant refresh_token=abc123, next=1"
                                                      << "grant refresh_token=<redacted>, next=1";
    QTest::newRow("json value keeps key and quotes")
        << R"({"access_token": "ya29.x-y", "expires_in": 3599})"
        << R"({"access_token": "<redacted>", "expires_in": 3599})";
    QTest::newRow("closing brace ends the value") << "{id_token:eyJhb.c}"
                                                  << "{id_token:<redacted>}";
    QTest::newRow("any letter case, every match") << "CLIENT_SECRET = s1 Access_Token:'t2'"
                                                  << "CLIENT_SECRET = <redacted> Access_Token:'<redacted>'";
    QTest::newRow("bearer keeps the words as written") << "Authorization: Bearer abc.def-ghi, done"
                                                       << "Authorization: Bearer <redacted>, done";
    // The two spaces after the colon must survive along with the capitals.
    QTest::newRow("bearer in capitals") << "AUTHORIZATION:  BEARER xyz"
                                        << "AUTHORIZATION:  BEARER <redacted>";
    // The s stands where a = or : would have to be, so nothing is masked.
    QTest::newRow("name without separator is no secret") << "refresh_tokens"
                                                         << "refresh_tokens";
    // With nothing after the separator, no placeholder may appear, as it would suggest a value had
    // been there.
    QTest::newRow("name without value stays") << "access_token="
                                              << "access_token=";
    QTest::newRow("ordinary line untouched") << "[WEBSOCKET] SERVER_AVAILABLE=true"
                                             << "[WEBSOCKET] SERVER_AVAILABLE=true";
    QTest::newRow("authorization without bearer untouched") << "authorization: basic abc"
                                                            << "authorization: basic abc";
}

void TestRedaction::masks() {
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(redact_sensitive_values(input), expected);
}

QTEST_GUILESS_MAIN(TestRedaction)
#include "test_redaction.moc"
