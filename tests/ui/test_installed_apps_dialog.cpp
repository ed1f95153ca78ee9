// The installed apps window driven offscreen: loading on a worker, search, background icons, keyboard
// use, accessible names, and the caches kept between openings.

#include "platform/linux/desktop_app_catalog.h"
#include "programs/xdg_tree.h"
#include "ui/config/installed_apps_dialog.h"
#include "ui/config_test_support.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <condition_variable>
#include <mutex>

using namespace Qt::StringLiterals;
using nuvero::programs::InstalledApp;
using nuvero::ui::InstalledAppsDialog;

namespace {

// The id has the form family!app. The part before the first '!' becomes the family name, so
// "org.calc!org.calc" gives "org.calc", and an id without '!' is used whole. The id also serves as
// icon source, which lets the extractor in make_dialog() tell the apps apart.
InstalledApp app_named(const QString& name, const QString& id) {
    InstalledApp app;
    app.display_name = name;
    app.target_kind = u"packaged_app"_s;
    app.app_user_model_id = id;
    app.package_family_name = id.section(u'!', 0, 0);
    app.source = u"packaged"_s;
    app.icon_source = id;
    return app;
}

// Holds a loader until the test opens it.
struct Gate {
    // Guards `open`. It serves for one use, since nothing sets `open` back to false.
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    // Set by the loader once it is past the gate. It is atomic because the test thread polls it
    // without taking the mutex.
    std::atomic_bool returned{false};
    void release() {
        const std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex);
        // The predicate covers both orders: if release() came first, the wait ends at once, and a
        // spurious wakeup goes back to waiting.
        changed.wait(lock, [this] { return open; });
    }
};

}  // namespace

class TestInstalledAppsDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        store_.renew();
        // The caches outlive a dialog, so a list kept by an earlier test would leave `loads_` at 0
        // and break the counts below.
        InstalledAppsDialog::reset_caches_for_tests();
        apps_ = {app_named(u"Calculadora"_s, u"org.calc!org.calc"_s),
                 app_named(u"Visual Studio Code"_s, u"com.code!com.code"_s),
                 app_named(u"Sem Figura"_s, u"org.none!org.none"_s)};
        loads_ = 0;
        const std::lock_guard lock(extracted_mutex_);
        extracted_.clear();
    }

    void search_icons_and_keyboard() {
        auto dialog = make_dialog();
        dialog->show();
        auto* list = dialog->findChild<QListWidget*>(u"installedAppsList"_s);
        auto* search = dialog->findChild<QLineEdit*>(u"installedAppsSearch"_s);
        auto* select = dialog->findChild<QPushButton*>(u"installedAppsSelect"_s);
        auto* status = dialog->findChild<QLabel*>(u"installedAppsStatus"_s);
        QTRY_COMPARE(list->count(), 3);
        QCOMPARE(status->text(), u"3 aplicativos exibidos."_s);
        QCOMPARE(loads_.load(), 1);
        QVERIFY(!select->isEnabled());
        // Pictures arrive from the worker for the apps that have one.
        QTRY_VERIFY(!list->item(0)->icon().isNull() && !list->item(1)->icon().isNull());
        // The extractor returns nothing for ids that start with "org.none", so this row stays
        // without a picture.
        QVERIFY(list->item(2)->icon().isNull());
        // The extractor records the id before it decides, so the app without a picture counts too.
        QCOMPARE(extracted_ids().size(), 3);

        // Accessible names on every control.
        QCOMPARE(QAccessible::queryAccessibleInterface(search)->text(QAccessible::Name),
                 u"Buscar aplicativo"_s);
        QCOMPARE(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Name),
                 u"Aplicativo instalado"_s);
        QCOMPARE(QAccessible::queryAccessibleInterface(select)->text(QAccessible::Name), u"Selecionar"_s);
        QCOMPARE(search->placeholderText(), u"Buscar aplicativo"_s);

        search->setFocus();
        // Upper case against "Visual Studio Code" shows that the search ignores case and matches
        // inside the name.
        QTest::keyClicks(search, u"CODE"_s);
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), u"Visual Studio Code"_s);
        QCOMPARE(status->text(), u"1 aplicativos exibidos."_s);
        // The search alone enables the button; no row was clicked.
        QVERIFY(select->isEnabled());
        // Typed keys are added to the text already there, so without clearing the search would be
        // "CODEzzz".
        search->clear();
        QTest::keyClicks(search, u"zzz"_s);
        QCOMPARE(list->count(), 0);
        QCOMPARE(status->text(), u"Nenhum aplicativo corresponde à busca."_s);
        QVERIFY(!select->isEnabled());

        // Search, go down into the list, pick with Enter.
        search->clear();
        QTest::keyClicks(search, u"calc"_s);
        QTest::keyClick(search, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), list);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->selected_app(), std::optional(apps_.at(0)));
    }

    void later_openings_use_the_kept_list_and_pictures() {
        {
            auto first = make_dialog();
            first->show();
            auto* list = first->findChild<QListWidget*>(u"installedAppsList"_s);
            // The count is checked first because item(1) is null while the list is still empty.
            QTRY_VERIFY(list->count() == 3 && !list->item(1)->icon().isNull());
            // Waits until all three apps were tried, including the one without a picture, so that
            // the count of 4 further down can only come from the second dialog.
            QTRY_COMPARE(extracted_ids().size(), 3);
            first->reject();
        }
        // One picture was removed since: only that one is made again; the app without one is not retried.
        const QString removed = picture_for(u"com.code!com.code"_s);
        // The extractor saved its file under this same path, so removing it leaves the kept list
        // pointing at a missing picture.
        QVERIFY(QFile::remove(removed));
        auto second = make_dialog();
        second->show();
        auto* list = second->findChild<QListWidget*>(u"installedAppsList"_s);
        QCOMPARE(list->count(), 3);  // at once, without a new load
        QCOMPARE(loads_.load(), 1);
        QVERIFY(!list->item(0)->icon().isNull());
        QTRY_VERIFY(!list->item(1)->icon().isNull());
        // Three extractions from the first opening plus one for the removed picture.
        QTRY_COMPARE(extracted_ids().size(), 4);
        QCOMPARE(extracted_ids().last(), u"catalog_"_s + nuvero::ui::installed_app_icon_key(apps_.at(1)));
        QVERIFY(QFileInfo::exists(removed));
    }

    void cancel_while_loading_shows_and_keeps_nothing() {
        auto gate = std::make_shared<Gate>();
        // Built by hand because this loader has to block. The gate is captured by value, so it
        // stays alive for as long as the loader holds it.
        auto dialog = std::make_unique<InstalledAppsDialog>(nullptr, [this, gate] {
            ++loads_;
            gate->wait();
            gate->returned = true;
            return apps_;
        });
        dialog->show();
        auto* status = dialog->findChild<QLabel*>(u"installedAppsStatus"_s);
        QCOMPARE(status->text(), u"Consultando aplicativos instalados..."_s);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"installedAppsCancel"_s), Qt::LeftButton);
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        // Opened only after the dialog was rejected, so the loader finishes for a window that is
        // already closed.
        gate->release();
        QTRY_VERIFY(gate->returned);
        // Runs the events already queued, so that a late result among them would show up in the
        // checks below.
        QCoreApplication::processEvents();
        QCOMPARE(dialog->findChild<QListWidget*>(u"installedAppsList"_s)->count(), 0);
        QCOMPARE(status->text(), u"Consultando aplicativos instalados..."_s);
        // Nothing was kept: the next opening loads again.
        auto next = make_dialog();
        next->show();
        QTRY_COMPARE(next->findChild<QListWidget*>(u"installedAppsList"_s)->count(), 3);
        // One load from the cancelled dialog and one from this one.
        QCOMPARE(loads_.load(), 2);
    }

    void real_catalogue_and_pictures_from_desktop_entries() {
        XdgTree tree;
        QVERIFY(tree.valid());
        XdgTree::png_icon(tree.system + u"/icons/hicolor/128x128/apps/org.exemplo.Notas.png"_s, 128,
                          Qt::blue);
        XdgTree::entry(
            tree.flatpak, u"org.exemplo.Notas.desktop"_s,
            "Name=Notes\nName[pt_BR]=Notas\nExec=true\nIcon=org.exemplo.Notas\nX-Flatpak=org.exemplo.Notas");
        XdgTree::entry(tree.system, u"sem-icone.desktop"_s, "Name=Sem ícone\nExec=true\nIcon=nao-existe");
        // Must be set before the dialog is built, as this one is given no loader of its own.
        nuvero::programs::set_installed_apps_source(std::make_shared<nuvero::platform::DesktopAppCatalog>());
        InstalledAppsDialog dialog;
        dialog.show();
        auto* list = dialog.findChild<QListWidget*>(u"installedAppsList"_s);
        QTRY_COMPARE(list->count(), 2);
        // The name comes from Name[pt_BR], not from the plain "Notes".
        QCOMPARE(list->item(0)->text(), u"Notas"_s);
        QTRY_VERIFY(!list->item(0)->icon().isNull());
        const QImage picture = list->item(0)->icon().pixmap(128, 128).toImage();
        QCOMPARE(picture.pixelColor(64, 64), QColor(Qt::blue));
        // Its entry names an icon that the tree does not contain.
        QVERIFY(list->item(1)->icon().isNull());
        list->setCurrentRow(0);
        QTest::mouseClick(dialog.findChild<QPushButton*>(u"installedAppsSelect"_s), Qt::LeftButton);
        QCOMPARE(dialog.selected_app()->app_user_model_id, u"org.exemplo.Notas!org.exemplo.Notas"_s);
        QCOMPARE(dialog.selected_app()->action_target().target_kind, u"packaged_app"_s);
    }

    void icon_keys_never_collide_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // Turning all punctuation into '_' would make both of these "a_b_c".
        QTest::newRow("punctuation") << u"a.b!c"_s << u"a_b!c"_s;
        // Both ids have 101 characters and differ only in the last, so a key simply cut at 80
        // would be the same for both.
        QTest::newRow("long common start") << QString(100, u'x') + u"1"_s << QString(100, u'x') + u"2"_s;
    }

    void icon_keys_never_collide() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        const QString one = nuvero::ui::installed_app_icon_key(app_named(u"A"_s, first));
        const QString two = nuvero::ui::installed_app_icon_key(app_named(u"A"_s, second));
        QVERIFY(one != two);
        QVERIFY(one.size() <= 80);
        for (const QChar c : one) QVERIFY(c.isLetterOrNumber() || c == u'_');
    }

