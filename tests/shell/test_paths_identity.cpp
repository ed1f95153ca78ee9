/*
 * Checks where the program keeps its data, how the folders and the identity file are made, and a
 * few small start-up helpers. The folder functions are asked again after each change of the
 * environment, the current folder or the marker file, so the tests steer them through this
 * process-wide state. init gives each test a fresh temporary data home; a test that changes the
 * current folder or adds the marker puts that back before its checks, since a failed check returns
 * at once.
 */
#include "shell/identity.h"
#include "shell/local_address.h"
#include "shell/paths.h"
#include "shell/random_token.h"
#include "shell/startup.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

using namespace nuvero::shell;

namespace {
// The owner's execute bit is part of the set because a folder cannot be entered without it.
constexpr auto kPrivateDir = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
// Keeps only the permission bits of the group and of other users; an empty result means that the
// owner alone has access.
QFileDevice::Permissions other_bits(const QString& path) {
    return QFileInfo(path).permissions() &
           (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}
}  // namespace

class TestPathsIdentity : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void installed_layout_from_environment();
    void home_folder_expands();
    void relative_data_home_becomes_absolute_data();
    void relative_data_home_becomes_absolute();
    void xdg_data_home_when_not_configured();
    void source_layout_from_build_tree_marker();
    void prepare_creates_private_folders();
    void identity_created_once_and_kept();
    void unreadable_identity_is_moved_aside_data();
    void unreadable_identity_is_moved_aside();
    void local_ip_is_an_ipv4_address();
    void startup_argument_data();
    void startup_argument();
    void reset_switch_only_for_exact_one_data();
    void reset_switch_only_for_exact_one();

private:
    QTemporaryDir home_;
};

// Qt Test calls this before each test function and each data row. QTemporaryDir is destroyed and
// built again in the same place: the destructor deletes the old folder, and the new object must
// exist because the class destroys the member at its end. The variable is set again since several
// tests overwrite it.
void TestPathsIdentity::init() {
    home_.~QTemporaryDir();
    new (&home_) QTemporaryDir();
    qputenv(DATA_HOME_ENV_VAR, home_.path().toUtf8());
}

void TestPathsIdentity::installed_layout_from_environment() {
    QVERIFY(is_frozen_app());  // test programs have no build-tree marker
    QCOMPARE(data_home(), home_.path());
    QCOMPARE(data_folder(), home_.path() + QStringLiteral("/data"));
    QCOMPARE(log_folder(), home_.path() + QStringLiteral("/logs"));
    QCOMPARE(backups_folder(), home_.path() + QStringLiteral("/backups"));
    QCOMPARE(cache_folder(), home_.path() + QStringLiteral("/cache"));
    QCOMPARE(generated_assets_folder(), home_.path() + QStringLiteral("/data/assets/generated"));
}

// A leading "~" stands for the user's home folder, also in the paths derived from the data home.
// The test only asks for the paths.
void TestPathsIdentity::home_folder_expands() {
    qputenv(DATA_HOME_ENV_VAR, "~/nuvero-test-home");
    QCOMPARE(data_home(), QDir::homePath() + QStringLiteral("/nuvero-test-home"));
    QCOMPARE(log_folder(), QDir::homePath() + QStringLiteral("/nuvero-test-home/logs"));
}

// Each spelling has to lead to the same folder, relhome under the current folder. "sub" is not
// created by the test, so "./sub/../relhome" has to be resolved as text.
void TestPathsIdentity::relative_data_home_becomes_absolute_data() {
    QTest::addColumn<QByteArray>("configured");
    QTest::newRow("plain name") << QByteArray("relhome");
    QTest::newRow("dotted") << QByteArray("./sub/../relhome");
    QTest::newRow("trailing slash") << QByteArray("relhome/");
    QTest::newRow("surrounding blanks") << QByteArray("  relhome ");
}

