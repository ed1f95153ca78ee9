// The site-icon library: host matching, the shipped pictures, what happens when a picture is missing or
// shows nothing, and SVG documents that reference anything outside themselves.

#include "icons/custom_icons.h"
#include "icons/generated_assets.h"
#include "icons/icon_drawings.h"
#include "icons/image_decoding.h"
#include "icons/official_icons.h"
#include "icons/png_files.h"
#include "icons/site_icons.h"
#include "model/action_types.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace nuvero;
using namespace Qt::StringLiterals;

namespace {

const QString SHIPPED_SITE_ICONS = QStringLiteral(NUVERO_SOURCE_DIR "/assets/site_icons");

QByteArray file_bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

class TestSiteIcons : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> home_;

private Q_SLOTS:
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid());
        qputenv("NUVERO_STUDIO_DATA_HOME", home_->path().toUtf8());
        icons::set_site_icons_folder_for_tests(SHIPPED_SITE_ICONS);
    }

    void cleanup() { icons::set_site_icons_folder_for_tests(std::nullopt); }

    void host_matching_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("key");  // empty: none
        QTest::newRow("chatgpt") << u"https://chatgpt.com/c/1"_s << u"chatgpt"_s;
        QTest::newRow("chatgpt sub-domain") << u"https://auth.chatgpt.com"_s << u"chatgpt"_s;
        QTest::newRow("openai chat") << u"https://chat.openai.com/"_s << u"chatgpt"_s;
        QTest::newRow("openai other") << u"platform.openai.com/docs"_s << u"openai"_s;
        QTest::newRow("openai itself") << u"openai.com"_s << u"openai"_s;
        QTest::newRow("no scheme, www, dot, case") << u"WWW.YouTube.COM./watch?v=1"_s << u"youtube"_s;
        QTest::newRow("youtube sub-domain") << u"https://m.youtube.com"_s << u"youtube"_s;
        QTest::newRow("google mail") << u"https://mail.google.com/mail/u/0"_s << u"gmail"_s;
        QTest::newRow("gmail") << u"gmail.com"_s << u"gmail"_s;
        QTest::newRow("gmail sub-domain") << u"https://x.gmail.com"_s << QString();
        QTest::newRow("drive") << u"https://drive.google.com/drive"_s << u"google_drive"_s;
        QTest::newRow("calendar") << u"calendar.google.com"_s << u"google_calendar"_s;
        QTest::newRow("accounts") << u"https://accounts.google.com"_s << u"google"_s;
        QTest::newRow("other google sub-domain") << u"https://docs.google.com"_s << u"google"_s;
        QTest::newRow("google country domain") << u"https://google.com.br"_s << QString();
        QTest::newRow("whatsapp web") << u"https://web.whatsapp.com"_s << u"whatsapp"_s;
        QTest::newRow("discord") << u"https://discord.com/channels/1"_s << u"discord"_s;
        QTest::newRow("spotify sub-domain") << u"https://open.spotify.com/track/1"_s << u"spotify"_s;
        QTest::newRow("user, port") << u"https://me:secret@github.com:8443/x"_s << u"github"_s;
        QTest::newRow("tail without the dot") << u"https://notgithub.com"_s << QString();
        QTest::newRow("service domain inside another") << u"https://github.com.example.org"_s << QString();
        QTest::newRow("short-link domain") << u"https://youtu.be/x"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void host_matching() {
        QFETCH(QString, url);
        QFETCH(QString, key);
        QCOMPARE(icons::site_icon_key_for_url(url), key.isEmpty() ? std::nullopt : std::optional(key));
    }

    void normalized_hosts() {
        QCOMPARE(icons::normalized_host(u" https://WWW.Example.org.:80/x "_s), u"example.org"_s);
        QCOMPARE(icons::normalized_host(u"www.www.site.test"_s), u"www.site.test"_s);
        QCOMPARE(icons::normalized_host(u"   "_s), QString());
    }

    void every_shipped_picture_renders_visibly() {
        for (auto entry = icons::SITE_ICON_FILES.cbegin(); entry != icons::SITE_ICON_FILES.cend(); ++entry) {
            const auto path = icons::site_icon_path_for_key(entry.key(), 5);
            QVERIFY2(path.has_value(), qPrintable(entry.key()));
            const QImage image(*path);
            QCOMPARE(image.size(), QSize(128, 128));
            QVERIFY2(icons::opaque_bounds(image).has_value(), qPrintable(entry.key()));
        }
    }

    void a_web_button_gets_its_sites_picture() {
        const auto path = icons::official_icon_path_for_action(model::ACTION_TYPE_OPEN_URL,
                                                               u"https://github.com/x"_s, 8, false);
        QCOMPARE(path, std::optional(icons::generated_automatic_icon_path_for_button(8)));
        QVERIFY(file_bytes(*path) != icons::official_icon_png(u"WEB"_s));
        const QImage image(*path);
        QVERIFY(icons::opaque_bounds(image).has_value());
    }

    void a_missing_or_invisible_picture_falls_back_to_the_web_drawing_data() {
        QTest::addColumn<QByteArray>("svg");  // empty: no file
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("fully transparent") << QByteArray(
            "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
            "<rect width='16' height='16' fill='red' fill-opacity='0'/></svg>");
        QTest::newRow("not an svg") << QByteArray("just text");
        QTest::newRow("external picture") << QByteArray(
            "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
            "width='16' height='16'><image xlink:href='other.png' width='16' height='16'/></svg>");
    }

    void a_missing_or_invisible_picture_falls_back_to_the_web_drawing() {
        QFETCH(QByteArray, svg);
        const QString folder = home_->filePath(u"site_icons"_s);
        QVERIFY(QDir().mkpath(folder));
        if (!svg.isEmpty()) write_file(folder + u"/github.svg"_s, svg);
        // The picture an external reference would pull in.
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(folder + u"/other.png"_s));
        icons::set_site_icons_folder_for_tests(folder);

        QCOMPARE(icons::site_icon_path_for_url(u"https://github.com"_s, 9), std::nullopt);
        const auto path = icons::official_icon_path_for_action(model::ACTION_TYPE_OPEN_URL,
                                                               u"https://github.com"_s, 9, false);
        QVERIFY(path.has_value());
        QCOMPARE(file_bytes(*path), icons::official_icon_png(u"WEB"_s));
    }

    void no_button_no_picture() {
        QCOMPARE(icons::site_icon_path_for_url(u"https://github.com"_s, 0), std::nullopt);
        QCOMPARE(icons::site_icon_path_for_url(u"https://example.org"_s, 3), std::nullopt);
    }

    void self_contained_svg_data() {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<bool>("accepted");
        const QByteArray open =
            "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'>";
        QTest::newRow("shapes") << open + "<circle r='4'/></svg>" << true;
        QTest::newRow("local gradient")
            << open + "<defs><linearGradient id='g'/></defs><rect fill='url(#g)'/></svg>" << true;
        QTest::newRow("local use") << open + "<use href='#a'/><use xlink:href='#b'/></svg>" << true;
        QTest::newRow("image element") << open + "<image href='#x'/></svg>" << false;
        QTest::newRow("linked file") << open + "<use xlink:href='file:///etc/passwd#a'/></svg>" << false;
        QTest::newRow("linked address")
            << open + "<a href='http://example.org/'><circle r='4'/></a></svg>" << false;
        QTest::newRow("remote fill") << open + "<rect style='fill:url(http://example.org/p#g)'/></svg>"
                                     << false;
        QTest::newRow("css import") << open + "<style>@import 'x.css';</style></svg>" << false;
        QTest::newRow("css url") << open + "<style>rect { fill: url( 'x.svg#g') }</style></svg>" << false;
        QTest::newRow("entity") << QByteArray("<!DOCTYPE svg [<!ENTITY x SYSTEM 'file:///etc/passwd'>]>") +
                                       open + "<text>&x;</text></svg>"
                                << false;
        QTest::newRow("style sheet instruction")
            << QByteArray("<?xml-stylesheet href='x.css'?>") + open + "</svg>" << false;
        QTest::newRow("broken xml") << open + "<circle" << false;
    }

    void self_contained_svg() {
        QFETCH(QByteArray, svg);
        QFETCH(bool, accepted);
        QCOMPARE(icons::is_self_contained_svg(svg), accepted);
        if (!accepted) QCOMPARE(icons::render_svg_safely(svg, 32), std::nullopt);
    }
};

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    TestSiteIcons test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_site_icons.moc"
