// Which X keysym each keyboard seam key name and each typed character stands for.

#include "platform/linux/x11_key_names.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using nuvero::platform::keysym_for_character;
using nuvero::platform::keysym_for_key_name;

// Tables of key names and code points, each checked against the exact X keysym expected. The two
// lookups differ in what they accept: a key name may stand for no key and then yields an empty
// optional, while a character always yields a keysym, with a replacement for values that are not
// valid characters. Printable ASCII and Latin-1 characters are their own keysyms; others use X's
// Unicode form, 0x1000000 plus the code point.
class TestX11KeyNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void key_names_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<qint64>("keysym");  // -1: no key
        QTest::newRow("ctrl") << u"ctrl"_s << qint64(0xffe3);
        QTest::newRow("shift") << u"shift"_s << qint64(0xffe1);
        QTest::newRow("alt") << u"alt"_s << qint64(0xffe9);
        QTest::newRow("win") << u"win"_s << qint64(0xffeb);
        QTest::newRow("enter") << u"enter"_s << qint64(0xff0d);
        QTest::newRow("esc") << u"esc"_s << qint64(0xff1b);
        QTest::newRow("pageup") << u"pageup"_s << qint64(0xff55);
        QTest::newRow("pagedown") << u"pagedown"_s << qint64(0xff56);
        QTest::newRow("printscreen") << u"printscreen"_s << qint64(0xff61);
        QTest::newRow("space") << u"space"_s << qint64(0x20);
        QTest::newRow("f1") << u"f1"_s << qint64(0xffbe);
        // The function keys are consecutive: 0xffbe + 11 = 0xffc9. The rows for f13 and f0 fix
        // both ends of the range.
        QTest::newRow("f12") << u"f12"_s << qint64(0xffc9);
        QTest::newRow("f13 is no key") << u"f13"_s << qint64(-1);
        QTest::newRow("f0 is no key") << u"f0"_s << qint64(-1);
        QTest::newRow("letter") << u"a"_s << qint64('a');
        QTest::newRow("upper-case letter") << u"A"_s << qint64('A');
        QTest::newRow("f alone is the letter") << u"f"_s << qint64('f');
        QTest::newRow("latin-1 letter") << u"ç"_s << qint64(0xe7);
        QTest::newRow("euro sign") << u"€"_s << qint64(0x10020ac);
        // Two UTF-16 units in the QString but a single character, so length alone cannot tell it
        // from "ab", which is refused: 0x1000000 + 0x1f600 = 0x101f600.
        QTest::newRow("outside the bmp") << u"\U0001F600"_s << qint64(0x101f600);
        QTest::newRow("media key") << u"XF86AudioPlay"_s << qint64(0x1008ff14);
        QTest::newRow("volume key") << u"XF86AudioRaiseVolume"_s << qint64(0x1008ff13);
        QTest::newRow("empty") << QString() << qint64(-1);
        QTest::newRow("unknown word") << u"hyper key"_s << qint64(-1);
        QTest::newRow("two characters") << u"ab"_s << qint64(-1);
        QTest::newRow("control character") << u"\u0001"_s << qint64(-1);
        QTest::newRow("non-ascii word") << u"çã"_s << qint64(-1);
    }
    void key_names() {
        QFETCH(QString, key);
        QFETCH(qint64, keysym);
        const std::optional<quint32> found = keysym_for_key_name(key);
        // Widened to 64 bits so that -1 for "no key" cannot equal any 32-bit keysym.
        QCOMPARE(found ? qint64(*found) : qint64(-1), keysym);
    }

    void characters_data() {
        QTest::addColumn<uint>("code_point");
        QTest::addColumn<uint>("keysym");
        QTest::newRow("cr is return") << uint(0x0d) << uint(0xff0d);
        // Both line-ending characters press Return.
        QTest::newRow("lf is return") << uint(0x0a) << uint(0xff0d);
        QTest::newRow("tab") << uint(0x09) << uint(0xff09);
        QTest::newRow("ascii") << uint('{') << uint('{');
        QTest::newRow("nbsp") << uint(0xa0) << uint(0xa0);
        QTest::newRow("latin-1") << uint(0xbd) << uint(0xbd);
        QTest::newRow("beyond latin-1") << uint(0x20ac) << uint(0x10020ac);
        // 0x85 lies between ASCII and the printable Latin-1 range that starts at 0xa0, so it takes
        // the Unicode form.
        QTest::newRow("c1 control") << uint(0x85) << uint(0x1000085);
        // Half a surrogate pair is not a character; the replacement character U+FFFD is used in
        // its place.
        QTest::newRow("lone surrogate") << uint(0xd800) << uint(0x100fffd);
        QTest::newRow("last code point") << uint(0x10ffff) << uint(0x110ffff);
    }
    void characters() {
        QFETCH(uint, code_point);
        QFETCH(uint, keysym);
        QCOMPARE(uint(keysym_for_character(char32_t(code_point))), keysym);
    }
};

QTEST_GUILESS_MAIN(TestX11KeyNames)
#include "test_x11_key_names.moc"
