// Icon addresses, hashes and the checks on what an icon request may name.

#include "link/icon_files.h"
#include "link/icon_request.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace nuvero::link;
using namespace Qt::StringLiterals;

namespace {

// The tests follow an icon address both ways: first how it is built from a base, a file name and a
// content hash, then how a request for it is reduced to a path, to a checked file name and finally
// to a real file in the folder. Functions ending in _data fill a table, and QtTest calls the
// function of the same name without that ending once per row. A refusal is an empty optional, not
// an error. Files are written to temporary folders, and write_file gives back the full path, or an
// empty string when opening or writing failed.
QString write_file(const QString& folder, const QString& name, const QByteArray& bytes) {
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return path;
}

}  // namespace

// There is no shared state: a test that needs files makes its own QTemporaryDir, so the tests can
// run alone or in any order.
class TestIconFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void icon_url_encodes_name_and_hash_data();
    void icon_url_encodes_name_and_hash();
    void base_url_names_local_address_and_port();
    void short_hash_is_first_sixteen_hex_digits_of_sha256();
    void short_hash_of_unreadable_file_is_nothing();
    void safe_file_name_drops_folders_data();
    void safe_file_name_drops_folders();
    void request_path_drops_query_and_fragment_data();
    void request_path_drops_query_and_fragment();
    void file_name_checks_data();
    void file_name_checks();
    void resolution_stays_inside_folder();
    void content_types_data();
    void content_types();
};

void TestIconFiles::icon_url_encodes_name_and_hash_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("hash");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << u"http://10.0.0.2:8766/icons"_s << u"button_1_icon.png"_s
                           << u"0123456789abcdef"_s
                           << u"http://10.0.0.2:8766/icons/button_1_icon.png?v=0123456789abcdef"_s;
    // The slashes at the end of the base are dropped before one is added, so the address does not
    // contain an empty path segment.
    QTest::newRow("trailing slashes")
        << u"http://h/icons//"_s << u"a.png"_s << u"ff"_s << u"http://h/icons/a.png?v=ff"_s;
    // With an empty hash the whole ?v= part is left out. The accented letter is encoded as its two
    // UTF-8 bytes, C3 AD, while the tilde is an unreserved character and stays as it is.
    QTest::newRow("space and accents") << u"http://h/icons"_s << u"meu ícone~.png"_s << QString()
                                       << u"http://h/icons/meu%20%C3%ADcone~.png"_s;
    // An unencoded ? or # would end the path early, and a slash would split the name into two
    // segments. The hash is encoded as well, so its space becomes %20.
    QTest::newRow("reserved characters") << u"http://h/icons"_s << u"a?b#c&d/e.png"_s << u"x y"_s
                                         << u"http://h/icons/a%3Fb%23c%26d%2Fe.png?v=x%20y"_s;
}

void TestIconFiles::icon_url_encodes_name_and_hash() {
    QFETCH(QString, base);
    QFETCH(QString, file);
    QFETCH(QString, hash);
    QFETCH(QString, expected);
    QCOMPARE(icon_url(base, file, hash), expected);
}

void TestIconFiles::base_url_names_local_address_and_port() {
    const QString base = get_icon_base_url();
    // The host depends on the network of the computer running the test, so only the scheme, the
    // port and the path are compared. The call without an argument must use port 8766.
    QVERIFY2(base.startsWith(u"http://"_s) && base.endsWith(u":8766/icons"_s), qPrintable(base));
    QVERIFY(get_icon_base_url(4321).endsWith(u":4321/icons"_s));
}

void TestIconFiles::short_hash_is_first_sixteen_hex_digits_of_sha256() {
    QTemporaryDir dir;
    // Larger than one 64 KiB chunk, so the chunked reading is exercised.
    QByteArray bytes(200000, 'x');
    // The differing byte lies in the third 64 KiB chunk (131072 to 196607), so a hash that covered
    // only the first chunk, or the first one repeatedly, would not match.
    bytes[150000] = 'y';
    const QString path = write_file(dir.path(), u"big.png"_s, bytes);
    // Sixteen hex digits are the first 8 of the digest's 32 bytes.
    const QString expected =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16));
    QCOMPARE(short_file_hash(path), std::optional<QString>(expected));
    // An empty file is readable and so has a hash, the start of SHA-256 over no bytes. This keeps
    // it apart from a file that cannot be read, which has none.
    QCOMPARE(short_file_hash(write_file(dir.path(), u"empty.png"_s, {})),
             std::optional<QString>(u"e3b0c44298fc1c14"_s));
}

