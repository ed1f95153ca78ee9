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

// The searches are checked by comparing bytes, so each test gives its pictures different colours
// to tell which address the answer came from.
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
    // The requested size must be at least that of the bare PNG; a negative count appends nothing
    // and the result would be larger than asked.
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

// The initialisers follow the field order of HttpRoute: status, content type, body, redirect
// location, hang.
HttpRoute picture(const QByteArray& body) {
    return {200, "image/png", body, {}, false};
}
HttpRoute page(const QByteArray& html, const QByteArray& type = "text/html; charset=utf-8") {
    return {200, type, html, {}, false};
}

}  // namespace

// Most searches run against a LocalHttpServer of their own. Routes are added before
// start_serving() because the server thread reads them without a lock. Paths without a route
// answer 404, which the search has to step over.
class TestFavicons : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> home_;

private Q_SLOTS:
    // Runs before each test and each data row, so icons stored for a button by one of them are not
    // seen by the next.
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid());
        qputenv("NUVERO_STUDIO_DATA_HOME", home_->path().toUtf8());
    }

    void page_links_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QStringList>("urls");
        const QString base = u"https://site.test/a/"_s;
        // The touch icon moves to the front although it comes second in the page; the others keep
        // their order. With the page at /a/, touch.png resolves to /a/touch.png, /one.png to the
        // site root, and //cdn.test/two.ico takes over https from the page. Tag, attribute and rel
        // value are matched in any letter case.
        QTest::newRow("apple-touch first, document order kept")
            << u"<link rel=icon href=/one.png><LINK REL='Apple-Touch-Icon' HREF='touch.png'>"
               u"<link rel=\"shortcut icon\" href=\"//cdn.test/two.ico\">"_s
            << QStringList{u"https://site.test/a/touch.png"_s, u"https://site.test/one.png"_s,
                           u"https://cdn.test/two.ico"_s};
        // Addresses are compared without regard to case, and the first spelling is the one kept.
        QTest::newRow("letter case duplicates tried once")
            << u"<link rel=icon href=/Fav.png><link rel=icon href=/fav.PNG>"_s
            << QStringList{u"https://site.test/Fav.png"_s};
        QTest::newRow("other schemes, empty addresses and other links skipped")
            << u"<link rel=icon href=\"data:image/png;base64,AAAA\"><link rel=icon href=\"  \">"
               u"<link rel=stylesheet href=/s.css><link rel=icon href=ftp://x.test/i.png>"_s
            << QStringList{};
        // The one real link also shows that &amp; in an attribute is decoded to a plain & before
        // the address is used.
        QTest::newRow("comments and scripts are not markup")
            << u"<!-- <link rel=icon href=/hidden.png> --><script>var s = '<link rel=icon "
               u"href=/js.png>';</script>"
               u"<link rel=icon href=\"/real.png?a=1&amp;b=2\">"_s
            << QStringList{u"https://site.test/real.png?a=1&b=2"_s};
        // The tag cut off at the end is dropped without losing the complete link before it.
        QTest::newRow("unterminated markup") << u"<link rel=icon href=/ok.png><link rel=\"icon"_s
                                             << QStringList{u"https://site.test/ok.png"_s};
    }

    void page_links() {
        QFETCH(QString, html);
        QFETCH(QStringList, urls);
        QCOMPARE(icons::favicon_urls_from_page(html.toUtf8(), QUrl(u"https://site.test/a/"_s)), urls);
    }

    // The byte 0xff cannot occur in UTF-8. It is removed and not replaced by a substitute
    // character, so the address becomes /i.png.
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

        // The page path in the address is ignored: the fixed paths are asked for at the site root.
        QCOMPARE(icons::download_favicon(server.base_url() + u"/some/page"_s), std::optional(icon));
        // The picture sits at /favicon.ico, the last fixed path, so the recorded requests must be
        // the complete list in its own order, with no request for the home page after it.
        QStringList expected = icons::WEB_FAVICON_PATHS;
        QCOMPARE(server.requests(), expected);
    }

    // Many sites answer unknown paths with status 200 and a page, so neither the status nor a
    // non-empty body is enough to accept an answer.
    void a_page_served_in_place_of_an_icon_does_not_end_the_search() {
        LocalHttpServer server;
        const QByteArray icon = png_bytes(Qt::blue);
        server.route(u"/apple-touch-icon.png"_s, page("<html><body>Not here</body></html>"));
        server.route(u"/favicon-32x32.png"_s, picture(icon));
        server.start_serving();
        QCOMPARE(icons::download_favicon(server.base_url()), std::optional(icon));
    }

    // The limit is inclusive: a body of exactly WEB_FAVICON_MAX_BYTES is taken, and one more byte
    // is refused.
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
        // An accepted body must come back unchanged, padding included. An oversized one is dropped
        // whole, not cut to the limit, and the search goes on to /favicon.ico.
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
        // The first WEB_FAVICON_PATHS.size() requests all got 404 and are cut away. What remains
        // is the home page and the touch icon; small.png is not asked for, since the search ends
        // at the first usable picture.
        QCOMPARE(server.requests().mid(icons::WEB_FAVICON_PATHS.size()),
                 (QStringList{u"/"_s, u"/static/touch.png"_s}));
    }

    void a_home_page_that_is_not_html_gives_no_candidates() {
        LocalHttpServer server;
        server.route(u"/"_s, page("<link rel=icon href=/small.png>", "text/plain"));
        server.route(u"/small.png"_s, picture(png_bytes(Qt::black)));
        server.start_serving();
        QVERIFY(!icons::download_favicon(server.base_url()).has_value());
        // The server would have delivered a valid picture here, so the missing request proves that
        // the link was not read from the text/plain page at all.
        QVERIFY(!server.requests().contains(u"/small.png"_s));
        QVERIFY(icons::discover_favicon_urls(server.base_url() + u"/"_s).isEmpty());
    }

    void redirects_are_followed() {
        LocalHttpServer server;
        const QByteArray icon = png_bytes(Qt::magenta);
        // The Location value has no host, so it has to be resolved against the address that sent
        // the redirect.
        server.route(u"/favicon.ico"_s, {302, "text/plain", {}, "/assets/real.png", false});
        server.route(u"/assets/real.png"_s, picture(icon));
        server.start_serving();
        QCOMPARE(icons::download_favicon(server.base_url()), std::optional(icon));
    }

    void a_silent_server_costs_one_time_bound_per_request() {
        LocalHttpServer server;
        const QByteArray icon = png_bytes(Qt::darkGreen);
        // The server records this request but does not answer, so the client's own time limit has
        // to end the wait before the next path is tried.
        server.route(u"/apple-touch-icon.png"_s, {200, "image/png", {}, {}, true});
        server.route(u"/apple-touch-icon-precomposed.png"_s, picture(icon));
        server.start_serving();
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(icons::download_favicon(server.base_url()), std::optional(icon));
        // A generous bound that leaves room for one default request timeout on a slow machine.
        QVERIFY(clock.elapsed() < 10000);
    }

    void every_request_names_the_studio() {
        LocalHttpServer server;
        server.route(u"/"_s, page("<link rel=icon href=/i.png>"));
        server.start_serving();
        QVERIFY(!icons::download_favicon(server.base_url()).has_value());
        // The two extra requests are the home page and /i.png, which its link names and which
        // answers 404. The header check below thus covers fixed paths, page and candidate alike.
        QCOMPARE(server.requests().size(), icons::WEB_FAVICON_PATHS.size() + 2);
        for (const QByteArray& agent : server.user_agents()) QCOMPARE(agent, QByteArray("Nuvero Studio"));
    }

    void redirects_are_bounded_data() {
        QTest::addColumn<int>("hops");
        QTest::addColumn<bool>("followed");
        QTest::newRow("five") << 5 << true;
        QTest::newRow("six") << 6 << false;
    }

    void redirects_are_bounded() {
        QFETCH(int, hops);
        QFETCH(bool, followed);
        LocalHttpServer server;
        const QByteArray icon = png_bytes(Qt::magenta);
        const QByteArray fallback = png_bytes(Qt::gray);
        // The first redirect is the one from the icon path to /hop1. The loop adds hops - 1 more,
        // so with hops = 5 the chain is icon path, /hop1 to /hop4, then the picture at /hop5: five
        // redirects in all.
        server.route(u"/apple-touch-icon.png"_s, {302, "text/plain", {}, "/hop1", false});
        for (int hop = 1; hop < hops; ++hop) {
            server.route(u"/hop%1"_s.arg(hop),
                         {302, "text/plain", {}, "/hop" + QByteArray::number(hop + 1), false});
        }
        server.route(u"/hop%1"_s.arg(hops), picture(icon));
        server.route(u"/favicon.ico"_s, picture(fallback));
        server.start_serving();
        // Too many redirects count as a failure of that one path, so the search still reaches the
        // fallback at /favicon.ico.
        QCOMPARE(icons::download_favicon(server.base_url()), std::optional(followed ? icon : fallback));
    }

    // Following a web server's redirect to a file address would read from the local disk. The path
    // is given up and the search continues.
    void a_redirect_to_another_scheme_is_not_followed() {
        LocalHttpServer server;
        const QByteArray fallback = png_bytes(Qt::gray);
        server.route(u"/apple-touch-icon.png"_s, {302, "text/plain", {}, "file:///etc/hostname", false});
        server.route(u"/favicon.ico"_s, picture(fallback));
        server.start_serving();
        QCOMPARE(icons::download_favicon(server.base_url()), std::optional(fallback));
    }

    // Each body is used twice: as an answer during the search and handed directly to the storing
    // function, so both entry points have to refuse it.
    void bodies_that_are_no_usable_picture_are_skipped_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("html page") << QByteArray("<!doctype html><p>404</p>") << QByteArray("text/html");
        // The declared type says picture, but the bytes decide.
        QTest::newRow("text said to be a picture") << QByteArray("hello") << QByteArray("image/png");
        // A valid header that claims 60000 x 60000 pixels.
        QTest::newRow("huge canvas") << QByteArray::fromHex(
                                            "89504e470d0a1a0a0000000d494844520000ea600000ea60080600000080d275"
                                            "420000000c49444154789c6360a0"
                                            "0c000000400001b7347cef0000000049454e44ae426082")
                                     << QByteArray("image/png");
        // Well-formed SVG that draws nothing would give an invisible icon.
        QTest::newRow("empty svg") << QByteArray(
                                          "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>")
                                   << QByteArray("image/svg+xml");
        // The only thing drawn is a reference to a file on the local disk, so the row must be
        // refused whether or not that file exists.
        QTest::newRow("svg with an outside picture")
            << QByteArray(
                   "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'>"
                   "<image href='file:///usr/share/pixmaps/debian-logo.png' width='8' height='8'/></svg>")
            << QByteArray("image/svg+xml");
    }

    void bodies_that_are_no_usable_picture_are_skipped() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, type);
        LocalHttpServer server;
        const QByteArray icon = png_bytes(Qt::darkBlue);
        server.route(u"/apple-touch-icon.png"_s, {200, type, body, {}, false});
        server.route(u"/favicon.png"_s, picture(icon));
        server.start_serving();
        QCOMPARE(icons::download_favicon(server.base_url()), std::optional(icon));
        // The content type is not passed here, so the refusal has to come from the bytes alone.
        QVERIFY(!icons::favicon_icon_path_from_data(body, 11).has_value());
    }

    void a_self_contained_svg_favicon_is_used() {
        LocalHttpServer server;
        const QByteArray svg =
            "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
            "<rect width='16' height='16' fill='#00ff00'/></svg>";
        server.route(u"/favicon.ico"_s, {200, "image/svg+xml", svg, {}, false});
        server.start_serving();
        // The search returns the SVG source as it was sent; turning it into pixels happens when it
        // is stored.
        QCOMPARE(icons::download_favicon(server.base_url()), std::optional(svg));
        const auto path = icons::favicon_icon_path_from_data(svg, 12);
        QVERIFY(path.has_value());
        // The 16 x 16 rectangle covers the whole drawing, so the middle of the stored 128 x 128
        // picture must be the plain fill colour.
        QCOMPARE(QImage(*path).pixelColor(64, 64), QColor(Qt::green));
    }

    void at_most_eight_page_candidates_are_tried() {
        LocalHttpServer server;
        QByteArray html;
        for (int index = 1; index <= 10; ++index)
            html += "<link rel=icon href=/c" + QByteArray::number(index) + ".png>";
        server.route(u"/"_s, page(html));
        // The only picture is behind the ninth of ten links, one past the limit, so an empty
        // result already shows that the search stopped in time.
        server.route(u"/c9.png"_s, picture(png_bytes(Qt::red)));
        server.start_serving();
        QVERIFY(!icons::download_favicon(server.base_url()).has_value());
        // Skips the fixed paths and the one request for the home page, leaving the candidates
        // /c1.png to /c8.png.
        const QStringList tried = server.requests().mid(icons::WEB_FAVICON_PATHS.size() + 1);
        QCOMPARE(tried.size(), 8);
        QCOMPARE(tried.last(), u"/c8.png"_s);
    }

    void the_whole_search_has_one_deadline() {
        LocalHttpServer server;
        for (const QString& path : icons::WEB_FAVICON_PATHS)
            server.route(path, {200, "image/png", {}, {}, true});
        server.start_serving();
        icons::FaviconSearchLimits limits;
        // Each request waits up to 150 ms and the whole search up to 400 ms, so about three silent
        // requests fit: two full waits end at 300 ms and the third is cut short at 400.
        limits.request_timeout_ms = 150;
        limits.search_deadline_ms = 400;
        QVERIFY(!icons::download_favicon(server.base_url(), limits).has_value());
        // Without the deadline every fixed path and the home page would have been asked.
        QVERIFY2(server.requests().size() < icons::WEB_FAVICON_PATHS.size(),
                 qPrintable(server.requests().join(u',')));
        // The deadline covers the home page stage as well, so it must not be started once the time
        // is used up.
        QVERIFY(!server.requests().contains(u"/"_s));
    }

    void addresses_without_a_site_give_nothing_data() {
        QTest::addColumn<QString>("address");
        // The addresses lack, in turn, everything, a scheme and host, and a web scheme; the last
        // has a host but is not http or https.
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
        // Favicons go to the automatic path of the button, which is a different function from the
        // one for custom icons.
        QCOMPARE(path, std::optional(icons::generated_automatic_icon_path_for_button(9)));
        const QImage stored(*path);
        QCOMPARE(stored.size(), QSize(128, 128));
        QCOMPARE(stored.pixelColor(64, 64), QColor(Qt::red));

        QVERIFY(!icons::favicon_icon_path_from_data(QByteArray("<html>"), 10).has_value());
        // std::nullopt is what a search without a result returns, so its outcome can be passed on
        // without a check in between.
        QVERIFY(!icons::favicon_icon_path_from_data(std::nullopt, 10).has_value());
        // Neither refused call may leave a file for button 10.
        QVERIFY(!QFile::exists(icons::generated_automatic_icon_path_for_button(10)));
    }
};

// Supplies main() with an application object, whose event loop support Qt's network classes rely
// on.
QTEST_MAIN(TestFavicons)
#include "test_favicons.moc"
