// Program pictures from desktop entries, the icon theme (PNG and SVG), image files, executables and
// packaged apps, normalised into the button's 128 x 128 image.

#include "icons/generated_assets.h"
#include "platform/linux/desktop_app_catalog.h"
#include "programs/icon_theme.h"
#include "programs/installed_apps.h"
#include "programs/program_icons.h"
#include "programs/studio_button_images.h"
#include "programs/xdg_tree.h"

#include <QGuiApplication>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace nuvero::programs;

namespace {

// The three differ widely in at least two channels, and no channel is below 20. An invalid QColor
// reads as 0, 0, 0 and so is never near any of them.
const QColor RED(220, 20, 20);
const QColor GREEN(20, 200, 40);
const QColor BLUE(20, 40, 220);

// The circle covers the middle, where centre_of reads, and leaves 2 of the 16 units free on each
// side. The fill is pasted in as it is, so it must be a valid SVG colour.
QByteArray svg_circle(const char* fill) {
    // The namespace is assembled so that no URL text sits in this file.
    const QByteArray ns = QByteArray("http:") + "/" + "/www.w3.org/2000/svg";
    return "<svg xmlns=\"" + ns +
           "\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">"
           "<circle cx=\"8\" cy=\"8\" r=\"6\" fill=\"" +
           fill + "\"/></svg>";
}

// The colour in the middle of a written picture, and its size.
QColor centre_of(const std::optional<QString>& path, QSize* size = nullptr) {
    // No picture gives an invalid colour, which fails the near check instead of crashing the test;
    // size is then left untouched.
    if (!path) return {};
    const QImage image(*path);
    if (size) *size = image.size();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Allows up to 11 steps in each channel, for the small shifts that scaling and rendering bring.
// Alpha is not compared.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
           std::abs(a.blue() - b.blue()) < 12;
}

}  // namespace