void TestIconFiles::short_hash_of_unreadable_file_is_nothing() {
    QTemporaryDir dir;
    QCOMPARE(short_file_hash(dir.filePath(u"missing.png"_s)), std::nullopt);
    QCOMPARE(short_file_hash(QString()), std::nullopt);
    const QString locked = write_file(dir.path(), u"locked.png"_s, "data");
    QFile::setPermissions(locked, QFileDevice::Permissions());
    // An administrator account can open the file despite the removed permissions. The test tries
    // it first and skips, as the expected failure cannot be produced there.
    if (QFile(locked).open(QIODevice::ReadOnly)) QSKIP("running with permissions that read any file");
    QCOMPARE(short_file_hash(locked), std::nullopt);
}

void TestIconFiles::safe_file_name_drops_folders_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("unix") << u"/home/u/data/assets/generated/button_3_icon.png"_s << u"button_3_icon.png"_s;
    // The backslash counts as a separator on every platform, so a stored Windows path gives x.ico
    // on Linux too.
    QTest::newRow("windows") << u"C:\\Users\\u\\icons\\x.ico"_s << u"x.ico"_s;
    QTest::newRow("mixed") << u"C:/a\\b/c.jpg"_s << u"c.jpg"_s;
    QTest::newRow("bare") << u"c.png"_s << u"c.png"_s;
}

void TestIconFiles::safe_file_name_drops_folders() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(safe_icon_file_name(path), name);
}

void TestIconFiles::request_path_drops_query_and_fragment_data() {
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("query") << QByteArray("/icons/a.png?v=12") << QByteArray("/icons/a.png");
    // The fragment starts at the # and takes the later ? with it; cutting only at the ? would
    // leave /icons/a.png#x.
    QTest::newRow("fragment") << QByteArray("/icons/a.png#x?y") << QByteArray("/icons/a.png");
    // HTTP also allows a whole address as the request target, so the scheme and host are removed
    // before the path is looked at.
    QTest::newRow("absolute form") << QByteArray("http://10.0.0.2:8766/icons/a.png?v=1")
                                   << QByteArray("/icons/a.png");
    // An address that ends after the host stands for the root path.
    QTest::newRow("absolute without path") << QByteArray("http://host") << QByteArray("/");
}

void TestIconFiles::request_path_drops_query_and_fragment() {
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, path);
    QCOMPARE(request_target_path(target), path);
}

// The path column is still percent-encoded and the name column is decoded, because the checks have
// to hold for the decoded name.
void TestIconFiles::file_name_checks_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("name");  // empty: refused
    QTest::newRow("plain") << QByteArray("/icons/button_1_icon.png") << u"button_1_icon.png"_s;
    QTest::newRow("upper-case extension") << QByteArray("/icons/A.JPEG") << u"A.JPEG"_s;
    QTest::newRow("every extension, webp") << QByteArray("/icons/a.webp") << u"a.webp"_s;
    QTest::newRow("encoded space") << QByteArray("/icons/my%20icon.png") << u"my icon.png"_s;
    QTest::newRow("encoded accent") << QByteArray("/icons/%C3%ADcone.png") << u"ícone.png"_s;
    QTest::newRow("other prefix") << QByteArray("/static/a.png") << QString();
    QTest::newRow("prefix without slash") << QByteArray("/icons") << QString();
    QTest::newRow("empty name") << QByteArray("/icons/") << QString();
    QTest::newRow("sub-folder") << QByteArray("/icons/sub/a.png") << QString();
    // After decoding, %2F is a slash like the one in the row above, and the name is refused for
    // the same reason.
    QTest::newRow("encoded slash") << QByteArray("/icons/..%2Fdata%2Fremotecontrol.png") << QString();
    QTest::newRow("encoded backslash") << QByteArray("/icons/a%5Cb.png") << QString();
    // Two dots in a row refuse a name even where they do not stand for a parent folder, as in
    // a..png.
    QTest::newRow("two dots") << QByteArray("/icons/a..png") << QString();
    QTest::newRow("encoded two dots") << QByteArray("/icons/%2E%2E.png") << QString();
    QTest::newRow("svg") << QByteArray("/icons/a.svg") << QString();
    QTest::newRow("database") << QByteArray("/icons/remotecontrol.db") << QString();
    QTest::newRow("no extension") << QByteArray("/icons/png") << QString();
    QTest::newRow("nul byte") << QByteArray("/icons/a%00.png") << QString();
    QTest::newRow("line feed") << QByteArray("/icons/a%0A.png") << QString();
    // The bytes FF and FE cannot occur in UTF-8, so there is no file name to decode.
    QTest::newRow("invalid utf-8") << QByteArray("/icons/%FF%FE.png") << QString();
    // The pairing picture has an accepted extension, so it must be refused by its name. The next
    // two rows require that to hold in any letter case and after decoding, where %5F is an
    // underscore.
    QTest::newRow("pairing qr") << QByteArray("/icons/pairing_qr.png") << QString();
    QTest::newRow("pairing qr other case") << QByteArray("/icons/Pairing_QR.PNG") << QString();
    QTest::newRow("pairing qr encoded") << QByteArray("/icons/pairing%5Fqr.png") << QString();
}

