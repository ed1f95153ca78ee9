// The update check: reading the manifest, comparing versions, and the backend's failures, against a
// local server.

#include "update_test_server.h"
#include "updates/update_check.h"
#include "updates/update_error.h"
#include "updates/update_version.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace nuvero::updates;
using nuvero::updates::testing::Route;
using nuvero::updates::testing::UpdateTestServer;

namespace {

const QString SHA = QString(64, u'a');

QJsonObject manifest(const QString& json) {
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

QString outcome(const QString& json, const QString& current = QStringLiteral("1.0.4")) {
    try {
        const UpdateCheckResult result = evaluate_update_manifest(manifest(json), current);
        return result.status;
    } catch (const UpdateCheckError& error) {
        return error.message();
    }
}

}  // namespace

class TestUpdateCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        qunsetenv(UPDATE_DEV_ENV_VAR);
        qunsetenv(UPDATE_SERVER_ENV_VAR);
    }

    void manifest_table_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("expected");
        const QString sha = SHA;
        const auto m = [&sha](const char* members) {
            return QStringLiteral(R"({"sha256":"%1",%2})").arg(sha, QString::fromUtf8(members));
        };
        QTest::newRow("newer") << m(R"("version":"1.0.5","minimum_version":"1.0.0")") << "1.0.4"
                               << "update_available";
        QTest::newRow("newer and mandatory")
            << m(R"("version":"1.0.5","minimum_version":"1.0.0","mandatory":true)") << "1.0.4"
            << "mandatory_update";
        QTest::newRow("below the minimum")
            << m(R"("version":"1.2.0","minimum_version":"1.1","mandatory":false)") << "1.0.4"
            << "mandatory_update";
        QTest::newRow("same with a v") << m(R"("version":"v1.0.4","minimum_version":"1.0.0")") << "1.0.4"
                                       << "up_to_date";
        QTest::newRow("same pre-release")
            << m(R"("version":"1.0.4-beta.2","minimum_version":"1.0.0")") << "1.0.4"
            << "up_to_date";
        QTest::newRow("two parts") << m(R"("version":"1.0","minimum_version":"1.0")") << "1.0.0"
                                   << "up_to_date";
        QTest::newRow("older than this one") << m(R"("version":"1.0.3","minimum_version":"1.0.0")") << "1.0.4"
                                             << "up_to_date";
        QTest::newRow("mandatory as a text")
            << m(R"("version":"2","minimum_version":"1","mandatory":"yes")") << "1.0.4"
            << "mandatory_update";
        QTest::newRow("mandatory as 0")
            << m(R"("version":"2","minimum_version":"1","mandatory":0)") << "1.0.4"
            << "update_available";
        QTest::newRow("mandatory as an empty list")
            << m(R"("version":"2","minimum_version":"1","mandatory":[])") << "1.0.4"
            << "update_available";
        QTest::newRow("no version") << m(R"("minimum_version":"1")") << "1.0.4"
                                    << "Manifesto de atualizacao sem versao.";
        QTest::newRow("no minimum") << m(R"("version":"2")") << "1.0.4"
                                    << "Manifesto de atualizacao sem versao minima.";
        QTest::newRow("63 digits")
            << QStringLiteral(R"({"sha256":"%1","version":"2","minimum_version":"1"})").arg(QString(63, u'a'))
            << "1.0.4"
            << "Manifesto de atualizacao sem SHA-256 valido.";
        QTest::newRow("not hexadecimal")
            << QStringLiteral(R"({"sha256":"%1","version":"2","minimum_version":"1"})").arg(QString(64, u'g'))
            << "1.0.4"
            << "Manifesto de atualizacao sem SHA-256 valido.";
        QTest::newRow("negative size")
            << m(R"("version":"2","minimum_version":"1","file_size":-1)") << "1.0.4"
            << "Manifesto de atualizacao com tamanho invalido.";
        QTest::newRow("size as a text")
            << m(R"("version":"2","minimum_version":"1","file_size":"big")") << "1.0.4"
            << "Manifesto de atualizacao com tamanho invalido.";
        QTest::newRow("malformed version") << m(R"("version":"two","minimum_version":"1")") << "1.0.4"
                                           << "Versao semantica invalida: two";
        QTest::newRow("version as a number") << m(R"("version":2,"minimum_version":1)") << "1.0.4"
                                             << "update_available";
    }
    void manifest_table() {
        QFETCH(QString, json);
        QFETCH(QString, current);
        QFETCH(QString, expected);
        QCOMPARE(outcome(json, current), expected);
    }

    void result_carries_the_manifest() {
        const QJsonObject values{{QStringLiteral("version"), QStringLiteral("1.1.0")},
                                 {QStringLiteral("minimum_version"), QStringLiteral("1.0.0")},
                                 {QStringLiteral("sha256"), QString(64, u'A')},
                                 {QStringLiteral("file_size"), 1234},
                                 {QStringLiteral("release_notes"), QStringLiteral("- one")},
                                 {QStringLiteral("download_url"),
                                  QStringLiteral(" https:/") + QStringLiteral("/x.example/a.deb ")},
                                 {QStringLiteral("published_at"), QStringLiteral("2027-01-01")}};
        const UpdateCheckResult result = evaluate_update_manifest(values, QStringLiteral("1.0.4"));
        QVERIFY(result.has_update() && !result.is_mandatory_update() && !result.mandatory);
        QCOMPARE(result.sha256, QString(64, u'a'));
        QCOMPARE(result.file_size, 1234);
        QCOMPARE(result.download_url, QStringLiteral("https:/") + QStringLiteral("/x.example/a.deb"));
        QCOMPARE(result.latest_version, QStringLiteral("1.1.0"));
        QCOMPARE(result.published_at, QStringLiteral("2027-01-01"));
    }

    void backend_answers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("result_status");
        QTest::addColumn<QString>("message");
        QTest::newRow("newer release")
            << 200
            << QStringLiteral(R"({"version":"9.0.0","minimum_version":"1.0.0","sha256":"%1"})")
                   .arg(SHA)
                   .toUtf8()
            << "update_available"
            << "";
        QTest::newRow("404") << 404 << QByteArray("nope") << "error"
                             << "Servidor retornou HTTP 404.";
        QTest::newRow("500") << 500 << QByteArray("{}") << "error"
                             << "Servidor retornou HTTP 500.";
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << "error"
                                  << "Resposta invalida do servidor de atualizacoes.";
        QTest::newRow("JSON list") << 200 << QByteArray("[1]") << "error"
                                   << "Manifesto de atualizacao invalido.";
    }
    void backend_answers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, result_status);
        QFETCH(QString, message);
        UpdateTestServer server;
        server.route(QStringLiteral("/base/updates/latest"), Route{status, body, {}, -1, -1, 0});
        server.start_serving();
        const UpdateCheckResult result =
            check_for_updates(server.url(QStringLiteral("/base/")), QStringLiteral("1.0.4"));
        QCOMPARE(result.status, result_status);
        QCOMPARE(result.error_message.value_or(QString()), message);
        QCOMPARE(server.requests(), QStringList{QStringLiteral("/base/updates/latest")});
        QCOMPARE(server.user_agents(), QStringList{QStringLiteral("NuveroStudioUpdateChecker/0.1")});
    }

    void unreachable_backend_is_an_error() {
        quint16 port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        const UpdateCheckResult result = check_for_updates(QStringLiteral("http://127.0.0.1:%1").arg(port));
        QCOMPARE(result.status, STATUS_ERROR);
        QVERIFY2(result.error_message->startsWith(QStringLiteral("Servidor de atualizacoes indisponivel: ")),
                 qPrintable(*result.error_message));
    }

    void slow_backend_times_out() {
        UpdateTestServer server;
        server.route(QStringLiteral("/updates/latest"),
                     Route{200, QByteArray(64 * 1024, char(32)), {}, -1, -1, 1500});
        server.start_serving();
        const UpdateCheckResult result = check_for_updates(server.url(QString()), QStringLiteral("1.0.4"), 1);
        QCOMPARE(result.error_message.value_or(QString()),
                 QStringLiteral("Tempo esgotado ao consultar atualizacao."));
    }

    void no_backend_configured_contacts_nobody() {
        qputenv(UPDATE_SERVER_ENV_VAR, "");
        QCOMPARE(configured_update_server_url(), QString());
        const UpdateCheckResult result = check_for_updates();
        QCOMPARE(result.status, STATUS_UP_TO_DATE);
        QVERIFY(!result.error_message);
        qputenv(UPDATE_SERVER_ENV_VAR, "http://127.0.0.1:9/base//");
        QCOMPARE(configured_update_server_url(), QStringLiteral("http://127.0.0.1:9/base"));
    }

    void development_manifest_without_the_file() {
        qputenv(UPDATE_DEV_ENV_VAR, " 1 ");
        QVERIFY(is_update_dev_enabled());
        const UpdateCheckResult result = check_for_updates();
        QCOMPARE(result.status, STATUS_ERROR);
        QCOMPARE(*result.error_message,
                 QStringLiteral("Manifesto local de desenvolvimento nao encontrado: %1")
                     .arg(update_dev_manifest_path()));
    }

    void development_manifest_with_a_byte_order_mark() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("m.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBF{\"version\":\"1.0.0\"}");
        file.close();
        QCOMPARE(load_local_update_manifest(path).value(QLatin1String("version")).toString(),
                 QStringLiteral("1.0.0"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("{broken");
        file.close();
        try {
            (void)load_local_update_manifest(path);
            QFAIL("broken JSON accepted");
        } catch (const UpdateCheckError& error) {
            QCOMPARE(error.message(),
                     QStringLiteral("Manifesto local de desenvolvimento contem JSON invalido."));
        }
    }

    void versions_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("triple");
        QTest::newRow("plain") << "1.2.3"
                               << "1.2.3";
        QTest::newRow("v and two parts") << "v2.5"
                                         << "2.5.0";
        QTest::newRow("one part") << "7"
                                  << "7.0.0";
        QTest::newRow("build suffix") << "1.0.4+build.7"
                                      << "1.0.4";
        QTest::newRow("blanks") << " 1.0.4 "
                                << "1.0.4";
        QTest::newRow("four parts") << "1.2.3.4"
                                    << "invalid";
        QTest::newRow("empty") << ""
                               << "invalid";
        QTest::newRow("letters") << "abc"
                                 << "invalid";
    }
    void versions() {
        QFETCH(QString, text);
        QFETCH(QString, triple);
        try {
            const SemanticVersion version = parse_semantic_version(text);
            QCOMPARE(QStringLiteral("%1.%2.%3").arg(version[0]).arg(version[1]).arg(version[2]), triple);
        } catch (const UpdateCheckError& error) {
            QCOMPARE(QStringLiteral("invalid"), triple);
            QCOMPARE(error.message(), QStringLiteral("Versao semantica invalida: %1").arg(text));
        }
    }
};

QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "test_update_check.moc"
