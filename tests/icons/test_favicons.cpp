// Favicon search against a local HTTP server, icon links of a home page, and storing a favicon.

#include "icons/favicon_links.h"
#include "icons/favicons.h"
#include "icons/generated_assets.h"
#include "icons/local_http_server.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace nuvero;
using namespace nuvero::testing;
using namespace Qt::StringLiterals;

namespace {

QByteArray png_bytes(QColor colour, int side = 16) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A valid picture padded with bytes after its end, to an exact size.
QByteArray png_of_size(qsizetype size) {
    QByteArray bytes = png_bytes(Qt::green);
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

HttpRoute picture(const QByteArray& body) {
    return {200, "image/png", body, {}, false};
}
HttpRoute page(const QByteArray& html, const QByteArray& type = "text/html; charset=utf-8") {
    return {200, type, html, {}, false};
}

}  // namespace

class TestFavicons : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> home_;

private Q_SLOTS:
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid());
        qputenv("NUVERO_STUDIO_DATA_HOME", home_->path().toUtf8());
    }

    void page_links_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QStringList>("urls");
        const QString base = u"https://site.test/a/"_s;
        QTest::newRow("apple-touch first, document order kept")
            << u"<link rel=icon href=/one.png><LINK REL='Apple-Touch-Icon' HREF='touch.png'>"
               u"<link rel=\"shortcut icon\" href=\"//cdn.test/two.ico\">"_s
            << QStringList{u"https://site.test/a/touch.png"_s, u"https://site.test/one.png"_s,
                           u"https://cdn.test/two.ico"_s};
        QTest::newRow("letter case duplicates tried once")
            << u"<link rel=icon href=/Fav.png><link rel=icon href=/fav.PNG>"_s
            << QStringList{u"https://site.test/Fav.png"_s};
        QTest::newRow("other schemes, empty addresses and other links skipped")
            << u"<link rel=icon href=\"data:image/png;base64,AAAA\"><link rel=icon href=\"  \">"
               u"<link rel=stylesheet href=/s.css><link rel=icon href=ftp://x.test/i.png>"_s
            << QStringList{};
        QTest::newRow("comments and scripts are not markup")
            << u"<!-- <link rel=icon href=/hidden.png> --><script>var s = '<link rel=icon "
               u"href=/js.png>';</script>"
               u"<link rel=icon href=\"/real.png?a=1&amp;b=2\">"_s
            << QStringList{u"https://site.test/real.png?a=1&b=2"_s};
        QTest::newRow("unterminated markup") << u"<link rel=icon href=/ok.png><link rel=\"icon"_s
                                             << QStringList{u"https://site.test/ok.png"_s};
    }

    void page_links() {
        QFETCH(QString, html);
        QFETCH(QStringList, urls);
        QCOMPARE(icons::favicon_urls_from_page(html.toUtf8(), QUrl(u"https://site.test/a/"_s)), urls);
    }

    void invalid_utf8_is_dropped_not_fatal() {
        const QByteArray html = "<link rel=icon href=\"/i\xff.png\">";
        QCOMPARE(icons::favicon_urls_from_page(html, QUrl(u"http://s.test/"_s)),
                 QStringList{u"http://s.test/i.png"_s});
    }

    void fixed_paths_are_tried_in_order() {
        LocalHttpServer server;
        const QByteArray icon = png_bytes(Qt::red);
        server.route(u"/favicon.ico"_s, picture(icon));
        server.route(u"/favicon.png"_s, {200, "image/png", {}, {}, false});  // empty body: next
        server.start_serving();

        QCOMPARE(icons::download_favicon(server.base_url() + u"/some/page"_s), std::optional(icon));
        QStringList expected = icons::WEB_FAVICON_PATHS;
        QCOMPARE(server.requests(), expected);
    }

    void a_page_served_in_place_of_an_icon_does_not_end_the_search() {
        LocalHttpServer server;
        const QByteArray icon = png_bytes(Qt::blue);
        server.route(u"/apple-touch-icon.png"_s, page("<html><body>Not here</body></html>"));
        server.route(u"/favicon-32x32.png"_s, picture(icon));
        server.start_serving();
        QCOMPARE(icons::download_favicon(server.base_url()), std::optional(icon));
    }

    void icon_size_limit_data() {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("exactly the limit") << qsizetype(icons::WEB_FAVICON_MAX_BYTES) << true;
        QTest::newRow("one byte more") << qsizetype(icons::WEB_FAVICON_MAX_BYTES + 1) << false;
    }

    void icon_size_limit() {
        QFETCH(qsizetype, size);
        QFETCH(bool, accepted);
        LocalHttpServer server;
        const QByteArray big = png_of_size(size);
        const QByteArray fallback = png_bytes(Qt::yellow);
        server.route(u"/apple-touch-icon.png"_s, picture(big));
        server.route(u"/favicon.ico"_s, picture(fallback));
        server.start_serving();
        QCOMPARE(icons::download_favicon(server.base_url()), std::optional(accepted ? big : fallback));
    }

    void home_page_candidates_after_the_fixed_paths() {
        LocalHttpServer server;
        const QByteArray touch = png_bytes(Qt::cyan);
        server.route(u"/"_s, page("<head><link rel=icon href=/static/small.png>"
                                  "<link rel=apple-touch-icon href=/static/touch.png></head>"));
        server.route(u"/static/touch.png"_s, picture(touch));
        server.route(u"/static/small.png"_s, picture(png_bytes(Qt::black)));
        server.start_serving();
        QCOMPARE(icons::download_favicon(server.base_url()), std::optional(touch));
        QCOMPARE(server.requests().mid(icons::WEB_FAVICON_PATHS.size()),
                 (QStringList{u"/"_s, u"/static/touch.png"_s}));
    }

    void a_home_page_that_is_not_html_gives_no_candidates() {
        LocalHttpServer server;
        server.route(u"/"_s, page("<link rel=icon href=/small.png>", "text/plain"));
        server.route(u"/small.png"_s, picture(png_bytes(Qt::black)));
        server.start_serving();
        QVERIFY(!icons::download_favicon(server.base_url()).has_value());
        QVERIFY(!server.requests().contains(u"/small.png"_s));
        QVERIFY(icons::discover_favicon_urls(server.base_url() + u"/"_s).isEmpty());
    }

    void redirects_are_followed() {
        LocalHttpServer server;
        const QByteArray icon = png_bytes(Qt::magenta);
        server.route(u"/favicon.ico"_s, {302, "text/plain", {}, "/assets/real.png", false});
        server.route(u"/assets/real.png"_s, picture(icon));
        server.start_serving();
        QCOMPARE(icons::download_favicon(server.base_url()), std::optional(icon));
    }

    void a_silent_server_costs_one_time_bound_per_request() {
        LocalHttpServer server;
        const QByteArray icon = png_bytes(Qt::darkGreen);
        server.route(u"/apple-touch-icon.png"_s, {200, "image/png", {}, {}, true});
        server.route(u"/apple-touch-icon-precomposed.png"_s, picture(icon));
        server.start_serving();
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(icons::download_favicon(server.base_url()), std::optional(icon));
        QVERIFY(clock.elapsed() < 10000);
    }

    void addresses_without_a_site_give_nothing_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << QString();
        QTest::newRow("no scheme, no network location") << u"example"_s;
        QTest::newRow("another scheme") << u"ftp://127.0.0.1/"_s;
    }

    void addresses_without_a_site_give_nothing() {
        QFETCH(QString, address);
        QVERIFY(!icons::download_favicon(address).has_value());
    }

    void storing_a_favicon() {
        const auto path = icons::favicon_icon_path_from_data(png_bytes(Qt::red, 32), 9);
        QCOMPARE(path, std::optional(icons::generated_automatic_icon_path_for_button(9)));
        const QImage stored(*path);
        QCOMPARE(stored.size(), QSize(128, 128));
        QCOMPARE(stored.pixelColor(64, 64), QColor(Qt::red));

        QVERIFY(!icons::favicon_icon_path_from_data(QByteArray("<html>"), 10).has_value());
        QVERIFY(!icons::favicon_icon_path_from_data(std::nullopt, 10).has_value());
        QVERIFY(!QFile::exists(icons::generated_automatic_icon_path_for_button(10)));
    }
};

QTEST_MAIN(TestFavicons)
#include "test_favicons.moc"