// The tests write icons and entries into a private tree, extract a picture, and read back the
// colour in its middle. Each candidate icon has its own colour, so the colour tells which one was
// chosen.
class TestProgramIcons : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each test and each data row gets a new tree, with the data folder inside it, so that no
    // picture written earlier can pass for a fresh one. The app source is set anew as well, so no
    // list built from the previous tree is reused.
    void init() {
        tree_ = std::make_unique<XdgTree>();
        QVERIFY(tree_->valid());
        qputenv("NUVERO_STUDIO_DATA_HOME", tree_->root.filePath(u"data"_s).toUtf8());
        hicolor_ = tree_->system + u"/icons/hicolor"_s;
        set_installed_apps_source(std::make_shared<nuvero::platform::DesktopAppCatalog>());
    }

    void cleanup() { qunsetenv("NUVERO_STUDIO_DATA_HOME"); }

    void entry_icon_from_the_theme_nearest_to_128() {
        // 96 and 160 are equally near: the larger wins.
        XdgTree::png_icon(hicolor_ + u"/48x48/apps/editor.png"_s, 48, RED);
        XdgTree::png_icon(hicolor_ + u"/160x160/apps/editor.png"_s, 160, GREEN);
        XdgTree::png_icon(hicolor_ + u"/96x96/apps/editor.png"_s, 96, BLUE);
        XdgTree::png_icon(hicolor_ + u"/256x256/apps/editor.png"_s, 256, BLUE);
        const QString entry =
            XdgTree::entry(tree_->system, u"editor.desktop"_s, "Name=Editor\nExec=true\nIcon=editor");
        QSize size;
        const auto path = extract_program_icon(entry, qint64(7), u"program_icon"_s);
        QVERIFY(path);
        // The file name follows from the button number passed above.
        QCOMPARE(*path, nuvero::icons::generated_program_icon_path_for_button(7));
        QVERIFY(near(centre_of(path, &size), GREEN));
        QCOMPARE(size, QSize(128, 128));
        // The circle fills the picture: transparent margins were cropped and the rest fitted.
        const QImage image(*path);
        // Two rows below the top edge, on the middle column. A circle that fills the picture
        // covers this point, while one with its margins left on would not.
        QVERIFY(image.pixelColor(64, 2).alpha() > 0);
    }

    void scalable_pictures_win_and_render() {
        // The bitmap has exactly the wanted size and still loses to the scalable picture, which is
        // why the two differ in colour.
        XdgTree::png_icon(hicolor_ + u"/128x128/apps/vetor.png"_s, 128, RED);
        // The hex fill is BLUE written out: 14, 28 and dc are 20, 40 and 220.
        XdgTree::write(hicolor_ + u"/scalable/apps"_s, u"vetor.svg"_s, svg_circle("#1428dc"));
        const QString entry =
            XdgTree::entry(tree_->system, u"vetor.desktop"_s, "Name=Vetor\nExec=true\nIcon=vetor");
        QVERIFY(near(centre_of(extract_program_icon(entry, qint64(8))), BLUE));
    }

    void absolute_icon_paths_and_pixmaps() {
        // This file lies outside any icon theme, so it is reachable only through the absolute path
        // in the Icon key.
        const QString own = XdgTree::png_icon(tree_->root.filePath(u"opt/app/logo.png"_s), 40, RED);
        const QString entry =
            XdgTree::entry(tree_->system, u"own.desktop"_s, "Name=Own\nExec=true\nIcon=" + own.toUtf8());
        QVERIFY(near(centre_of(extract_program_icon(entry, qint64(9))), RED));
        // The pixmaps folder has no size folders or theme around it; a plain icon name must still
        // be found there.
        XdgTree::png_icon(tree_->system + u"/pixmaps/velho.png"_s, 32, GREEN);
        const QString old =
            XdgTree::entry(tree_->system, u"velho.desktop"_s, "Name=Velho\nExec=true\nIcon=velho");
        QVERIFY(near(centre_of(extract_program_icon(old, qint64(10))), GREEN));
    }

    void executables_use_their_own_theme_icon() {
        const QString tool =
            XdgTree::write(tree_->root.filePath(u"bin"_s), u"ferramenta"_s, "#!/bin/sh\n", true);
        // The icon's name is the executable's own file name, as there is no desktop entry to give
        // one.
        XdgTree::png_icon(hicolor_ + u"/128x128/apps/ferramenta.png"_s, 128, BLUE);
        QVERIFY(near(centre_of(extract_program_icon(tool, qint64(11))), BLUE));
        // Without one, the generic program picture; the catalogue leaves generic pictures out.
        const QString other = XdgTree::write(tree_->root.filePath(u"bin"_s), u"outro"_s, "#!/bin/sh\n", true);
        QVERIFY(!extract_program_icon(other, qint64(12)));
        XdgTree::png_icon(hicolor_ + u"/48x48/mimetypes/application-x-executable.png"_s, 48, RED);
        // The lookups above have already read the theme's folders, and the mimetypes folder is
        // newer than that. Without dropping the remembered layout, the generic picture could be
        // missed.
        forget_icon_theme_layout();
        QVERIFY(near(centre_of(extract_program_icon(other, qint64(12))), RED));
        // The same executable just gave the generic red picture for a button, so the refusal here
        // is the catalogue's rule and not a missing file.
        QVERIFY(!extract_program_icon_for_catalog(other, u"catalog_outro"_s));
    }

    void targets_and_packaged_apps_through_the_button_image() {
        XdgTree::png_icon(hicolor_ + u"/128x128/apps/org.gimp.GIMP.png"_s, 128, GREEN);
        XdgTree::entry(tree_->flatpak, u"org.gimp.GIMP.desktop"_s,
                       "Name=GIMP\nExec=true\nIcon=org.gimp.GIMP\nX-Flatpak=org.gimp.GIMP");
        // The target holds identifiers and a name but no file path, so the picture has to be found
        // from the identifier.
        const auto target = nuvero::model::build_packaged_app_target(u"org.gimp.GIMP!org.gimp.GIMP"_s,
                                                                     u"org.gimp.GIMP"_s, u"GIMP"_s);
        const StudioButtonImages images;
        const auto path = images.extract_program_image(target, 13);
        QCOMPARE(path, std::optional(nuvero::icons::generated_program_icon_path_for_button(13)));
        QVERIFY(near(centre_of(path), GREEN));
        // A bare identifier and a list whose first element gives nothing.
        QVERIFY(near(centre_of(extract_program_icon(u"org.gimp.GIMP!org.gimp.GIMP"_s, qint64(14))), GREEN));
        const QVariantList list{u"/nao/existe.png"_s, u"org.gimp.GIMP!org.gimp.GIMP"_s};
        QVERIFY(near(centre_of(extract_program_icon(list, u"catalog_x"_s)), GREEN));
        // Empty and unknown identifiers give no picture at all, not the picture of some other app.
        QVERIFY(!extract_program_icon(u""_s, qint64(15)));
        QVERIFY(!extract_program_icon(u"desconhecido!app"_s, qint64(15)));
    }

    void image_files_with_an_index_and_quotes() {
        const QString logo = XdgTree::png_icon(tree_->root.filePath(u"img/logo.png"_s), 64, BLUE);
        // The value becomes a quoted path followed by an icon index, as Windows icon locations are
        // written. Both quotes and index must come off before the file can be opened.
        QVERIFY(near(centre_of(extract_program_icon(u"\"%1\",0"_s.arg(logo), qint64(16))), BLUE));
    }

    void light_square_backgrounds_are_cut_away() {
        // The circle spans 64 to 192, which leaves a white border of 64 pixels, a quarter of the
        // width and well over the 12 percent limit tested below.
        QImage logo(256, 256, QImage::Format_ARGB32);
        logo.fill(Qt::white);
        {
            // The inner block ends the painter before the image is read or saved.
            QPainter painter(&logo);
            painter.setBrush(RED);
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QRect(64, 64, 128, 128));
        }
        const QImage cleaned = remove_light_edge_background(logo);
        QCOMPARE(cleaned.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(cleaned.pixelColor(128, 128).alpha(), 255);
        // Through the file route: the circle alone is fitted into the picture.
        const QString path = tree_->root.filePath(u"img/quadrado.png"_s);
        // QImage::save does not create missing folders.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QVERIFY(logo.save(path));
        const QImage written(*extract_program_icon(path, qint64(17)));
        // A fitted circle never reaches the corner, so any colour here would be left-over
        // background.
        QCOMPARE(written.pixelColor(0, 0).alpha(), 0);
        QVERIFY(near(written.pixelColor(64, 64), RED));
    }

    void backgrounds_that_stay_data() {
        QTest::addColumn<QImage>("image");
        QImage white(64, 64, QImage::Format_ARGB32);
        white.fill(Qt::white);
        // With nothing but background, cutting it away would leave an empty picture.
        QTest::newRow("all white") << white;
        QImage thin(100, 100, QImage::Format_ARGB32);
        thin.fill(RED);
        // Paints a white frame two pixels wide on all four sides, which is 2 percent of the width.
        for (int i = 0; i < 100; ++i)
            for (int edge : {0, 1, 98, 99}) {
                thin.setPixelColor(i, edge, Qt::white);
                thin.setPixelColor(edge, i, Qt::white);
            }
        QTest::newRow("border under 12 percent") << thin;
        // A single clear pixel among 4096 is enough to leave the image alone.
        QImage see_through = white.copy();
        see_through.setPixelColor(30, 30, QColor(255, 255, 255, 0));
        QTest::newRow("any transparent pixel") << see_through;
        QImage dark(64, 64, QImage::Format_ARGB32);
        dark.fill(QColor(200, 200, 200));
        QTest::newRow("grey is not light") << dark;
        QTest::newRow("too small") << white.scaled(12, 12);
    }

    void backgrounds_that_stay() {
        QFETCH(QImage, image);
        // The comparison covers size and pixels, so even a crop or one changed pixel fails.
        QCOMPARE(remove_light_edge_background(image), image);
    }

private:
    // Owns the folders that the current test's paths point into; init replaces it and then derives
    // hicolor_ from the new one.
    std::unique_ptr<XdgTree> tree_;
    QString hicolor_;
};

// These tests paint, load and render pictures, so they run with the full application object.
QTEST_MAIN(TestProgramIcons)
#include "test_program_icons.moc"
