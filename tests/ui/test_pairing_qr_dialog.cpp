// The pairing QR dialog: the payload, the QR picture read back by a real decoder, the written file, the
// rotating pairing code, the status line and the automatic close, in both languages.

#include "link/phone_link.h"
#include "shell/paths.h"
#include "ui/pairing/pairing_payload.h"
#include "ui/pairing/qr_dialog.h"
#include "ui/pairing/qr_image.h"
#include "windows_test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

using namespace nuvero;
using namespace nuvero::ui;
using namespace Qt::StringLiterals;

namespace {

// Checks the pairing dialog from its parts to the whole: the payload text, the QR picture drawn
// from it, then the dialog that shows and saves that picture, renews the pairing code and closes
// once a phone has connected. Each test runs in a fresh home folder. DialogFixture gives the
// dialog a phone count that the test can change at will, and the dialog learns of it on its own
// timer or through update_status(). Where zbarimg is installed, pictures are also read back;
// checks that don't need it come first.
const QString TEST_HOST = u"192.168.10.20"_s;

// The text a real decoder reads from a PNG file; empty when it reads nothing.
QByteArray decode_qr_file(const QString& png_path) {
    QProcess zbar;
    zbar.start(u"zbarimg"_s, {u"--raw"_s, u"-q"_s, png_path});
    // A decoder that hangs, fails or finds no code is treated alike: the result is empty.
    if (!zbar.waitForFinished(20000) || zbar.exitCode() != 0) return {};
    QByteArray text = zbar.readAllStandardOutput();
    // Removes the single line break that zbarimg puts after the text, so the bytes can be compared
    // with the payload.
    if (text.endsWith('\n')) text.chop(1);
    return text;
}

bool has_decoder() {
    return !QStandardPaths::findExecutable(u"zbarimg"_s).isEmpty();
}

// The options hold a pointer to this object, so it must outlive the dialog and stay where it is.
// The tests declare it before the dialog, which means it is destroyed after it.
struct DialogFixture {
    int phones = 0;
    QRDialogOptions options() {
        QRDialogOptions options;
        options.port = 45678;
        options.local_ip = [] { return TEST_HOST; };
        options.connected_client_count = [this] { return phones; };
        return options;
    }
};

// A missing label gives a text that names it, so the failed comparison says which one is gone
// instead of crashing on a null pointer.
QString label_text(const QDialog& dialog, const QString& name) {
    const auto* label = dialog.findChild<QLabel*>(name);
    return label ? label->text() : u"<missing %1>"_s.arg(name);
}

}  // namespace

class TestPairingQrDialog : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::FreshStudioHome> home_;

private Q_SLOTS:
    void init() { home_ = std::make_unique<testing::FreshStudioHome>(); }
    // Removes the home before the next test builds its own, so two never exist at once.
    void cleanup() { home_.reset(); }

    void payload_text_data();
    void payload_text();
    void qr_picture_geometry();
    void qr_picture_decodes_to_the_text();
    void dialog_writes_a_private_decodable_image();
    void each_opening_rotates_the_code();
    void texts_are_fixed_portuguese_data();
    void texts_are_fixed_portuguese();
    void status_follows_the_phone_count_data();
    void status_follows_the_phone_count();
    void closes_once_after_a_phone_connects();
    void stays_open_while_no_phone_connects();
    void phones_connected_before_opening_keep_it_open();
    void unwritable_image_still_shows_the_code();
};

// The expected texts are raw strings, so their backslashes are literal characters of the payload.
void TestPairingQrDialog::payload_text_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("plain")
        << u"192.168.0.10"_s << 8765 << u"AbC-_12"_s
        << QByteArray(
               R"({"type": "remotecontrol_pair", "host": "192.168.0.10", "port": 8765, "pair_code": "AbC-_12"})");
    QTest::newRow("non-ASCII escaped")
        << u"caf\u00e9\U0001F600"_s << 1 << u"x"_s
        << QByteArray(
               R"({"type": "remotecontrol_pair", "host": "caf\u00e9\ud83d\ude00", "port": 1, "pair_code": "x"})");
    // The quote and the backslash each gain a backslash, an empty code is still written as a
    // field, and 65535 is the highest port that fits in 16 bits.
    QTest::newRow("quotes escaped")
        << u"a\"b\\c"_s << 65535 << u""_s
        << QByteArray(R"({"type": "remotecontrol_pair", "host": "a\"b\\c", "port": 65535, "pair_code": ""})");
}

