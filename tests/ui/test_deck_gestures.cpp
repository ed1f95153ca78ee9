// What gestures on deck tiles do to the store and the phones: clicks on configured and empty buttons,
// the button menu, and files, folders, programs and web addresses dropped from outside, driven through
// the real tiles on the offscreen platform.

#include "deck_test_support.h"

#include "model/validation_error.h"
#include "store/button_pictures.h"
#include "ui/deck/deck_button.h"
#include "ui/deck/deck_drop.h"
#include "ui/deck/deck_gestures.h"
#include "ui/deck/deck_grid.h"
#include "ui/i18n/language.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrl>
#include <QVBoxLayout>

#include <stdexcept>

using namespace nuvero;
using namespace nuvero::ui;
using namespace nuvero::ui::testing;
using namespace Qt::StringLiterals;

namespace {

// Pictures whose official images fail, to reach the store's error path.
class FailingPictures final : public store::ButtonPictures {
public:
    // The store asks for this image while it configures a dropped item, so the throw makes an
    // otherwise valid drop fail partway. The other overrides return neutral answers, which leaves
    // this call as the one source of failure.
    std::optional<QString> official_image_for_action(const model::Action&, qint64, bool) const override {
        throw std::runtime_error("renderer failed");
    }
    std::optional<QString> extract_program_image(const model::ProgramTarget&, qint64) const override {
        return std::nullopt;
    }
    bool is_automatic_button_image(const QString&, qint64) const override { return false; }
    bool is_packaged_app_installed(const QString&) const override { return false; }
    std::optional<model::ProgramTarget> packaged_app_for_path(const QString&) const override {
        return std::nullopt;
    }
    // Treats the path as a plain program and looks for no packaged application, in line with the
    // two packaged-app overrides above that find none.
    model::ProgramTarget program_target_for_path(const QString& path) const override {
        return model::build_win32_target(path);
    }
    std::optional<QString> extract_icon_from_source(const QVariant&, qint64, const QString&) const override {
        return std::nullopt;
    }
};

// Wires DeckGestures to hooks that record instead of act, and puts its grid in a shown window. The
// hooks capture `this`, so a fixture has to stay where it was built. Members are destroyed in
// reverse order: `gestures` goes first, and `window`, which owns the grid through Qt parenting,
// goes last.
struct GesturesFixture {
    QWidget window;
    std::shared_ptr<ScriptedDeckQuestions> questions = std::make_shared<ScriptedDeckQuestions>();
    QList<qint64> runs;
    QList<qint64> configures;
    int broadcasts = 0;
    QList<QPair<qint64, QString>> favicon_requests;
    // Completion callback of the latest favicon request. It is kept rather than called, so a test
    // decides when the fetch "finishes" and can check the state before and after.
    std::function<void()> favicon_done;
    QStringList lines;
    std::unique_ptr<DeckGestures> gestures;
    DeckGrid* grid = nullptr;

