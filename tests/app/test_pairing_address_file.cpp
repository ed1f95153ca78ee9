// The file the Studio writes for automated tests of the browser remote: the address, private to its
// owner, replaced whole, with the address of the current pairing code; nothing when the variable is unset.

#include "app/pairing_address_file.h"
#include "link/phone_link.h"
#include "link/remote_files.h"
#include "shell/local_address.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace nuvero::app;
using namespace Qt::StringLiterals;

// Writes the address into a temporary folder and reads the file back, first by calling
// write_pairing_address directly and then through the environment variable that switches the
// feature on.
class TestPairingAddressFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writes_a_private_file_and_replaces_it();
    void reports_an_unwritable_place();
    void writes_only_when_asked();
};

void TestPairingAddressFile::writes_a_private_file_and_replaces_it() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"address"_s);
    QVERIFY(write_pairing_address(path, u"http://10.0.0.2:8766/remote/#pair=first"_s));
    QVERIFY(write_pairing_address(path, u"http://10.0.0.2:8766/remote/#pair=second"_s));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The exact comparison shows that nothing of the first address remains and that the writer
    // ends the line itself, since the text passed in has no newline.
    QCOMPARE(file.readAll(), QByteArray("http://10.0.0.2:8766/remote/#pair=second\n"));
    // Masks the group and other bits: mode 0600 leaves nothing, while 0644 would leave two read
    // bits and fail.
    QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                   QFileDevice::WriteOther),
             QFileDevice::Permissions());
}

void TestPairingAddressFile::reports_an_unwritable_place() {
    QTemporaryDir dir;
    // Neither parent folder exists, and the call must return false rather than succeed.
    QVERIFY(!write_pairing_address(dir.filePath(u"missing/folder/address"_s), u"x"_s));
}

void TestPairingAddressFile::writes_only_when_asked() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"address"_s);
    qputenv(PAIRING_ADDRESS_FILE_ENV_VAR, path.toUtf8());
    write_pairing_address_when_asked(8766);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString address = QString::fromUtf8(file.readAll()).trimmed();
    file.close();
    // Rebuilds the expected address from the same parts, so it matches only while the pairing code
    // stays the same between the write and this line.
    QCOMPARE(address, nuvero::link::remote_pairing_address(nuvero::shell::get_local_ip(), 8766,
                                                           nuvero::link::get_pair_code()));

    // Removed first, so that a file found at the end could only come from the second call.
    QVERIFY(QFile::remove(path));
    qunsetenv(PAIRING_ADDRESS_FILE_ENV_VAR);
    write_pairing_address_when_asked(8766);
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestPairingAddressFile)
#include "test_pairing_address_file.moc"
