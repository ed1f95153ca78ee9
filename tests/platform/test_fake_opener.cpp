// The recording opener used by other tests keeps every request in order and follows its script.

#include "platform/fake/fake_opener.h"

#include <QtTest>

#include <stdexcept>

using namespace Qt::StringLiterals;
using nuvero::platform::FakeOpener;

// Drives a FakeOpener through its URL, file and folder calls and reads back what it answered and
// recorded. With no script the calls succeed; scripted outcomes are used up in order, one per
// call, whichever kind of target is opened, and success resumes once the script runs out.
class TestFakeOpener : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void records_requests_in_order() {
        FakeOpener opener;
        QVERIFY(opener.open_url(QUrl(u"https://example.com/a b"_s)).opened);
        QVERIFY(opener.open_file(u"/tmp/a.txt"_s).opened);
        QVERIFY(opener.open_folder(u"/tmp"_s).opened);
        // The URL is recorded in encoded form, so the space in "a b" comes back as %20, while the
        // file and folder paths come back as given.
        const QList<FakeOpener::Call> expected{{FakeOpener::Target::Url, u"https://example.com/a%20b"_s},
                                               {FakeOpener::Target::File, u"/tmp/a.txt"_s},
                                               {FakeOpener::Target::Folder, u"/tmp"_s}};
        QCOMPARE(opener.calls(), expected);
    }

    void follows_its_script_then_opens() {
        FakeOpener opener;
        opener.script(FakeOpener::Behaviour::Refuse, u"sem programa"_s);
        opener.script(FakeOpener::Behaviour::Throw, u"boom"_s);
        const auto refused = opener.open_file(u"/a"_s);
        QVERIFY(!refused.opened);
        QCOMPARE(refused.error, u"sem programa"_s);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, opener.open_folder(u"/b"_s));
        QVERIFY(opener.open_url(QUrl(u"https://c.example"_s)).opened);
        // The refused and the throwing call are recorded too.
        QCOMPARE(opener.calls().size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestFakeOpener)
#include "test_fake_opener.moc"