    // Needs a store to exist already, because the panel is looked up and loaded here. Without
    // `pictures` the neutral NoButtonPictures is used; a test passes its own to steer the image
    // step.
    explicit GesturesFixture(std::shared_ptr<const store::ButtonPictures> pictures = nullptr) {
        DeckGesturesHooks hooks;
        hooks.run_button = [this](const model::Button& button, const QList<model::Action>&) {
            runs << button.id;
        };
        hooks.configure_button = [this](const model::Button& button) { configures << button.id; };
        hooks.broadcast = [this] { ++broadcasts; };
        hooks.schedule_favicon_fetch = [this](qint64 id, const QString& url, std::function<void()> done) {
            favicon_requests << qMakePair(id, url);
            favicon_done = std::move(done);
        };
        hooks.images = std::make_shared<NoButtonImages>();
        hooks.pictures = pictures ? std::move(pictures) : std::make_shared<NoButtonPictures>();
        hooks.questions = questions;
        hooks.log = [this](const QString& line) { lines << line; };
        // The hooks are moved away here, so every one of them has to be set before this point.
        gestures = std::make_unique<DeckGestures>(std::move(hooks));
        grid = gestures->create_grid(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        grid->load_tab(first_panel_id());
        window.resize(1100, 760);
        window.show();
    }
    // Looks the tile up on each call. A reload may rebuild the tiles, so tests ask again by index
    // or id instead of holding the pointer across one.
    DeckButton* tile(int index) const { return grid->deck_buttons().at(index); }
    qint64 id(int index) const { return grid->current_buttons().at(index).id; }
    void click(int index) const {
        // As in real Qt events, the press lists the left button among the held buttons and the
        // release no longer does. The reaction is queued, so callers wait with QTRY_COMPARE or
        // settle() before they judge the result.
        send_mouse(tile(index), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(30, 30));
        send_mouse(tile(index), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(30, 30));
    }
    // Right-clicks a tile and waits for its menu.
    QMenu* right_click(int index) const {
        send_mouse(tile(index), QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(30, 30));
        send_mouse(tile(index), QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(30, 30));
        QMenu* menu = nullptr;
        // The menu opens from a queued handler, so the grid is polled for a child with this object
        // name. A menu left from an earlier right-click would match at once, so it has to be gone
        // before the next call. The result is null when the wait runs out.
        if (!QTest::qWaitFor(
                [&] { return (menu = grid->findChild<QMenu*>(u"DeckButtonMenu"_s)) != nullptr; })) {
            return nullptr;
        }
        return menu;
    }
    // Drops `urls` on a tile; returns whether the tile took them.
    bool drop_urls(int index, const QList<QUrl>& urls) const {
        // The mime data lives on the stack and is gone when this returns, so whatever handles the
        // drop later has to work from its own copy.
        QMimeData data;
        data.setUrls(urls);
        const QPoint centre = tile(index)->rect().center();
        // A widget that refuses the enter event gets no drop from Qt either, so the sequence ends
        // here and false means the tile did not want the data.
        if (!send_drag_enter(tile(index), centre, &data)) return false;
        return send_drop(tile(index), centre, &data);
    }
};

// Uses object names because they stay the same in each interface language, while the visible texts
// change.
QStringList action_names(const QMenu* menu) {
    QStringList names;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) names << action->objectName();
    }
    return names;
}

// Gives nothing both for a button without actions and for one with several, so a test that finds a
// value has also shown that exactly one action is stored.
std::optional<model::Action> only_action(qint64 button_id) {
    const QList<model::Action> actions = store::get_actions_for_button(button_id);
    if (actions.size() != 1) return std::nullopt;
    return actions.first();
}

// Runs queued gesture handlers without waiting for anything in particular.
void settle() {
    // More than one turn, so that a handler which queues a further step gets that step run too.
    // Meant for tests that expect nothing to happen and so have no condition to wait for.
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
}

}  // namespace