// The bytes are compared exactly, so key order and spacing are part of the format. Parsing the
// result afterwards shows that the hand-checked text is also valid JSON.
void TestPairingQrDialog::payload_text() {
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, code);
    QFETCH(QByteArray, expected);
    const QByteArray payload = pairing_payload(host, quint16(port), code);
    QCOMPARE(payload, expected);
    // Still JSON, and reads back to the same values.
    const QJsonObject parsed = QJsonDocument::fromJson(payload).object();
    QCOMPARE(parsed.value(u"host"_s).toString(), host);
    // The port must be a JSON number; written in quotes it would be a string, which fails here.
    QVERIFY(parsed.value(u"port"_s).isDouble());
    QCOMPARE(parsed.value(u"port"_s).toInt(), port);
}

void TestPairingQrDialog::qr_picture_geometry() {
    const QImage image = render_qr_code("hello");
    QVERIFY(!image.isNull());
    QCOMPARE(image.width(), image.height());
    // Whole modules only: a remainder would mean that some modules were drawn wider than others or
    // cut off.
    QCOMPARE(image.width() % QR_MODULE_PIXELS, 0);
    // Version 1 (21 modules) is the smallest QR code and holds "hello" at level M.
    QCOMPARE(image.width(), (21 + 2 * QR_QUIET_ZONE_MODULES) * QR_MODULE_PIXELS);
    // The quiet zone is white and the finder pattern's corner black.
    const int quiet = QR_QUIET_ZONE_MODULES * QR_MODULE_PIXELS;
    QCOMPARE(image.pixelColor(quiet - 1, quiet - 1), QColor(Qt::white));
    QCOMPARE(image.pixelColor(quiet, quiet), QColor(Qt::black));
    // The opposite corner of the same module. With both corners black, the module was drawn at
    // full size and without blurred edges.
    QCOMPARE(image.pixelColor(quiet + QR_MODULE_PIXELS - 1, quiet + QR_MODULE_PIXELS - 1), QColor(Qt::black));
    // Empty input gives a null picture, not a code that holds nothing.
    QVERIFY(render_qr_code(QByteArray()).isNull());
}

void TestPairingQrDialog::qr_picture_decodes_to_the_text() {
    if (!has_decoder()) QSKIP("zbarimg is not installed");
    // Uses a 32-character code with "-" and "_", the same length as the codes that the dialog
    // makes.
    const QByteArray payload = pairing_payload(TEST_HOST, 8765, u"0123456789abcdefghijABCDEFGHIJ-_"_s);
    const QString path = home_->file(u"probe.png"_s);
    QString error;
    QVERIFY2(write_private_png(render_qr_code(payload), path, error), qPrintable(error));
    QCOMPARE(decode_qr_file(path), payload);
}

// The file, the dialog and the phone link must agree on one pairing code. Everything except the
// final decoding is checked without the external program.
void TestPairingQrDialog::dialog_writes_a_private_decodable_image() {
    DialogFixture fixture;
    QRDialog dialog(fixture.options());
    const QString expected_path = QDir(shell::generated_assets_folder()).filePath(u"pairing_qr.png"_s);
    QCOMPARE(dialog.image_path(), expected_path);
    QVERIFY(dialog.image_saved());
    // An exact match, so any access for the group or others fails. Qt reports the owner's rights
    // twice, as Owner and as User, because the test runs as the file's owner.
    QCOMPARE(QFile::permissions(expected_path), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadUser | QFileDevice::WriteUser);
    QCOMPARE(dialog.pair_code(), link::get_pair_code());
    QCOMPARE(dialog.pair_code().size(), 32);

    const QJsonObject payload = QJsonDocument::fromJson(dialog.payload()).object();
    // Exactly four keys, so a field added to the payload has to be added here as well.
    QCOMPARE(payload.keys().size(), 4);
    QCOMPARE(payload.value(u"type"_s).toString(), u"remotecontrol_pair"_s);
    QCOMPARE(payload.value(u"host"_s).toString(), TEST_HOST);
    QVERIFY(payload.value(u"port"_s).isDouble());
    QCOMPARE(payload.value(u"port"_s).toInt(), 45678);
    QCOMPARE(payload.value(u"pair_code"_s).toString(), dialog.pair_code());

    if (!has_decoder()) QSKIP("zbarimg is not installed");
    QCOMPARE(decode_qr_file(expected_path), dialog.payload());
}

