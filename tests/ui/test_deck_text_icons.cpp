// Text shown in place of a picture fits the tile's icon area and the configuration preview, measured with
// the font it is drawn in.

#include "model/records.h"
#include "ui/config/button_preview.h"
#include "ui/deck/deck_button.h"
#include "ui/deck/deck_constants.h"
#include "ui/deck/text_icon_fit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QtTest>

using namespace nuvero;
using namespace nuvero::ui;
using namespace Qt::StringLiterals;

// Shows DeckButton and ButtonPreview with text where a picture would go, then reads the font back
// from the label and measures the same text with QFontMetrics. No expected width is written down
// per marker, so the checks follow whatever font the machine supplies. The last test calls
// fitted_text_pixel_size directly.
class TestDeckTextIcons : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void markers_fit_the_icon_area_data() {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<bool>("shrinks");
        QTest::newRow("short marker keeps its size") << u"KEY"_s << false;
        QTest::newRow("logoff") << u"LOGOFF"_s << true;
        QTest::newRow("obs source") << u"OBS_SOURCE"_s << true;
    }

    void markers_fit_the_icon_area() {
        QFETCH(QString, marker);
        QFETCH(bool, shrinks);
        model::Button button;
        button.id = 1;
        button.name = u"Botão"_s;
        button.icon = marker;
        button.position = 1;
        button.is_configured = true;
        DeckButton tile(button);
        tile.show();
        QLabel* label = tile.icon_label();
        QCOMPARE(tile.icon_kind(), DeckIconKind::text);
        QCOMPARE(label->text(), marker);
        // Polishing applies the style's font to the label; reading font() earlier could give a
        // font other than the one drawn.
        label->ensurePolished();
        const QFont font = label->font();
        QVERIFY(QFontMetrics(font).horizontalAdvance(marker) <= ICON_REGION_WIDTH);
        // 38 pixels is the unshrunk size here: KEY must not fall below it, LOGOFF and OBS_SOURCE
        // must.
        QCOMPARE(font.pixelSize() < 38, shrinks);
        QVERIFY(font.pixelSize() >= MIN_TEXT_ICON_PIXEL_SIZE);
    }

    void the_preview_fits_long_markers_too() {
        ButtonPreview preview;
        preview.show();
        auto* label = preview.findChild<QLabel*>(u"buttonPreviewIcon"_s);
        QVERIFY(label);
        preview.set_icon(u"OBS_SOURCE"_s, true);
        QCOMPARE(label->text(), u"OBS_SOURCE"_s);
        label->ensurePolished();
        QVERIFY(label->font().pixelSize() < 44);
        // The preview is taken as 190 pixels wide with 14 on each side, which leaves 162 for the
        // text.
        QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= 190 - 2 * 14);
        // A short marker after a long one must return to 44, so a shrunken size may not carry
        // over.
        preview.set_icon(u"KEY"_s, true);
        label->ensurePolished();
        QCOMPARE(label->font().pixelSize(), 44);
    }

    void the_fitted_size_is_the_largest_that_fits() {
        QFont font = QApplication::font();
        font.setBold(true);
        font.setPixelSize(38);
        const int size = fitted_text_pixel_size(font, u"LOGOFF"_s, 126, 54);
        font.setPixelSize(size);
        QVERIFY(QFontMetrics(font).horizontalAdvance(u"LOGOFF"_s) <= 126);
        // One pixel more must overflow the 126 pixel width, which rules out a size that fits but
        // is needlessly small.
        font.setPixelSize(size + 1);
        QVERIFY(QFontMetrics(font).horizontalAdvance(u"LOGOFF"_s) > 126);
    }
};

QTEST_MAIN(TestDeckTextIcons)
#include "test_deck_text_icons.moc"
