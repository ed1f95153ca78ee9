// The pairing dialog's browser code: the switch between the phone app's QR code and the address a
// phone's browser opens, read back by a real decoder, with the same pairing code; the saved picture stays
// the app's.

#include "ui/pairing/qr_dialog.h"
#include "ui/pairing/qr_image.h"
#include "windows_test_support.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

using namespace nuvero;
using namespace nuvero::ui;
using namespace Qt::StringLiterals;

namespace {

// Opens the pairing dialog with a fixed address and fixed ports, flips its switch between the
// app's code and the browser's, and compares texts, pictures and the pairing code on both sides.
// Each test gets its own home folder, where pictures can be written. Two tests hand a PNG file to
// the zbarimg program to learn what a phone would read, and they skip that part where the program
// is not installed.
QByteArray decode_qr_file(const QString& png_path) {
    QProcess zbar;
    zbar.start(u"zbarimg"_s, {u"--raw"_s, u"-q"_s, png_path});
    // A timeout after 20 seconds or a non-zero exit code gives an empty result, which then fails
    // the comparison in the test.
    if (!zbar.waitForFinished(20000) || zbar.exitCode() != 0) return {};
    QByteArray text = zbar.readAllStandardOutput();
    // zbarimg ends its output with a line break that is not part of the code, so exactly one is
    // removed.
    if (text.endsWith('\n')) text.chop(1);
    return text;
}

bool has_decoder() {
    return !QStandardPaths::findExecutable(u"zbarimg"_s).isEmpty();
}

// The two ports differ so that a mix-up shows: 45678 belongs to the app's ws address and 45679 to
// the browser's http address.
QRDialogOptions test_options() {
    QRDialogOptions options;
    options.port = 45678;
    options.icon_port = 45679;
    options.local_ip = [] { return u"192.168.10.20"_s; };
    options.connected_client_count = [] { return 0; };
    return options;
}

}  // namespace

class TestPairingBrowserCode : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::FreshStudioHome> home_;

private Q_SLOTS:
    void init() { home_ = std::make_unique<testing::FreshStudioHome>(); }
    // Drops the old home before init() makes the next one. Assigning over it would build the new
    // one while the old one still existed.
    void cleanup() { home_.reset(); }

    void address_carries_the_dialogs_code();
    void switch_shows_the_browser_code_and_back();
    void browser_code_decodes_to_the_address();
    void saved_picture_stays_the_app_payload();
    void switch_works_from_the_keyboard();
};

// The code stands after the "#", a part of the address that browsers do not send to the server.
// Having a browser picture ready does not mean it is the one on show at first.
void TestPairingBrowserCode::address_carries_the_dialogs_code() {
    QRDialog dialog(test_options());
    QCOMPARE(dialog.pair_code().size(), 32);
    QCOMPARE(dialog.browser_address(), u"http://192.168.10.20:45679/remote/#pair="_s + dialog.pair_code());
    QVERIFY(!dialog.browser_qr_image().isNull());
    QVERIFY(!dialog.showing_browser());
}

void TestPairingBrowserCode::switch_shows_the_browser_code_and_back() {
    QRDialog dialog(test_options());
    auto* browser = dialog.findChild<QAbstractButton*>(u"PairingQrBrowserSwitch"_s);
    auto* app = dialog.findChild<QAbstractButton*>(u"PairingQrAppSwitch"_s);
    QVERIFY(browser && app);
    QVERIFY(app->isChecked() && !browser->isChecked());
    const auto* info = dialog.findChild<QLabel*>(u"PairingQrServerInfo"_s);
    const auto* help = dialog.findChild<QLabel*>(u"PairingQrHelp"_s);
    const auto* image = dialog.findChild<QLabel*>(u"PairingQrImage"_s);
    QCOMPARE(
        info->text(),
        u"Servidor local:\nws://192.168.10.20:45678\n\nO celular precisa estar na mesma rede Wi-Fi do PC."_s);
    // Copied before the switch, so the picture can be compared pixel by pixel both when it changes
    // and when it comes back.
    const QImage app_picture = image->pixmap().toImage();

    browser->click();
    QVERIFY(dialog.showing_browser());
    QVERIFY(!app->isChecked());
    // The address is shown without the code.
    QCOMPARE(
        info->text(),
        u"Endereço no navegador:\nhttp://192.168.10.20:45679/remote/\n\nO celular precisa estar na mesma rede Wi-Fi do PC."_s);
    QVERIFY(!info->text().contains(dialog.pair_code()));
    QCOMPARE(help->text(),
             u"Escaneie este QR Code com a câmera do celular e abra o endereço no navegador."_s);
    QVERIFY(image->pixmap().toImage() != app_picture);

    app->click();
    QVERIFY(!dialog.showing_browser());
    // The very same picture returns, so switching back and forth does not make a new pairing code.
    QCOMPARE(image->pixmap().toImage(), app_picture);
    QCOMPARE(help->text(), u"Abra o aplicativo no celular e escaneie este QR Code."_s);
}

// Goes through a file because the decoder reads files; the address read back must match to the
// last character.
void TestPairingBrowserCode::browser_code_decodes_to_the_address() {
    if (!has_decoder()) QSKIP("zbarimg is not installed");
    QRDialog dialog(test_options());
    const QString path = home_->file(u"browser.png"_s);
    QString error;
    QVERIFY2(write_private_png(dialog.browser_qr_image(), path, error), qPrintable(error));
    QCOMPARE(QString::fromUtf8(decode_qr_file(path)), dialog.browser_address());
}

// Turns the browser code on first, then reads the saved file, which must still hold the app's
// payload.
void TestPairingBrowserCode::saved_picture_stays_the_app_payload() {
    QRDialog dialog(test_options());
    dialog.show_browser_code(true);
    QVERIFY(dialog.image_saved());
    // Placed after the check on saving, so that check also runs on machines without the decoder.
    if (!has_decoder()) QSKIP("zbarimg is not installed");
    QCOMPARE(decode_qr_file(dialog.image_path()), dialog.payload());
}

void TestPairingBrowserCode::switch_works_from_the_keyboard() {
    QRDialog dialog(test_options());
    dialog.show();
    // Waits until the window is really on screen, before focus and key presses are sent to it.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* browser = dialog.findChild<QAbstractButton*>(u"PairingQrBrowserSwitch"_s);
    auto* app = dialog.findChild<QAbstractButton*>(u"PairingQrAppSwitch"_s);
    QCOMPARE(browser->accessibleName(), u"QR Code para o navegador do celular"_s);
    QCOMPARE(app->accessibleName(), u"QR Code para o aplicativo do celular"_s);
    QVERIFY(browser->focusPolicy() & Qt::ClickFocus);
    browser->setFocus();
    // Space presses a focused button in Qt, so both switches have to work without a mouse.
    QTest::keyClick(browser, Qt::Key_Space);
    QVERIFY(dialog.showing_browser());
    app->setFocus();
    QTest::keyClick(app, Qt::Key_Space);
    QVERIFY(!dialog.showing_browser());
}

QTEST_MAIN(TestPairingBrowserCode)
#include "test_pairing_browser_code.moc"