// Both dialogs exist at the same time, and opening the second makes its code the current one. The
// first code is copied beforehand so the two can be compared.
void TestPairingQrDialog::each_opening_rotates_the_code() {
    DialogFixture fixture;
    QRDialog first(fixture.options());
    const QString first_code = first.pair_code();
    QRDialog second(fixture.options());
    QVERIFY(second.pair_code() != first_code);
    QCOMPARE(link::get_pair_code(), second.pair_code());
    // The file holds the newest code only.
    if (!has_decoder()) QSKIP("zbarimg is not installed");
    const QJsonObject decoded = QJsonDocument::fromJson(decode_qr_file(second.image_path())).object();
    QCOMPARE(decoded.value(u"pair_code"_s).toString(), second.pair_code());
}

// Both rows expect the same Portuguese texts; the language setting must not change this dialog.
void TestPairingQrDialog::texts_are_fixed_portuguese_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("pt-BR") << u"pt-BR"_s;
    QTest::newRow("en") << u"en"_s;
}

void TestPairingQrDialog::texts_are_fixed_portuguese() {
    QFETCH(QString, language);
    // Set before the dialog is built, so the language is already in place when its texts are made.
    store::set_setting(u"language"_s, language);
    DialogFixture fixture;
    QRDialog dialog(fixture.options());
    QCOMPARE(dialog.windowTitle(), u"Conectar celular"_s);
    QCOMPARE(label_text(dialog, u"PairingQrTitle"_s), u"Conectar celular"_s);
    QCOMPARE(label_text(dialog, u"PairingQrHelp"_s),
             u"Abra o aplicativo no celular e escaneie este QR Code."_s);
    QCOMPARE(label_text(dialog, u"PairingQrStatus"_s), u"Aguardando conexão do celular..."_s);
    QCOMPARE(
        label_text(dialog, u"PairingQrServerInfo"_s),
        u"Servidor local:\nws://192.168.10.20:45678\n\nO celular precisa estar na mesma rede Wi-Fi do PC."_s);
    const auto* image = dialog.findChild<QLabel*>(u"PairingQrImage"_s);
    QVERIFY(image);
    QCOMPARE(image->size(), QSize(PAIRING_QR_FRAME_SIZE, PAIRING_QR_FRAME_SIZE));
    QCOMPARE(image->pixmap().size(), QSize(PAIRING_QR_DISPLAY_SIZE, PAIRING_QR_DISPLAY_SIZE));
}

// Covers the three forms of the text: waiting, singular and plural.
void TestPairingQrDialog::status_follows_the_phone_count_data() {
    QTest::addColumn<int>("phones");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << 0 << u"Aguardando conexão do celular..."_s;
    QTest::newRow("one") << 1 << u"✅ 1 celular conectado"_s;
    QTest::newRow("three") << 3 << u"✅ 3 celulares conectados"_s;
}

// Checks the text function on its own first, then the way from the phone count to the dialog. The
// dialog starts with no phones, so the later change has to come from its timer.
void TestPairingQrDialog::status_follows_the_phone_count() {
    QFETCH(int, phones);
    QFETCH(QString, expected);
    QCOMPARE(pairing_status_text(phones), expected);
    DialogFixture fixture;
    QRDialog dialog(fixture.options());
    QCOMPARE(dialog.status_text(), pairing_status_text(0));
    dialog.show();
    // The dialog reads the count on its own timer.
    fixture.phones = phones;
    QTRY_COMPARE(dialog.status_text(), expected);
}