private:
    // Both callbacks capture `this`, so the dialog must not outlive the test object.
    std::unique_ptr<InstalledAppsDialog> make_dialog() {
        return std::make_unique<InstalledAppsDialog>(
            nullptr,
            [this] {
                ++loads_;
                return apps_;
            },
            [this](const QVariant& source, const QString& button_id) -> std::optional<QString> {
                {
                    // Held only for the append, not while the picture is drawn and saved.
                    const std::lock_guard lock(extracted_mutex_);
                    extracted_.append(button_id);
                }
                if (source.toString().startsWith(u"org.none"_s)) return std::nullopt;
                QImage image(16, 16, QImage::Format_ARGB32);
                image.fill(Qt::red);
                const QString path = picture_for(source.toString());
                // A failed save counts as having no picture.
                return image.save(path) ? std::optional(path) : std::nullopt;
            });
    }

    QString picture_for(const QString& id) const {
        // replace() changes the string in place, hence the copy. "com.code!com.code" becomes
        // "com.code_com.code.png" in the store's folder.
        return store_.path() + u"/"_s + QString(id).replace(u'!', u'_') + u".png"_s;
    }

    QStringList extracted_ids() {
        // Returns a copy made under the lock, so a test can compare it while the worker is still
        // appending.
        const std::lock_guard lock(extracted_mutex_);
        return extracted_;
    }

    nuvero::ui::testing::ConfigStore store_;
    QList<InstalledApp> apps_;
    // Atomic because the loader increments it on a worker while the test reads it.
    std::atomic_int loads_{0};
    std::mutex extracted_mutex_;
    QStringList extracted_;
};

QTEST_MAIN(TestInstalledAppsDialog)
#include "test_installed_apps_dialog.moc"
