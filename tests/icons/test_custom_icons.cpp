// Custom icon import and the picture normalisation every button picture goes through.

#include "icons/custom_icons.h"
#include "icons/generated_assets.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace nuvero;
using namespace Qt::StringLiterals;

namespace {

// The area inside transparent_border is painted and the rest stays fully transparent, so opaque
// bounds can be worked out by hand: filled(30, 20, Qt::red, 3) paints 24 x 14 pixels starting at
// (3, 3).
QImage filled(int width, int height, QColor colour, int transparent_border = 0) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(transparent_border, transparent_border, width - 2 * transparent_border,
                           height - 2 * transparent_border),
                     colour);
    return image;
}

// A new QImage holds uninitialised pixels, so the explicit fill is what makes the picture really
// empty.
QImage transparent(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data, so the two names in a pair must stay in step.
class TestCustomIcons : public QObject {
    Q_OBJECT

private:
    // Replaced by init(), which also deletes the previous folder with everything the last test
    // stored in it.
    std::unique_ptr<QTemporaryDir> home_;
    // Shared by all tests of the run, unlike home_. Files written here stay until the end, so a
    // name that must not exist, such as missing.png or nothing.png, must not be written by another
    // test.
    QTemporaryDir sources_;

    QString write_image(const QString& name, const QImage& image, const char* format = nullptr) {
        const QString path = sources_.filePath(name);
        // QVERIFY2 contains a plain return, which does not compile in a function returning a
        // QString, hence the lambda. A failed save is recorded as a test failure, but the caller
        // still gets the path and runs on. With a null format Qt picks the encoder from the file
        // extension.
        [&] { QVERIFY2(image.save(path, format), qPrintable(path)); }();
        return path;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so rows do not
    // see one another's stored icons.
    void init() {
        home_ = std::make_unique<QTemporaryDir>();  // a fresh data home for every test
        QVERIFY(home_->isValid());
        qputenv("NUVERO_STUDIO_DATA_HOME", home_->path().toUtf8());
    }

    void refuses_unusable_files_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        // -1 creates no file, 0 keeps the content as written, and a positive value stretches the
        // file to that many bytes.
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << u"missing.png"_s << QByteArray() << qint64(-1)
                                 << u"Arquivo de imagem invalido"_s;
        QTest::newRow("gif") << u"animation.gif"_s << QByteArray("GIF89a") << qint64(0)
                             << u"Formato de imagem nao suportado"_s;
        QTest::newRow("svg") << u"drawing.svg"_s << QByteArray("<svg/>") << qint64(0)
                             << u"Formato de imagem nao suportado"_s;
        QTest::newRow("no extension")
            << u"picture"_s << QByteArray("x") << qint64(0) << u"Formato de imagem nao suportado"_s;
        // Four real bytes stretched to 12582912. They would not decode either, so getting the size
        // message shows that the size is judged before the content.
        QTest::newRow("12 MiB png") << u"huge.png"_s << QByteArray("\x89PNG") << qint64(12 * 1024 * 1024)
                                    << u"Imagem muito grande"_s;
        // The extension is an accepted one, so this row gets past the format check and fails on
        // the content instead.
        QTest::newRow("text in a png")
            << u"text.png"_s << QByteArray("just some words") << qint64(0) << u"Imagem invalida"_s;
    }

    void refuses_unusable_files() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(qint64, size);
        QFETCH(QString, message);
        const QString path = sources_.filePath(name);
        // The file object lives in this block so that it is closed, and its buffer written out,
        // before the import opens the same path.
        if (size >= 0) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
            if (size > 0) QVERIFY(file.resize(size));
        }
        try {
            icons::save_custom_button_icon(path, 7);
            QFAIL("the import was accepted");
        } catch (const icons::CustomIconError& error) {
            QCOMPARE(error.message(), message);
        }
        // A refused import must leave nothing behind at the place where the button's icon would be
        // stored.
        QVERIFY(!QFile::exists(icons::generated_custom_icon_path_for_button(7)));
    }

    // Only the exception type is checked here, not the message.
    void refuses_a_folder() {
        QVERIFY_THROWS_EXCEPTION(icons::CustomIconError, icons::save_custom_button_icon(sources_.path(), 7));
    }

    // The upper-case extension of the source also shows that the extension check ignores letter
    // case.
    void imports_a_picture_cropped_fitted_and_centred() {
        // 512 x 256 with a 10-pixel transparent border: cropped to 492 x 236, then fitted to the width.
        const QString source = write_image(u"wide.PNG"_s, filled(512, 256, Qt::red, 10), "PNG");
        const QString stored = icons::save_custom_button_icon(source, 7);
        QCOMPARE(stored, icons::generated_custom_icon_path_for_button(7));

        const QImage result(stored);
        QCOMPARE(result.size(), QSize(128, 128));
        const auto bounds = icons::opaque_bounds(result);
        QVERIFY(bounds.has_value());
        QCOMPARE(bounds->left(), 0);
        QCOMPARE(bounds->right(), 127);
        // Fitting 492 x 236 to a width of 128 gives a height of 236 * 128 / 492 = 61.4, so 61
        // rows, or a neighbour if the scaler rounds differently. That leaves 67 transparent rows,
        // which cannot be halved evenly: 33 and 34.
        QVERIFY2(qAbs(bounds->height() - 61) <= 1, qPrintable(QString::number(bounds->height())));
        // Centred vertically: the same transparent band above and below, give or take the rounding.
        QVERIFY(qAbs(bounds->top() - (127 - bounds->bottom())) <= 1);
        QCOMPARE(result.pixelColor(64, 64).red(), 255);
    }

    // The two sources differ in name and format, yet both land on the one path that belongs to
    // button 3. The result is read through that path, so a leftover red icon would show up.
    void replaces_the_previous_custom_icon() {
        icons::save_custom_button_icon(write_image(u"red.png"_s, filled(20, 20, Qt::red)), 3);
        icons::save_custom_button_icon(write_image(u"blue.bmp"_s, filled(20, 20, Qt::blue), "BMP"), 3);
        const QImage result(icons::generated_custom_icon_path_for_button(3));
        QCOMPARE(result.pixelColor(64, 64), QColor(Qt::blue));
    }

    void imports_icon_files() {
        const QString source = write_image(u"app.ico"_s, filled(32, 32, Qt::green), "ICO");
        const QImage result(icons::save_custom_button_icon(source, 4));
        QCOMPARE(result.size(), QSize(128, 128));
        QCOMPARE(result.pixelColor(64, 64), QColor(Qt::green));
    }

    // File names differ between rows because sources_ is shared. The last row uses q.jpg so that
    // it does not overwrite the real JPEG in p.jpg.
    void imports_every_accepted_format_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("bmp") << u"p.bmp"_s << QByteArray("BMP");
        QTest::newRow("ico") << u"p.ico"_s << QByteArray("ICO");
        QTest::newRow("jpg") << u"p.jpg"_s << QByteArray("JPEG");
        QTest::newRow("jpeg, upper-case extension") << u"p.JPEG"_s << QByteArray("JPEG");
        QTest::newRow("png") << u"p.png"_s << QByteArray("PNG");
        QTest::newRow("webp") << u"p.webp"_s << QByteArray("WEBP");
        // The content decides the decoder, not the extension.
        QTest::newRow("png bytes named .jpg") << u"q.jpg"_s << QByteArray("PNG");
    }

    void imports_every_accepted_format() {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        // Without this check a missing image plugin would surface later as a puzzling save or
        // import error. Here the row fails with the name of the format.
        QVERIFY2(QImageReader::supportedImageFormats().contains(format.toLower()), format.constData());
        const QString source = write_image(name, filled(40, 40, Qt::blue), format.constData());
        const QImage result(icons::save_custom_button_icon(source, 6));
        QCOMPARE(result.size(), QSize(128, 128));
        const QColor centre = result.pixelColor(64, 64);
        // Lossy formats come back close to the colour.
        QVERIFY2(centre.blue() > 200 && centre.red() < 40 && centre.green() < 40, qPrintable(centre.name()));
    }

    // An empty format means that no encoder is tried and the file gets SVG text directly.
    void refuses_the_other_formats_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("gif") << u"p.gif"_s << QByteArray("GIF");
        QTest::newRow("tiff") << u"p.tiff"_s << QByteArray("TIFF");
        QTest::newRow("tga") << u"p.tga"_s << QByteArray("TGA");
        QTest::newRow("svg") << u"p.svg"_s << QByteArray();
        QTest::newRow("svgz") << u"p.svgz"_s << QByteArray();
    }

    void refuses_the_other_formats() {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        const QString source = sources_.filePath(name);
        // Where Qt has no encoder for a format, save() fails and SVG text is written under the
        // same name. A file therefore exists in each row, and the refusal concerns its format, not
        // its absence. Opening with WriteOnly also drops whatever a failed save left.
        if (format.isEmpty() || !filled(10, 10, Qt::red).save(source, format.constData())) {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>");
        }
        try {
            icons::save_custom_button_icon(source, 6);
            QFAIL("imported");
        } catch (const icons::CustomIconError& error) {
            QCOMPARE(error.message(), u"Formato de imagem nao suportado"_s);
        }
        // The accepted-format rows stored icons for this same button 6 earlier in the run, so the
        // check depends on init() having switched to an empty data home.
        QVERIFY(!QFile::exists(icons::generated_custom_icon_path_for_button(6)));
    }

    // The file itself is tiny, so a limit on file size does not catch it; the declared dimensions
    // have to be checked. At four bytes a pixel, 60000 x 60000 would need 14.4 GB.
    void refuses_a_picture_that_claims_a_huge_canvas() {
        // A valid PNG header declaring 60000 x 60000 pixels: refused before any pixel is decoded.
        const QByteArray png = QByteArray::fromHex(
            "89504e470d0a1a0a0000000d494844520000ea600000ea60080600000080d275420000000c49444154789c6360a00c00"
            "0000400001b7347cef0000000049454e44ae426082");
        QFile file(sources_.filePath(u"bomb.png"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png);
        // The object stays in scope during the import, so it has to be closed by hand or the bytes
        // could still sit in its write buffer.
        file.close();
        try {
            icons::save_custom_button_icon(file.fileName(), 6);
            QFAIL("imported");
        } catch (const icons::CustomIconError& error) {
            QCOMPARE(error.message(), u"Imagem invalida"_s);
        }
    }

    void imports_webp_when_the_decoder_is_there() {
        // QSKIP leaves the test here and reports it as skipped, not failed.
        if (!QImageReader::supportedImageFormats().contains("webp")) QSKIP("no WebP image plugin installed");
        const QString source = write_image(u"photo.webp"_s, filled(40, 40, Qt::red), "WEBP");
        QCOMPARE(QImage(icons::save_custom_button_icon(source, 4)).size(), QSize(128, 128));
    }

    void applies_the_stored_orientation() {
        // A wide picture saved with "rotate 90°" in its metadata is upright (tall) once imported.
        QImage wide(40, 20, QImage::Format_RGB32);
        wide.fill(Qt::red);
        const QString path = sources_.filePath(u"camera.jpg"_s);
        QImageWriter writer(path, "JPEG");
        // The writer stores the rotation as metadata and leaves the pixels at 40 x 20, so the
        // importer has to apply it.
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        QVERIFY(writer.write(wide));

        const QImage result(icons::save_custom_button_icon(path, 5));
        const auto bounds = icons::opaque_bounds(result);
        QVERIFY(bounds.has_value());
        // Upright, the picture is 20 x 40. Fitted to a height of 128 it becomes 64 wide, with
        // transparent bands left and right. If the rotation were ignored, the width would be 128
        // and the height 64.
        QCOMPARE(bounds->height(), 128);
        QVERIFY2(qAbs(bounds->width() - 64) <= 1, qPrintable(QString::number(bounds->width())));
    }

    void opaque_bounds_data() {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QRect>("bounds");  // a null rectangle: none
        QTest::newRow("bordered") << filled(30, 20, Qt::red, 3) << QRect(3, 3, 24, 14);
        QTest::newRow("transparent") << transparent(30, 20) << QRect();
        QImage one_pixel = transparent(9, 9);
        // Alpha 1 out of 255 in the top right corner: a pixel counts as soon as it is not fully
        // transparent, and the bounds must reach the very edge.
        one_pixel.setPixelColor(8, 0, QColor(0, 0, 0, 1));
        QTest::newRow("single faint pixel") << one_pixel << QRect(8, 0, 1, 1);
        // RGB32 has no alpha, so the whole picture counts as opaque even though it is black.
        QImage opaque(12, 7, QImage::Format_RGB32);
        opaque.fill(Qt::black);
        QTest::newRow("no alpha channel") << opaque << QRect(0, 0, 12, 7);
    }

    void opaque_bounds() {
        QFETCH(QImage, image);
        QFETCH(QRect, bounds);
        const auto found = icons::opaque_bounds(image);
        // The null rectangle from the data rows stands for an empty optional, not for a rectangle
        // of size zero.
        if (bounds.isNull()) {
            QVERIFY(!found.has_value());
        } else {
            QVERIFY(found.has_value());
            QCOMPARE(*found, bounds);
        }
    }

    void normalisation_enlarges_small_pictures() {
        const QImage result = icons::normalize_image(filled(16, 16, Qt::red), 128);
        QCOMPARE(result.size(), QSize(128, 128));
        QCOMPARE(icons::opaque_bounds(result), std::optional(QRect(0, 0, 128, 128)));
    }

    // There is nothing to crop to, so the result must be an empty square of the requested size and
    // not an error.
    void normalisation_keeps_a_transparent_picture_transparent() {
        const QImage result = icons::normalize_image(transparent(50, 30), 128);
        QCOMPARE(result.size(), QSize(128, 128));
        QVERIFY(!icons::opaque_bounds(result).has_value());
    }

    // Scaled to a width of 64, the single row would be 64 / 1000 = 0.064 pixels high and round to
    // nothing. At least one row has to survive.
    void normalisation_keeps_a_hairline_visible() {
        const QImage result = icons::normalize_image(filled(1000, 1, Qt::red), 64);
        QCOMPARE(result.size(), QSize(64, 64));
        QVERIFY(icons::opaque_bounds(result).has_value());
    }

    void pixmap_forms_match_the_image_forms() {
        const QPixmap pixmap = icons::normalize_pixmap(QPixmap::fromImage(filled(40, 20, Qt::red, 5)), 64);
        QCOMPARE(pixmap.size(), QSize(64, 64));
        // A ratio of 1 means that the 64 pixels are also 64 units when drawn, whatever the
        // screen's scaling.
        QCOMPARE(pixmap.devicePixelRatio(), 1.0);
        // Cropping alone does not scale: 40 x 20 less 5 pixels on each side is 30 x 10.
        QCOMPARE(icons::crop_transparent_padding(QPixmap::fromImage(filled(40, 20, Qt::red, 5))).size(),
                 QSize(30, 10));
    }

    void display_pictures_of_files() {
        // Unlike the import, which throws, loading for display answers a missing file with a null
        // pixmap.
        QVERIFY(icons::normalized_icon_pixmap(sources_.filePath(u"nothing.png"_s), 64).isNull());
        const QPixmap shown =
            icons::normalized_icon_pixmap(write_image(u"shown.png"_s, filled(10, 30, Qt::red)), 64);
        QCOMPARE(shown.size(), QSize(64, 64));
    }
};

// The generated main creates the application object that QPixmap needs. The moc file has to be
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestCustomIcons)
#include "test_custom_icons.moc"