// Calls update_status() directly, so the close is scheduled at once instead of at the next timer
// tick. The dialog then closes by itself, as accepted.
void TestPairingQrDialog::closes_once_after_a_phone_connects() {
    DialogFixture fixture;
    QRDialog dialog(fixture.options());
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    fixture.phones = 1;
    dialog.update_status();
    QCOMPARE(dialog.status_text(), u"✅ 1 celular conectado"_s);
    QVERIFY(dialog.close_scheduled());
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    // More phones later do not schedule a second close.
    fixture.phones = 3;
    dialog.update_status();
    dialog.show();
    // wait() returns false when no signal arrives in time. The extra 300 ms gives a wrongly
    // scheduled second close time to show up.
    QVERIFY(!finished.wait(PAIRING_CLOSE_DELAY_MS + 300));
}

void TestPairingQrDialog::stays_open_while_no_phone_connects() {
    DialogFixture fixture;
    QRDialogOptions options = fixture.options();
    // A short interval lets the count be read many times during the wait: the extra 300 ms alone
    // has room for 15 readings.
    options.status_interval_ms = 20;
    QRDialog dialog(options);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    QVERIFY(!finished.wait(PAIRING_CLOSE_DELAY_MS + 300));
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.close_scheduled());
}

// Only a phone that connects after opening may close the dialog, so the count has to be able to
// start above zero without scheduling anything.
void TestPairingQrDialog::phones_connected_before_opening_keep_it_open() {
    DialogFixture fixture;
    fixture.phones = 1;
    QRDialogOptions options = fixture.options();
    options.status_interval_ms = 20;
    QRDialog dialog(options);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    // The phone already there is shown, and the user has time to scan the code with another one.
    QCOMPARE(dialog.status_text(), u"✅ 1 celular conectado"_s);
    QVERIFY(!finished.wait(PAIRING_CLOSE_DELAY_MS + 300));
    QVERIFY(!dialog.close_scheduled());
    // Once it has gone, the next phone to connect closes the dialog.
    fixture.phones = 0;
    // Wait until the dialog has noticed the drop. If the count went back to 1 between two
    // readings, the dialog would see no change and stay open.
    QTRY_COMPARE(dialog.status_text(), pairing_status_text(0));
    fixture.phones = 1;
    QTRY_COMPARE(dialog.status_text(), u"✅ 1 celular conectado"_s);
    QVERIFY(dialog.close_scheduled());
    QTRY_COMPARE(finished.size(), 1);
}

void TestPairingQrDialog::unwritable_image_still_shows_the_code() {
    // A plain file where the folder should be: nothing can be written below it.
    QFile blocker(home_->file(u"not_a_folder"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DialogFixture fixture;
    QRDialogOptions options = fixture.options();
    options.image_path = home_->file(u"not_a_folder/pairing_qr.png"_s);

    // Capturing starts before the dialog is built, because the picture is saved, and the error
    // printed, during construction.
    testing::StdoutCapture output;
    std::unique_ptr<QRDialog> dialog;
    dialog = std::make_unique<QRDialog>(options);
    const QString printed = output.finish();

    QVERIFY(!dialog->image_saved());
    QVERIFY2(printed.contains(u"[PAIRING_QR] IMAGE_SAVE_ERROR="_s), qPrintable(printed));
    // The picture on screen comes from memory, so a failed save must not empty it or leave the
    // pairing code out of step with the link.
    QVERIFY(!dialog->qr_image().isNull());
    const auto* image = dialog->findChild<QLabel*>(u"PairingQrImage"_s);
    QVERIFY(image && !image->pixmap().isNull());
    QCOMPARE(dialog->pair_code(), link::get_pair_code());

    if (!has_decoder()) QSKIP("zbarimg is not installed");
    // What the user sees is the current code.
    const QString shown = home_->file(u"shown.png"_s);
    // Writes the picture held in memory to a path that does work, so the decoder can read what the
    // dialog shows.
    QVERIFY(dialog->qr_image().save(shown));
    QCOMPARE(decode_qr_file(shown), dialog->payload());
}

QTEST_MAIN(TestPairingQrDialog)
#include "test_pairing_qr_dialog.moc"