// The fixtures are locals of the test functions, so their windows and grids are gone before
// cleanup() drops the store that they read from.
class TestDeckGestures : public QObject {
    Q_OBJECT
    std::unique_ptr<FreshStudioStore> store_;

private Q_SLOTS:
    // Qt Test calls this before each test function and again for each data row, so no row sees
    // buttons configured by another.
    void init() { store_ = std::make_unique<FreshStudioStore>(); }
    void cleanup() {
        store_.reset();
        // Menus owned by a grid go away with its fixture. This closes any other popup still open,
        // so that it cannot take the mouse input of the next test.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMenu*>(widget) != nullptr) widget->close();
        }
    }

    void click_on_an_empty_tile_opens_its_configuration() {
        GesturesFixture fixture;
        fixture.click(0);
        // Waiting for the expected call first gives the two checks below their meaning: by then
        // the click has been handled, so empty lists are a result and not just a matter of timing.
        QTRY_COMPARE(fixture.configures, QList<qint64>{fixture.id(0)});
        QCOMPARE(fixture.runs, QList<qint64>{});
        QCOMPARE(fixture.broadcasts, 0);
    }

    void click_on_a_configured_tile_runs_it() {
        // The id is read before the grid exists. A fresh panel already stores six slots, so
        // indices 0 to 5 can be used at this point; the higher ones appear once a grid has loaded
        // the panel.
        const qint64 id = button_ids(first_panel_id()).at(1);
        configure_text_button(id, u"Olá"_s);
        GesturesFixture fixture;
        fixture.click(1);
        QTRY_COMPARE(fixture.runs, QList<qint64>{id});
        QCOMPARE(fixture.configures, QList<qint64>{});
        QCOMPARE(fixture.broadcasts, 0);
    }

    void a_name_without_a_valid_action_counts_as_empty() {
        const qint64 id = button_ids(first_panel_id()).at(0);
        // Sets a name and no action. What decides between running and configuring is the stored
        // action, so the click must open the configuration and the menu must offer Configure
        // instead of Edit and Clear.
        store::update_button_name(id, u"Só nome"_s);
        GesturesFixture fixture;
        fixture.click(0);
        QTRY_COMPARE(fixture.configures, QList<qint64>{id});
        QMenu* menu = fixture.right_click(0);
        QCOMPARE(action_names(menu), QStringList{u"DeckButtonMenuConfigure"_s});
        QCOMPARE(fixture.runs, QList<qint64>{});
    }

    void a_click_reads_the_button_again() {
        GesturesFixture fixture;
        // Configured after the grid was loaded: the click still runs it.
        configure_text_button(fixture.id(2), u"Depois"_s);
        // The grid still holds the record from its load, in which this button was empty. Going by
        // that record would open the configuration, so a run shows that the handler asked the
        // store.
        fixture.click(2);
        QTRY_COMPARE(fixture.runs, QList<qint64>{fixture.id(2)});
    }

    void organize_mode_ignores_clicks_menus_and_drops() {
        configure_text_button(button_ids(first_panel_id()).at(0), u"Olá"_s);
        GesturesFixture fixture;
        // Checked before the switch, so that the refusal below is known to come from organize mode
        // and not from a tile that takes no drops anyway.
        QVERIFY(fixture.tile(1)->acceptDrops());
        fixture.grid->set_organize_mode(true);
        QVERIFY(!fixture.tile(1)->acceptDrops());
        fixture.click(0);
        fixture.click(1);
        // right_click() would sit out its whole wait for a menu that must not come, so the release
        // is sent directly.
        send_mouse(fixture.tile(0), QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton,
                   QPoint(30, 30));
        // The tile refuses at the enter event, so the drop handler is not reached this way. That
        // is why it is also called directly further down.
        QVERIFY(!fixture.drop_urls(1, {QUrl::fromLocalFile(store_->path())}));
        // Without this the lists below could be empty merely because the queued handlers had not
        // run yet.
        settle();
        QCOMPARE(fixture.runs, QList<qint64>{});
        QCOMPARE(fixture.configures, QList<qint64>{});
        QVERIFY(fixture.grid->findChild<QMenu*>(u"DeckButtonMenu"_s) == nullptr);
        // Called directly, the handlers do nothing either.
        fixture.gestures->handle_button_click(fixture.grid->current_buttons().at(0));
        QVERIFY(fixture.gestures->open_button_context_menu(fixture.grid->current_buttons().at(0), QPoint()) ==
                nullptr);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(store_->path())});
        fixture.gestures->handle_external_button_drop(fixture.grid->current_buttons().at(1), data);
        QCOMPARE(fixture.runs, QList<qint64>{});
        QVERIFY(store::get_actions_for_button(fixture.id(1)).isEmpty());
        QCOMPARE(fixture.broadcasts, 0);
    }

    // Crosses configured and empty with both languages. The object names depend on the
    // configuration alone, the texts on both.
    void button_menu_entries_follow_the_configuration_data() {
        QTest::addColumn<bool>("configured");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("configured pt-BR")
            << true << u"pt-BR"_s << QStringList{u"DeckButtonMenuEdit"_s, u"DeckButtonMenuClear"_s}
            << QStringList{u"Editar botão"_s, u"Limpar botão"_s};
        QTest::newRow("configured en")
            << true << u"en"_s << QStringList{u"DeckButtonMenuEdit"_s, u"DeckButtonMenuClear"_s}
            << QStringList{u"Edit button"_s, u"Clear button"_s};
        QTest::newRow("empty pt-BR") << false << u"pt-BR"_s << QStringList{u"DeckButtonMenuConfigure"_s}
                                     << QStringList{u"Configurar botão"_s};
        QTest::newRow("empty en") << false << u"en"_s << QStringList{u"DeckButtonMenuConfigure"_s}
                                  << QStringList{u"Configure button"_s};
    }

    void button_menu_entries_follow_the_configuration() {
        QFETCH(bool, configured);
        QFETCH(QString, language);
        QFETCH(QStringList, names);
        QFETCH(QStringList, texts);
        // Chosen before the fixture is built, so the grid and its menu are created in the language
        // under test.
        set_language_preference(language);
        if (configured) configure_text_button(button_ids(first_panel_id()).at(3), u"Texto"_s);
        GesturesFixture fixture;
        QMenu* menu = fixture.right_click(3);
        QCOMPARE(action_names(menu), names);
        QStringList shown;
        // Unlike action_names(), this keeps separators, so one slipped into the menu would show up
        // as an extra entry and fail the comparison.
        for (const QAction* action : menu->actions()) shown << action->text();
        QCOMPARE(shown, texts);
    }

    void edit_and_configure_open_the_configuration() {
        const qint64 configured = button_ids(first_panel_id()).at(0);
        configure_text_button(configured, u"Texto"_s);
        GesturesFixture fixture;
        // trigger() calls the connected slots directly, so the result can be compared at once,
        // without waiting.
        fixture.right_click(0)->findChild<QAction*>(u"DeckButtonMenuEdit"_s)->trigger();
        QCOMPARE(fixture.configures, QList<qint64>{configured});
        fixture.grid->findChild<QMenu*>(u"DeckButtonMenu"_s)->close();
        // Closing is not enough: right_click() searches by object name and would return the old
        // menu, with its Edit entry, for as long as that object exists.
        QTRY_VERIFY(fixture.grid->findChild<QMenu*>(u"DeckButtonMenu"_s) == nullptr);
        fixture.right_click(1)->findChild<QAction*>(u"DeckButtonMenuConfigure"_s)->trigger();
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(fixture.configures, (QList<qint64>{configured, fixture.id(1)}));
        QCOMPARE(fixture.broadcasts, 0);
    }

    void clear_empties_the_button_at_once_and_syncs() {
        const qint64 id = button_ids(first_panel_id()).at(4);
        configure_text_button(id, u"Texto"_s);
        GesturesFixture fixture;
        // The spy has to be in place before the trigger, since it records only signals emitted
        // after it was created.
        QSignalSpy changed(fixture.gestures.get(), &DeckGestures::buttons_changed);
        QVERIFY(!fixture.tile(4)->is_empty());
        fixture.right_click(4)->findChild<QAction*>(u"DeckButtonMenuClear"_s)->trigger();

        const std::optional<model::Button> cleared = store::get_button(id);
        QVERIFY(cleared.has_value());
        // Clearing leaves no name at all, which is different from an empty one, and the slot
        // itself stays in the panel.
        QVERIFY(!cleared->name.has_value());
        // Stored positions count from 1 and tile indices from 0, so the tile at index 4 keeps
        // position 5.
        QCOMPARE(cleared->position, 5);
        QVERIFY(store::get_actions_for_button(id).isEmpty());
        QCOMPARE(fixture.broadcasts, 1);
        QCOMPARE(changed.count(), 1);
        // Looked up by id because the clear refreshes the grid, and a tile pointer taken earlier
        // may no longer be the one shown.
        QVERIFY(fixture.grid->deck_button(id)->is_empty());
        // The question belongs to replacing by a drop; Clear acts without asking it.
        QCOMPARE(fixture.questions->replace_asks, 0);
    }

    void dropped_items_configure_the_button_data() {
        QTest::addColumn<QString>(
            "item");  // "file", "folder", "script", "marked text", "url", "desktop entry"
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        // The button name is the file name without its suffix: "notas.txt" gives "notas" and, two
        // rows on, "backup.sh" gives "backup".
        QTest::newRow("file") << u"file"_s << model::ACTION_TYPE_OPEN_FILE << u"notas"_s;
        QTest::newRow("folder") << u"folder"_s << model::ACTION_TYPE_OPEN_FOLDER << u"Projetos"_s;
        QTest::newRow("program") << u"script"_s << model::ACTION_TYPE_OPEN_PROGRAM << u"backup"_s;
        // The execute permission alone does not make a program: a .txt file that has it is still
        // opened as a file, as can happen on drives that mark everything executable.
        QTest::newRow("executable text") << u"marked text"_s << model::ACTION_TYPE_OPEN_FILE << u"leia"_s;
        QTest::newRow("web address") << u"url"_s << model::ACTION_TYPE_OPEN_URL << u"example.com"_s;
        // The name comes from the entry's Name key, not from its file name, and the entry counts
        // as a program without an execute permission.
        QTest::newRow("application entry")
            << u"desktop entry"_s << model::ACTION_TYPE_OPEN_PROGRAM << u"Editor de texto"_s;
    }

    void dropped_items_configure_the_button() {
        QFETCH(QString, item);
        QFETCH(QString, type);
        QFETCH(QString, name);
        // The store's temporary folder doubles as the place for the dropped items, so they exist
        // on disk when the drop is examined.
        const QDir home(store_->path());
        QUrl url;
        QString expected_value;
        if (item == u"file"_s || item == u"marked text"_s) {
            const QString path = home.filePath(item == u"file"_s ? u"notas.txt"_s : u"leia.txt"_s);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("texto\n");
            file.close();
            if (item == u"marked text"_s) QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
            url = QUrl::fromLocalFile(path);
            expected_value = path;
        } else if (item == u"folder"_s) {
            QVERIFY(home.mkdir(u"Projetos"_s));
            url = QUrl::fromLocalFile(home.filePath(u"Projetos"_s));
            expected_value = home.filePath(u"Projetos"_s);
        } else if (item == u"script"_s) {
            const QString path = home.filePath(u"backup.sh"_s);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\nexit 0\n");
            file.close();
            QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
            url = QUrl::fromLocalFile(path);
            expected_value = path;
        } else if (item == u"desktop entry"_s) {
            // An application's entry, as a file manager drags it from the applications folder.
            const QString path = home.filePath(u"org.exemplo.Editor.desktop"_s);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[Desktop Entry]\nType=Application\nName=Editor de texto\nExec=editor %F\n");
            file.close();
            url = QUrl::fromLocalFile(path);
            expected_value = path;
        } else {
            // Also the branch for any `item` text not matched above, so a new kind of row needs
            // its own branch or it is tested as a web address.
            url = QUrl(u"https://example.com/page?x=1"_s);
            expected_value = url.toString();
        }

        GesturesFixture fixture;
        const qint64 id = fixture.id(2);
        // Two addresses are dropped and the first one counts. Had the root folder been used, the
        // value and the name checked below would not match.
        QVERIFY(fixture.drop_urls(2, {url, QUrl::fromLocalFile(u"/"_s)}));
        QTRY_COMPARE(fixture.broadcasts, 1);

        const std::optional<model::Action> action = only_action(id);
        QVERIFY(action.has_value());
        QCOMPARE(action->type, type);
        // Checks for containment because the stored value may carry more than the bare path or
        // address.
        QVERIFY2(action->value.value_or(QString()).contains(expected_value),
                 qPrintable(action->value.value_or(QString())));
        QCOMPARE(store::get_button(id)->name, std::optional<QString>(name));
        QCOMPARE(fixture.questions->replace_asks, 0);
        QCOMPARE(fixture.questions->incompatible_shown, 0);
        QVERIFY(!fixture.grid->deck_button(id)->is_empty());
        // Local items have no site to take an icon from, so only the web address may ask for one.
        QCOMPARE(fixture.favicon_requests.size(), item == u"url"_s ? 1 : 0);
        if (item == u"url"_s) {
            QCOMPARE(fixture.favicon_requests.first(), qMakePair(id, expected_value));
            // The button was synced once when it was configured, without waiting for the icon.
            // Finishing the fetch syncs a second time, which takes the count from 1 to 2.
            fixture.favicon_done();
            QCOMPARE(fixture.broadcasts, 2);
        }
    }

    void a_configured_button_is_replaced_only_when_the_user_agrees_data() {
        QTest::addColumn<bool>("agree");
        QTest::newRow("Cancelar") << false;
        QTest::newRow("Substituir") << true;
    }

    void a_configured_button_is_replaced_only_when_the_user_agrees() {
        QFETCH(bool, agree);
        const qint64 id = button_ids(first_panel_id()).at(0);
        configure_text_button(id, u"Antigo"_s);
        GesturesFixture fixture;
        // Set before the drop, since the answer is read while the drop is being handled.
        fixture.questions->replace_answer = agree;
        QVERIFY(fixture.drop_urls(0, {QUrl::fromLocalFile(store_->path())}));
        QTRY_COMPARE(fixture.questions->replace_asks, 1);
        // The question is counted before its answer takes effect. A refusal gives nothing further
        // to wait for, so the queue is run before the store is checked.
        settle();
        const std::optional<model::Action> action = only_action(id);
        QVERIFY(action.has_value());
        // The dropped path is a directory, so agreeing stores an open-folder action, while
        // refusing leaves the text action from configure_text_button().
        QCOMPARE(action->type, agree ? model::ACTION_TYPE_OPEN_FOLDER : model::ACTION_TYPE_INSERT_TEXT);
        QCOMPARE(fixture.broadcasts, agree ? 1 : 0);
    }

    void an_item_that_cannot_be_used_leaves_the_button_unchanged_data() {
        QTest::addColumn<bool>("configured");
        QTest::newRow("empty button") << false;
        QTest::newRow("configured button, replace agreed") << true;
    }

    void an_item_that_cannot_be_used_leaves_the_button_unchanged() {
        QFETCH(bool, configured);
        const qint64 id = button_ids(first_panel_id()).at(0);
        if (configured) configure_text_button(id, u"Antigo"_s);
        const QList<model::Action> before = store::get_actions_for_button(id);
        GesturesFixture fixture;
        // With the answer set to yes, an unchanged button cannot be explained by a refused
        // replacement.
        fixture.questions->replace_answer = true;
        // No such file is created. The tile still takes the drop, because a local file address is
        // enough during the drag; whether the item exists is found out when the drop is handled.
        QVERIFY(fixture.drop_urls(0, {QUrl::fromLocalFile(store_->path() + u"/sumiu.txt"_s)}));
        QTRY_COMPARE(fixture.questions->incompatible_shown, 1);
        // The question about replacing comes before the item is examined.
        QCOMPARE(fixture.questions->replace_asks, configured ? 1 : 0);
        QCOMPARE(store::get_actions_for_button(id), before);
        QCOMPARE(fixture.broadcasts, 0);
    }

    void a_failing_configuration_is_logged_and_reported() {
        GesturesFixture fixture(std::make_shared<FailingPictures>());
        const qint64 id = fixture.id(0);
        // The folder is a usable item, so the failure can only come from the picture step.
        QVERIFY(fixture.drop_urls(0, {QUrl::fromLocalFile(store_->path())}));
        QTRY_COMPARE(fixture.questions->incompatible_shown, 1);
        // The list is searched for this exact line, so the log names the kind of error and does
        // not add the thrown message.
        QVERIFY(fixture.lines.contains(u"[EXTERNAL_DROP] CONFIGURE_ERROR=Exception"_s));
        // A failure partway must not leave a half-configured button behind.
        QVERIFY(store::get_actions_for_button(id).isEmpty());
        QCOMPARE(fixture.broadcasts, 0);
    }

    void tiles_refuse_what_they_cannot_use_data() {
        QTest::addColumn<QString>("kind");
        // An address given as plain text is not enough; the data has to hold it as a URL.
        QTest::newRow("text only") << u"text"_s;
        QTest::newRow("ftp address") << u"ftp"_s;
        QTest::newRow("no urls") << u"none"_s;
    }

    void tiles_refuse_what_they_cannot_use() {
        QFETCH(QString, kind);
        GesturesFixture fixture;
        QMimeData data;
        // The "none" row matches neither condition and so tests mime data that is completely
        // empty.
        if (kind == u"text"_s) data.setText(u"https://example.com"_s);
        if (kind == u"ftp"_s) data.setUrls({QUrl(u"ftp://example.com/file"_s)});
        QVERIFY(!deck_accepts_external_mime(&data));
        QVERIFY(!send_drag_enter(fixture.tile(0), fixture.tile(0)->rect().center(), &data));
    }

    void a_stored_reorder_reloads_and_syncs() {
        const qint64 tab = first_panel_id();
        const qint64 moved_id = button_ids(tab).at(0);
        configure_text_button(moved_id, u"Primeiro"_s);
        GesturesFixture fixture;
        QSignalSpy changed(fixture.gestures.get(), &DeckGestures::buttons_changed);
        fixture.grid->set_organize_mode(true);
        // Read after the fixture has loaded the panel, so the list covers the slots added by that
        // load as well as the first six.
        QList<qint64> expected = button_ids(tab);
        // The first id ends up at index 5 and the five behind it move up: a b c d e f g becomes b
        // c d e f a g.
        expected.move(0, 5);
        const std::unique_ptr<QMimeData> data(
            id_mime(u"application/x-remotecontrol-button-id"_s, QByteArray::number(moved_id)));
        // Tile geometry is relative to the grid, which is the widget that gets these drag events.
        // Both points are taken before the preview starts to move tiles.
        const QPoint from = fixture.tile(0)->geometry().center();
        const QPoint to = fixture.tile(5)->geometry().center();
        QVERIFY(send_drag_enter(fixture.grid, from, data.get()));
        QVERIFY(send_drag_move(fixture.grid, to, data.get()));
        QVERIFY(send_drop(fixture.grid, to, data.get()));
        QCOMPARE(button_ids(tab), expected);
        QCOMPARE(fixture.broadcasts, 1);
        QCOMPARE(changed.count(), 1);
        // Reloaded from the store, still in organize mode.
        QCOMPARE(fixture.grid->deck_button(moved_id), fixture.tile(5));
        QVERIFY(fixture.tile(5)->organize_mode());
        QCOMPARE(fixture.tile(5)->title(), u"Primeiro"_s);
    }

    void boxes_carry_the_fixed_texts() {
        const auto replace = make_replace_button_box(nullptr);
        QCOMPARE(replace->windowTitle(), u"Substituir botão"_s);
        QCOMPARE(replace->text(), u"Substituir a configuração deste botão?"_s);
        // Cancel is the default, so pressing Enter without reading keeps the existing
        // configuration.
        QCOMPARE(replace->defaultButton()->text(), u"Cancelar"_s);
        // A box that has not been answered counts as a refusal; only the confirm button turns this
        // to true.
        QVERIFY(!is_replace_confirmed(*replace));
        replace->findChild<QPushButton*>(u"ReplaceButtonConfirm"_s)->click();
        QVERIFY(is_replace_confirmed(*replace));

        const auto incompatible = make_incompatible_item_box(nullptr);
        QCOMPARE(incompatible->windowTitle(), u"Item não compatível"_s);
        QCOMPARE(incompatible->text(),
                 u"Não foi possível identificar este item como aplicativo, arquivo ou pasta compatível."_s);
        // A plain notice: with a single button there is no choice to evaluate afterwards.
        QCOMPARE(incompatible->buttons().size(), 1);
        QCOMPARE(incompatible->buttons().first()->text(), u"Entendi"_s);
    }
};

// Supplies main() with a QApplication, which the widgets need. The class with Q_OBJECT is defined
// in this source file, so the generated .moc has to be included after it.
QTEST_MAIN(TestDeckGestures)
#include "test_deck_gestures.moc"