// A relative setting is taken from the current folder at the time of the call, so the answers are
// collected while that is the temporary folder.
void TestPathsIdentity::relative_data_home_becomes_absolute() {
    QFETCH(QByteArray, configured);
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(home_.path()));
    qputenv(DATA_HOME_ENV_VAR, configured);
    const QString home = data_home();
    const QString pictures = generated_assets_folder();
    const QString logs = log_folder();
    bool prepared = true;
    // An exception leaving the test here would skip the step back to the previous folder, so it is
    // turned into a flag and checked later.
    try {
        prepare_directories();
    } catch (const std::exception&) {
        prepared = false;
    }
    QVERIFY(QDir::setCurrent(previous));
    QCOMPARE(home, home_.path() + QStringLiteral("/relhome"));
    QCOMPARE(pictures, home_.path() + QStringLiteral("/relhome/data/assets/generated"));
    QCOMPARE(logs, home_.path() + QStringLiteral("/relhome/logs"));
    QVERIFY(prepared);
    // Checked from the previous current folder, where a path that had stayed relative would point
    // somewhere else.
    QVERIFY(QFileInfo(pictures).isDir());
}

void TestPathsIdentity::xdg_data_home_when_not_configured() {
    // A value of blanks counts as not configured, so the XDG folder decides, and without that
    // variable the default .local/share under the home folder.
    qputenv(DATA_HOME_ENV_VAR, "  ");
    qputenv("XDG_DATA_HOME", home_.path().toUtf8());
    QCOMPARE(data_home(), home_.path() + QStringLiteral("/Nuvero/Studio"));
    qunsetenv("XDG_DATA_HOME");
    QCOMPARE(data_home(), QDir::homePath() + QStringLiteral("/.local/share/Nuvero/Studio"));
}

// The marker is a file beside the program whose content names the resource root. While it exists
// the program does not count as installed, and the logs go inside the data folder instead of next
// to it.
void TestPathsIdentity::source_layout_from_build_tree_marker() {
    qputenv(DATA_HOME_ENV_VAR, "");
    const QString marker = QDir(program_folder()).filePath(QLatin1String(SOURCE_LAYOUT_MARKER));
    QFile file(marker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(home_.path().toUtf8());
    file.close();
    const QString folder = program_folder();
    const bool frozen = is_frozen_app();
    const QString data = data_folder(), logs = log_folder(), root = resource_root();
    // The marker goes before any check of the answers: left behind by a failed check, it would
    // make is_frozen_app false for the next run too.
    QFile::remove(marker);
    QVERIFY(!frozen);
    QCOMPARE(data, folder + QStringLiteral("/data"));
    QCOMPARE(logs, folder + QStringLiteral("/data/logs"));
    QCOMPARE(root, home_.path());
}

void TestPathsIdentity::prepare_creates_private_folders() {
    prepare_directories();
    prepare_directories();  // idempotent
    for (const QString& folder :
         {data_folder(), log_folder(), backups_folder(), cache_folder(), generated_assets_folder()}) {
        QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
        // Two sides of the same rule: nobody else has any access, and the owner has all three
        // rights.
        QVERIFY2(other_bits(folder) == QFileDevice::Permissions(), qPrintable(folder));
        QVERIFY((QFileInfo(folder).permissions() & kPrivateDir) == kPrivateDir);
    }
}

void TestPathsIdentity::identity_created_once_and_kept() {
    const QJsonObject first = load_or_create_identity();
    QCOMPARE(first.value(QStringLiteral("device_name")).toString(), QStringLiteral("Meu computador"));
    const QUuid id = QUuid::fromString(first.value(QStringLiteral("device_id")).toString());
    QVERIFY(!id.isNull());
    // A random (version 4) identifier, written without braces: 32 hex digits and four hyphens make
    // 36 characters.
    QCOMPARE(id.version(), QUuid::Random);
    QCOMPARE(first.value(QStringLiteral("device_id")).toString().size(), 36);
    const QString secret = first.value(QStringLiteral("secret_key")).toString();
    // 43 characters are what 32 bytes take in the URL variant of base64 without padding: 256 bits
    // at six bits a character, rounded up.
    QCOMPARE(secret.size(), 43);
    QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{43}$")).match(secret).hasMatch());
    // The second call has to give back the stored identity; new random values would differ.
    QCOMPARE(load_or_create_identity(), first);

    QFile file(identity_path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("\n    \"device_id\": "));  // four-space indentation
    QCOMPARE(other_bits(identity_path()), QFileDevice::Permissions());
}

void TestPathsIdentity::unreadable_identity_is_moved_aside_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("cut short") << QByteArray("{\n    \"device_id\": \"abc");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not an object") << QByteArray("[1, 2]");
    // Well-formed JSON with all three fields, but a number where the identifier should be text:
    // parsing alone does not make a file usable.
    QTest::newRow("wrong field type")
        << QByteArray(R"({"device_id": 5, "device_name": "x", "secret_key": "y"})");
}