void TestIconFiles::file_name_checks() {
    QFETCH(QByteArray, path);
    QFETCH(QString, name);
    const std::optional<QString> result = icon_file_name_from_path(path);
    // A refused path has no value and becomes an empty string here, which is how the table marks a
    // refusal.
    QCOMPARE(result.value_or(QString()), name);
}

void TestIconFiles::resolution_stays_inside_folder() {
    QTemporaryDir root;
    QDir(root.path()).mkpath(u"generated/sub"_s);
    const QString folder = root.filePath(u"generated"_s);
    const QString inside = write_file(folder, u"button_1_icon.png"_s, "png");
    write_file(root.path(), u"outside.png"_s, "secret");
    write_file(folder, u"pairing_qr.png"_s, "qr");
    write_file(folder + u"/sub"_s, u"deep.png"_s, "deep");
    // The link's own name passes the name checks and it lies inside the folder, so only following
    // it to its target shows that the file is elsewhere.
    QFile::link(root.filePath(u"outside.png"_s), QDir(folder).filePath(u"escape.png"_s));
    // Here the target is inside the folder, but it is the pairing picture under another name. The
    // name must therefore be checked again after the link is resolved.
    QFile::link(QDir(folder).filePath(u"pairing_qr.png"_s), QDir(folder).filePath(u"disguised.png"_s));
    QFile::link(inside, QDir(folder).filePath(u"alias.png"_s));
    QDir(folder).mkdir(u"folder.png"_s);

    // The expected path is made canonical too, since the temporary folder may itself be reached
    // through a link on some systems.
    QCOMPARE(resolve_icon_file(folder, u"button_1_icon.png"_s),
             std::optional<QString>(QFileInfo(inside).canonicalFilePath()));
    // A link is not refused for being one: when its target is an allowed file of the folder, the
    // result is the target's path and not the alias.
    QCOMPARE(resolve_icon_file(folder, u"alias.png"_s),
             std::optional<QString>(QFileInfo(inside).canonicalFilePath()));
    QCOMPARE(resolve_icon_file(folder, u"escape.png"_s), std::nullopt);
    QCOMPARE(resolve_icon_file(folder, u"disguised.png"_s), std::nullopt);
    QCOMPARE(resolve_icon_file(folder, u"pairing_qr.png"_s), std::nullopt);
    QCOMPARE(resolve_icon_file(folder, u"missing.png"_s), std::nullopt);
    // An accepted extension is not enough, the name must belong to a file and not to a folder.
    QCOMPARE(resolve_icon_file(folder, u"folder.png"_s), std::nullopt);
    // A folder that does not exist gives no result, like a missing file.
    QCOMPARE(resolve_icon_file(root.filePath(u"nowhere"_s), u"button_1_icon.png"_s), std::nullopt);
}

void TestIconFiles::content_types_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("type");
    QTest::newRow("png") << u"a.png"_s << QByteArray("image/png");
    // The extension is compared without regard to case.
    QTest::newRow("jpg") << u"a.JPG"_s << QByteArray("image/jpeg");
    QTest::newRow("jpeg") << u"a.jpeg"_s << QByteArray("image/jpeg");
    QTest::newRow("bmp") << u"a.bmp"_s << QByteArray("image/bmp");
    QTest::newRow("ico") << u"a.ico"_s << QByteArray("image/vnd.microsoft.icon");
    QTest::newRow("webp") << u"a.webp"_s << QByteArray("image/webp");
    // An unknown extension gets the general binary type instead of an empty one.
    QTest::newRow("other") << u"a.bin"_s << QByteArray("application/octet-stream");
}

void TestIconFiles::content_types() {
    QFETCH(QString, name);
    QFETCH(QByteArray, type);
    QCOMPARE(icon_content_type(name), type);
}

QTEST_GUILESS_MAIN(TestIconFiles)
#include "test_icon_files.moc"
