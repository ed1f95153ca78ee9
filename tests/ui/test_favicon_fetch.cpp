// The background favicon fetch: a local HTTP server on 127.0.0.1 plays the web site.

#include "config_test_support.h"

#include "icons/custom_icons.h"
#include "icons/generated_assets.h"
#include "icons/local_http_server.h"
#include "icons/official_icons.h"
#include "model/action_types.h"
#include "model/icon_templates.h"
#include "store/button_configuration.h"
#include "ui/config/favicon_fetch.h"
#include "ui/config/studio_button_pictures.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>

using namespace nuvero;
using namespace nuvero::ui;
using namespace nuvero::testing;
using namespace Qt::StringLiterals;

namespace {

// Encodes a plain 24 by 24 picture as PNG in memory. One flat colour lets a test recognise the
// picture by a single pixel, even after it has been resized.
QByteArray png_bytes(QColor colour) {
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

// Most tests point a button at a LocalHttpServer, start a fetch and let QTRY_COMPARE run the event
// loop until the download has been handled. A stored result shows in three places: the counter
// saved_, raised by the callback, the button's icon in the store, and the picture file that icon
// names. The last two tests skip the network and hand bytes straight to apply_favicon_result.
class TestFaviconFetch : public QObject {
    Q_OBJECT

private:
    ui::testing::ConfigStore store_;
    StudioButtonPictures pictures_;
    int saved_ = 0;

    // The callback holds this, not a copy of the counter, so a late call still lands in the member
    // that the test compares.
    std::function<void()> count_saved() {
        return [this] { ++saved_; };
    }

    // Dereferences the lookup unchecked, so the button id must exist in the store.
    std::optional<QString> icon_of(qint64 button_id) const { return store::get_button(button_id)->icon; }

private Q_SLOTS:
    void init() {
        store_.renew();
        saved_ = 0;
        // Clears the check that one test installs; its lambda refers to that test's local list and
        // must not be called afterwards.
        set_built_in_site_icon_check({});
    }

    // Waits for running fetches to end, so none of them can deliver into the store or counter of
    // the next test.
    void cleanup() { QTRY_COMPARE(active_favicon_fetch_count(), 0); }

    void a_fetched_icon_becomes_the_buttons_icon() {
        LocalHttpServer server;
        server.route(u"/favicon.ico"_s, {200, "image/x-icon", png_bytes(Qt::red), {}, false});
        server.start_serving();
        const qint64 id = store_.button_id();
        const QString address = server.base_url() + u"/page"_s;
        // The address must be on the button first: a result is accepted only while the button
        // still holds the address it was fetched for.
        store::configure_button_open_url(pictures_, id, address);

        schedule_favicon_fetch(id, address, count_saved());
        QVERIFY(is_favicon_fetch_running(id, address));
        QTRY_COMPARE(saved_, 1);
        QCOMPARE(icon_of(id), std::optional(icons::generated_automatic_icon_path_for_button(id)));
        // Pixel 64,64 lies outside the 24 by 24 source, so the stored picture must have been
        // enlarged for this to read red.
        QCOMPARE(QImage(*icon_of(id)).pixelColor(64, 64), QColor(Qt::red));
    }

    void the_same_fetch_runs_once() {
        LocalHttpServer server;
        server.route(u"/apple-touch-icon.png"_s, {200, "image/png", png_bytes(Qt::blue), {}, false});
        server.start_serving();
        const qint64 id = store_.button_id();
        store::configure_button_open_url(pictures_, id, server.base_url());

        schedule_favicon_fetch(id, server.base_url(), count_saved());
        // Same button and same address as the call before, so no second fetch starts. Its callback
        // does not count either: saved_ ends at 2 after three calls.
        schedule_favicon_fetch(id, server.base_url(), count_saved());
        QCOMPARE(active_favicon_fetch_count(), 1);
        // Another button with the same address is a fetch of its own.
        const qint64 other = store_.button_id(2);
        store::configure_button_open_url(pictures_, other, server.base_url());
        schedule_favicon_fetch(other, server.base_url(), count_saved());
        QCOMPARE(active_favicon_fetch_count(), 2);

        QTRY_COMPARE(active_favicon_fetch_count(), 0);
        QCOMPARE(saved_, 2);
        QCOMPARE(server.requests().count(u"/apple-touch-icon.png"_s), 2);
    }

    void a_button_changed_meanwhile_keeps_its_new_configuration() {
        LocalHttpServer server;
        server.route(u"/favicon.ico"_s, {200, "image/png", png_bytes(Qt::green), {}, false});
        server.start_serving();
        const qint64 id = store_.button_id();
        store::configure_button_open_url(pictures_, id, server.base_url());
        schedule_favicon_fetch(id, server.base_url(), count_saved());
        // The result can only arrive through the event loop, so this change comes first.
        store::configure_button_insert_text(pictures_, id, u"olá"_s);
        const auto icon_after_change = icon_of(id);

        QTRY_COMPARE(active_favicon_fetch_count(), 0);
        QCOMPARE(saved_, 0);
        QCOMPARE(icon_of(id), icon_after_change);
        // The automatic picture is still the text drawing, not the downloaded icon.
        QFile automatic(icons::generated_automatic_icon_path_for_button(id));
        // The automatic path depends on the button id alone, so an equal path would not reveal
        // overwritten contents; the bytes have to be compared.
        QVERIFY(automatic.open(QIODevice::ReadOnly));
        QCOMPARE(automatic.readAll(), icons::official_icon_png(model::icon_ids::ICON_TEXT));
    }

    void a_site_without_favicon_leaves_the_icon() {
        LocalHttpServer server;
        server.route(u"/"_s, {200, "text/html", "<html><head><title>x</title></head></html>", {}, false});
        server.start_serving();
        const qint64 id = store_.button_id();
        store::configure_button_open_url(pictures_, id, server.base_url());
        const auto icon_before = icon_of(id);
        schedule_favicon_fetch(id, server.base_url(), count_saved());
        QTRY_COMPARE(active_favicon_fetch_count(), 0);
        QCOMPARE(saved_, 0);
        QCOMPARE(icon_of(id), icon_before);
        // Proves that the page was really asked for, so the unchanged icon comes from a finished
        // search and not from a fetch that never ran.
        QVERIFY(server.requests().contains(u"/"_s));
    }

    void the_users_own_picture_is_not_replaced() {
        LocalHttpServer server;
        server.route(u"/favicon.ico"_s, {200, "image/png", png_bytes(Qt::green), {}, false});
        server.start_serving();
        const qint64 id = store_.button_id();
        store::configure_button_open_url(pictures_, id, server.base_url());
        QImage own(10, 10, QImage::Format_ARGB32);
        own.fill(Qt::yellow);
        const QString own_path = store_.path() + u"/own.png"_s;
        QVERIFY(own.save(own_path));
        const QString custom = icons::save_custom_button_icon(own_path, id);
        store::update_button_icon(id, custom);

        // The address still matches here; what holds the result back is the custom icon stored on
        // the button.
        schedule_favicon_fetch(id, server.base_url(), count_saved());
        QTRY_COMPARE(active_favicon_fetch_count(), 0);
        QCOMPARE(saved_, 0);
        QCOMPARE(icon_of(id), std::optional(custom));
    }

    void a_built_in_site_picture_needs_no_download() {
        LocalHttpServer server;
        server.start_serving();
        QStringList asked;
        set_built_in_site_icon_check([&](const QString& address) {
            asked.append(address);
            return true;
        });
        schedule_favicon_fetch(store_.button_id(), u"127.0.0.1:%1"_s.arg(server.port()), count_saved());
        QCOMPARE(active_favicon_fetch_count(), 0);
        QCOMPARE(asked, QStringList{u"https://127.0.0.1:%1"_s.arg(server.port())});
        QVERIFY(server.requests().isEmpty());
    }

    void addresses_that_are_no_web_address_start_nothing() {
        schedule_favicon_fetch(store_.button_id(), u"   "_s, count_saved());
        QCOMPARE(active_favicon_fetch_count(), 0);
    }

    void applying_directly() {
        const qint64 id = store_.button_id();
        store::configure_button_open_url(pictures_, id, u"https://site.test"_s);
        const QByteArray picture = png_bytes(Qt::cyan);
        // Four refusals, each with one thing wrong: another address, no download, bytes that are
        // no picture, and a button that was not given this address. None may raise saved_.
        QVERIFY(!apply_favicon_result(id, u"https://other.test"_s, picture, count_saved()));
        QVERIFY(!apply_favicon_result(id, u"https://site.test"_s, std::nullopt, count_saved()));
        QVERIFY(
            !apply_favicon_result(id, u"https://site.test"_s, QByteArray("not a picture"), count_saved()));
        QVERIFY(!apply_favicon_result(store_.button_id(2), u"https://site.test"_s, picture, count_saved()));
        QCOMPARE(saved_, 0);
        QVERIFY(apply_favicon_result(id, u"https://site.test"_s, picture, count_saved()));
        QCOMPARE(saved_, 1);
        QCOMPARE(icon_of(id), std::optional(icons::generated_automatic_icon_path_for_button(id)));
    }

    void a_failing_callback_is_contained() {
        const qint64 id = store_.button_id();
        store::configure_button_open_url(pictures_, id, u"https://site.test"_s);
        // The callback's exception must not escape the call; it turns the result into false, even
        // though the picture itself was valid.
        const bool stored = apply_favicon_result(id, u"https://site.test"_s, png_bytes(Qt::cyan),
                                                 [] { throw std::runtime_error("refresh failed"); });
        QVERIFY(!stored);
    }
};

QTEST_MAIN(TestFaviconFetch)
#include "test_favicon_fetch.moc"