void TestPathsIdentity::unreadable_identity_is_moved_aside() {
    QFETCH(QByteArray, content);
    // The data folder has to exist before the damaged file can be written into it.
    prepare_directories();
    QFile broken(identity_path());
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write(content);
    broken.close();
    const QJsonObject created = load_or_create_identity();
    QCOMPARE(created.value(QStringLiteral("secret_key")).toString().size(), 43);
    // The end of the new name varies, so the file is found by pattern, and there must be exactly
    // one.
    const QStringList aside =
        QDir(data_folder()).entryList({QStringLiteral("identity.json.invalid-*")}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QFile kept(QDir(data_folder()).filePath(aside.first()));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), content);  // the damaged file is kept for the user, not destroyed
    // The replacement was saved under the normal name and is readable, so it is kept from then on.
    QCOMPARE(load_or_create_identity(), created);
}

// The address depends on the machine, so only its kind is checked. The token length follows from
// base64: 24 bytes are 192 bits, which make 32 characters.
void TestPathsIdentity::local_ip_is_an_ipv4_address() {
    const QHostAddress address(get_local_ip());
    QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
    QCOMPARE(random_token(24).size(), 32);
    QVERIFY(random_token(32) != random_token(32));
}

void TestPathsIdentity::startup_argument_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("expected");
    QTest::newRow("none") << QStringList{} << false;
    QTest::newRow("alone") << QStringList{QStringLiteral("--startup")} << true;
    QTest::newRow("among others") << QStringList{QStringLiteral("-x"), QStringLiteral("--startup")} << true;
    // The argument must match in full and in lower case; a value after "=" or capitals do not
    // count.
    QTest::newRow("not literal") << QStringList{QStringLiteral("--startup=1"), QStringLiteral("--STARTUP")}
                                 << false;
}

void TestPathsIdentity::startup_argument() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, expected);
    QCOMPARE(is_startup_launch(arguments), expected);
    // Application user model IDs belong to Windows, and the test expects false from the call here.
    QVERIFY(!apply_windows_app_user_model_id(QStringLiteral("Nuvero.Studio")));
}

void TestPathsIdentity::reset_switch_only_for_exact_one_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("expected");
    QTest::newRow("one") << QByteArray("1") << true;
    QTest::newRow("blanks around") << QByteArray(" 1\n") << true;
    QTest::newRow("true") << QByteArray("true") << false;
    QTest::newRow("zero") << QByteArray("0") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

// Blanks and line feeds around the value are ignored, so " 1\n" switches on, while "true" does
// not. The variable name is used by this test alone in the file.
void TestPathsIdentity::reset_switch_only_for_exact_one() {
    QFETCH(QByteArray, value);
    QFETCH(bool, expected);
    qputenv("NUVERO_TEST_SWITCH", value);
    QCOMPARE(is_switch_on("NUVERO_TEST_SWITCH"), expected);
}

QTEST_GUILESS_MAIN(TestPathsIdentity)
#include "test_paths_identity.moc"
