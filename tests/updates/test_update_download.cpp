// Downloading an update: checked addresses and redirects, size and SHA-256, cancellation, servers that
// drop or lie, TLS that is verified against the test's own authority, and no file left after a failure.

#include "shell/paths.h"
#include "update_test_server.h"
#include "updates/update_check.h"
#include "updates/update_download.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace nuvero;
using namespace nuvero::updates;
using nuvero::updates::testing::Route;
using nuvero::updates::testing::UpdateTestServer;

namespace {

QByteArray package_bytes() {
    QByteArray data;
    for (int index = 0; index < 300000; ++index) data.append(char(index * 7));
    return data;
}

QString sha_of(const QByteArray& data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

Route ok(const QByteArray& body) {
    return Route{200, body, {}, -1, -1, 0};
}

Route redirect(const QByteArray& to) {
    return Route{302, {}, to, -1, -1, 0};
}

struct Outcome {
    UpdateDownloadResult result;
    QList<int> progress;
};

Outcome download(const QString& url, const QByteArray& expected, qint64 size,
                 const std::atomic<bool>& cancelled) {
    Outcome outcome;
    outcome.result = run_update_download(
        url, QStringLiteral("1.2.0 beta/3"), sha_of(expected), size,
        [&outcome](int percent) { outcome.progress.append(percent); }, cancelled);
    return outcome;
}

Outcome download(const QString& url, const QByteArray& expected, qint64 size) {
    const std::atomic<bool> never{false};
    return download(url, expected, size, never);
}

QStringList files_in_download_folder() {
    return QDir(update_download_folder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

}  // namespace

class TestUpdateDownload : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        qputenv(shell::DATA_HOME_ENV_VAR, home_->path().toUtf8());
        qputenv(UPDATE_DEV_ENV_VAR, "1");  // plain HTTP for the local server, except where a test says
    }
    void cleanup() {
        qunsetenv(UPDATE_DEV_ENV_VAR);
        home_.reset();
    }

    void good_download_is_verified_and_named() {
        UpdateTestServer server;
        const QByteArray body = package_bytes();
        server.route(QStringLiteral("/a"), redirect("/b"));
        server.route(QStringLiteral("/b"), redirect("/c"));
        server.route(QStringLiteral("/c"), redirect("/pkg/nuvero.deb"));
        server.route(QStringLiteral("/pkg/nuvero.deb"), ok(body));
        server.start_serving();
        const Outcome outcome = download(server.url(QStringLiteral("/a")), body, body.size());
        QVERIFY2(outcome.result.success, qPrintable(outcome.result.error_message.value_or(QString())));
        QCOMPARE(QFileInfo(*outcome.result.file_path).fileName(),
                 QStringLiteral("NuveroStudioSetup-1.2.0_beta_3.deb"));
        QCOMPARE(files_in_download_folder(),
                 QStringList{QStringLiteral("NuveroStudioSetup-1.2.0_beta_3.deb")});
        QCOMPARE(outcome.progress.first(), 0);
        QCOMPARE(outcome.progress.last(), 100);
        QVERIFY(std::is_sorted(outcome.progress.begin(), outcome.progress.end()));
        QVERIFY(verify_downloaded_update(*outcome.result.file_path, sha_of(body), body.size()));
        QCOMPARE(server.user_agents().last(), QStringLiteral("NuveroStudioUpdateChecker/0.1"));
        // The folder is the user's alone.
        QCOMPARE(QFileInfo(update_download_folder()).permissions() &
                     (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        QCOMPARE(QFileInfo(*outcome.result.file_path).permissions() &
                     (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
    }

    void failures_leave_no_file_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("one byte short") << "short"
                                        << "size_mismatch"
                                        << "O tamanho do arquivo baixado nao corresponde ao manifesto.";
        QTest::newRow("one byte over the size")
            << "over"
            << "size_mismatch"
            << "O tamanho do arquivo baixado nao corresponde ao manifesto.";
        QTest::newRow("a changed byte") << "changed"
                                        << "hash_mismatch"
                                        << "A atualizacao baixada nao pode ser validada.";
        QTest::newRow("four redirects") << "redirects"
                                        << "network"
                                        << "Limite de redirecionamentos excedido.";
        QTest::newRow("redirect without a target") << "nowhere"
                                                   << "network"
                                                   << "Redirecionamento sem destino.";
        QTest::newRow("redirect with credentials") << "credentials"
                                                   << "invalid_url"
                                                   << "URL de download nao deve conter credenciais.";
        QTest::newRow("redirect to another scheme") << "ftp"
                                                    << "invalid_url"
                                                    << "URL de download invalida.";
        QTest::newRow("server error") << "missing"
                                      << "network"
                                      << "Reason 404";
        QTest::newRow("server drops halfway") << "drops"
                                              << "network"
                                              << "";
        QTest::newRow("invalid expected hash") << "badhash"
                                               << "invalid_manifest"
                                               << "Manifesto de atualizacao sem SHA-256 valido.";
    }
    void failures_leave_no_file() {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, message);
        const QByteArray body = package_bytes();
        QByteArray changed = body;
        changed[1000] = char(changed[1000] + 1);
        UpdateTestServer server;
        server.route(QStringLiteral("/short"), ok(body.chopped(1)));
        server.route(QStringLiteral("/over"), ok(body + "x"));
        server.route(QStringLiteral("/changed"), ok(changed));
        for (int hop = 0; hop < 4; ++hop) {
            server.route(QStringLiteral("/redirects%1").arg(hop ? QString::number(hop) : QString()),
                         redirect("/redirects" + QByteArray::number(hop + 1)));
        }
        server.route(QStringLiteral("/redirects4"), ok(body));
        server.route(QStringLiteral("/nowhere"), Route{301, {}, {}, -1, -1, 0});
        server.route(QStringLiteral("/credentials"), redirect("http://user:secret@127.0.0.1:1/x"));
        server.route(QStringLiteral("/ftp"), redirect("ftp://127.0.0.1/x"));
        server.route(QStringLiteral("/drops"), Route{200, body, {}, -1, 100000, 0});
        server.route(QStringLiteral("/badhash"), ok(body));
        server.start_serving();

        Outcome outcome;
        if (name == QStringLiteral("badhash")) {
            const std::atomic<bool> never{false};
            outcome.result = run_update_download(server.url(QStringLiteral("/badhash")), QStringLiteral("1"),
                                                 QString(63, u'a'), 0, {}, never);
        } else {
            outcome = download(server.url(QLatin1Char('/') + name), body, body.size());
        }
        QVERIFY(!outcome.result.success);
        if (name == QStringLiteral("drops") && outcome.result.error_code == ERROR_SIZE_MISMATCH) {
            // Whether Qt reports the cut connection or ends the body short depends on timing; both fail.
            code = ERROR_SIZE_MISMATCH;
        }
        QCOMPARE(outcome.result.error_code.value_or(QString()), code);
        if (!message.isEmpty()) QCOMPARE(outcome.result.error_message.value_or(QString()), message);
        QVERIFY(!outcome.result.file_path);
        QCOMPARE(files_in_download_folder(), QStringList());
    }

    void addresses_are_checked_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("development");
        QTest::addColumn<QString>("message");
        QTest::newRow("http outside development")
            << "http://example.test/a.deb" << false
            << "HTTP so e permitido em modo de desenvolvimento de atualizacao.";
        QTest::newRow("http in development") << "http://example.test/a.deb" << true << "";
        QTest::newRow("https") << "https://example.test/a.deb" << false << "";
        QTest::newRow("file") << "file:///etc/passwd" << true << "URL de download invalida.";
        QTest::newRow("credentials") << "https://a:b@example.test/a.deb" << false
                                     << "URL de download nao deve conter credenciais.";
        QTest::newRow("no host") << "https:///a.deb" << false << "URL de download sem host.";
        QTest::newRow("empty") << "" << false << "URL de download invalida.";
    }
    void addresses_are_checked() {
        QFETCH(QString, url);
        QFETCH(bool, development);
        QFETCH(QString, message);
        if (!development) qunsetenv(UPDATE_DEV_ENV_VAR);
        const std::optional<DownloadRefusal> refusal = validate_download_url(url);
        QCOMPARE(refusal ? refusal->message : QString(), message);
        if (refusal) QCOMPARE(refusal->code, ERROR_INVALID_URL);
    }

    void cancelled_download_removes_its_file() {
        const QByteArray body = package_bytes();
        UpdateTestServer server;
        server.route(QStringLiteral("/slow.deb"), Route{200, body, {}, -1, -1, 20});
        server.start_serving();
        std::atomic<bool> cancelled{false};
        QList<int> progress;
        const UpdateDownloadResult result = run_update_download(
            server.url(QStringLiteral("/slow.deb")), QStringLiteral("2.0"), sha_of(body), body.size(),
            [&](int percent) {
                progress.append(percent);
                if (percent >= 5) cancelled = true;
            },
            cancelled);
        QCOMPARE(result.error_code.value_or(QString()), ERROR_CANCELLED);
        QCOMPARE(result.error_message.value_or(QString()), QStringLiteral("Download cancelado."));
        QVERIFY(progress.last() < 100);
        QCOMPARE(files_in_download_folder(), QStringList());
    }

    void unknown_size_reports_progress_only_at_the_end() {
        const QByteArray body = package_bytes();
        UpdateTestServer server;
        server.route(QStringLiteral("/a.deb"), Route{200, body, {}, -2, -1, 0});
        server.start_serving();
        const Outcome outcome = download(server.url(QStringLiteral("/a.deb")), body, 0);
        QVERIFY(outcome.result.success);
        QCOMPARE(outcome.progress.first(), 0);
        QCOMPARE(outcome.progress.last(), 100);
        for (qsizetype index = 0; index + 1 < outcome.progress.size(); ++index)
            QCOMPARE(outcome.progress.at(index), 0);
    }

    void task_reports_once_on_its_own_thread() {
        const QByteArray body = package_bytes();
        UpdateTestServer server;
        server.route(QStringLiteral("/a.deb"), ok(body));
        server.start_serving();
        std::atomic<int> finished{0};
        std::atomic<bool> success{false};
        UpdateDownloadTask task(server.url(QStringLiteral("/a.deb")), QStringLiteral("3.0"), sha_of(body),
                                body.size(), {}, [&](const UpdateDownloadResult& result) {
                                    success = result.success;
                                    ++finished;
                                });
        task.start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.load(), 1, 20000);
        QVERIFY(success.load());
    }

    void tls_is_verified_against_a_known_authority() {
        QTemporaryDir keys;
        if (!make_test_authority(keys.path())) QSKIP("openssl is not installed");
        QFile certificate_file(keys.filePath(QStringLiteral("server.crt")));
        QFile key_file(keys.filePath(QStringLiteral("server.key")));
        QVERIFY(certificate_file.open(QIODevice::ReadOnly) && key_file.open(QIODevice::ReadOnly));
        const QByteArray body = package_bytes();
        UpdateTestServer server;
        server.use_tls(QSslCertificate(certificate_file.readAll()), QSslKey(key_file.readAll(), QSsl::Ec));
        server.route(QStringLiteral("/a.deb"), ok(body));
        server.start_serving();
        qunsetenv(UPDATE_DEV_ENV_VAR);

        // An authority nobody trusts: refused, nothing kept.
        const Outcome untrusted = download(server.url(QStringLiteral("/a.deb")), body, body.size());
        QVERIFY(!untrusted.result.success);
        QCOMPARE(untrusted.result.error_code.value_or(QString()), ERROR_NETWORK);
        QCOMPARE(files_in_download_folder(), QStringList());

        // The same server once its authority is trusted: verification stays on and passes.
        const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = original;
        trusting.addCaCertificates(keys.filePath(QStringLiteral("ca.crt")));
        QSslConfiguration::setDefaultConfiguration(trusting);
        const Outcome trusted = download(server.url(QStringLiteral("/a.deb")), body, body.size());
        QSslConfiguration::setDefaultConfiguration(original);
        QVERIFY2(trusted.result.success, qPrintable(trusted.result.error_message.value_or(QString())));
    }

private:
    // A certificate authority and a server certificate for 127.0.0.1 signed by it, made with openssl.
    static bool make_test_authority(const QString& folder) {
        const auto run = [&folder](const QStringList& arguments) {
            QProcess openssl;
            openssl.setWorkingDirectory(folder);
            openssl.start(QStringLiteral("openssl"), arguments);
            return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit &&
                   openssl.exitCode() == 0;
        };
        QFile extensions(QDir(folder).filePath(QStringLiteral("san.cnf")));
        if (!extensions.open(QIODevice::WriteOnly)) return false;
        extensions.write("subjectAltName=IP:127.0.0.1\n");
        extensions.close();
        const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                             QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        return run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                   QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                               QStringLiteral("ca.crt"), QStringLiteral("-days"), QStringLiteral("2"),
                               QStringLiteral("-subj"), QStringLiteral("/CN=Nuvero test authority")}) &&
               run(QStringList{QStringLiteral("req")} + ec +
                   QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"),
                               QStringLiteral("-out"), QStringLiteral("server.csr"), QStringLiteral("-subj"),
                               QStringLiteral("/CN=127.0.0.1")}) &&
               run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                    QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.crt"),
                    QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                    QStringLiteral("-out"), QStringLiteral("server.crt"), QStringLiteral("-days"),
                    QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("san.cnf")});
    }

    std::unique_ptr<QTemporaryDir> home_;
};

QTEST_GUILESS_MAIN(TestUpdateDownload)
#include "test_update_download.moc"
