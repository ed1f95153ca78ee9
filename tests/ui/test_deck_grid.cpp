// The deck grid and its tiles on the offscreen platform: slots shown for a panel, the tile contents and
// titles, mouse gestures, and reordering by drag and drop in organize mode, checked against the store.

#include "deck_test_support.h"

#include "store/connection.h"
#include "ui/deck/deck_button.h"
#include "ui/deck/deck_constants.h"
#include "ui/deck/deck_grid.h"
#include "ui/deck/deck_title_label.h"
#include "ui/deck/drag_id_payload.h"

#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

using namespace nuvero;
using namespace nuvero::ui;
using namespace nuvero::ui::testing;
using namespace Qt::StringLiterals;

namespace {

// A grid in a shown window, with counting callbacks and captured log lines.
struct GridFixture {
    QWidget window;
    // Owned by `window` through Qt parenting, so it is never deleted here.
    DeckGrid* grid = nullptr;
    QList<qint64> clicks;
    QList<qint64> context_clicks;
    QPoint last_context_position;
    int reordered = 0;
    QStringList lines;

    // An empty runner leaves the drag option unset. A test that starts a drag from a tile passes
    // its own, which plays the drag by calling code instead of entering the platform's drag loop.
    explicit GridFixture(DragRunner runner = {}) {
        DeckGridOptions options;
        options.log = [this](const QString& line) { lines << line; };
        options.run_drag = std::move(runner);
        // No callback for outside drops is given, so the tiles of this fixture do not take
        // external items.
        grid = new DeckGrid([this](const model::Button& button) { clicks << button.id; },
                            [this](const model::Button& button, const QPoint& position) {
                                context_clicks << button.id;
                                last_context_position = position;
                            },
                            [this] {
                                // Counts the report and then reloads, so after a stored reorder
                                // the tests see tiles built from the store and not the remains of
                                // the preview. `grid` is read when the callback runs, by which
                                // time the constructor has assigned it.
                                ++reordered;
                                grid->reload_current_tab();
                            },
                            DECK_COLUMNS, std::make_shared<NoButtonImages>(), &window, std::move(options));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        grid->load_tab(first_panel_id());
        window.show();
        // Many tests aim at tile geometry, so the window has to be shown and large enough for the
        // six columns to be laid out.
        window.resize(1100, 760);
    }
    DeckButton* tile(int index) const { return grid->deck_buttons().at(index); }
    // In the grid's coordinates, because the drag events are sent to the grid and not to the tile.
    QPoint centre(int index) const { return tile(index)->geometry().center(); }
    // The order the grid holds right now, including an unfinished preview. Comparing it with
    // button_ids(), which reads the store, tells a previewed move from a stored one.
    QList<qint64> shown_ids() const {
        QList<qint64> ids;
        for (const model::Button& button : grid->current_buttons()) ids << button.id;
        return ids;
    }
    // Mime data of a tile drag for the button shown at `index`.
    std::unique_ptr<QMimeData> tile_payload(int index) const {
        // The payload is the button's id as decimal text. The id is read at the time of the call,
        // so a payload made before a preview keeps naming the same button when the tiles shift.
        return std::unique_ptr<QMimeData>(
            id_mime(BUTTON_ID_MIME_TYPE, QByteArray::number(grid->current_buttons().at(index).id)));
    }
};

// "[1, 2, 3]"
QString bracketed(const QList<qint64>& ids) {
    // Has to match the list format of the grid's log lines character for character, since the
    // tests compare whole lines. An empty list gives "[]".
    QString text = u"["_s;
    for (qsizetype i = 0; i < ids.size(); ++i)
        text += (i > 0 ? u", "_s : QString()) + QString::number(ids[i]);
    return text + u"]"_s;
}

// Works on its own copy, so the caller's list stays usable as the "before" state. `to` is the
// final index: moving 0 to 3 turns 1 2 3 4 5 into 2 3 4 1 5.
QList<qint64> moved(QList<qint64> ids, int from, int to) {
    ids.move(from, to);
    return ids;
}

// Writes rows straight into the table to get a panel larger than the grid shows. The panel must
// already hold 24 slots, because numbering starts at 25: with `extra` 2 the new positions are 25
// and 26.
void add_slots_beyond_24(qint64 tab_id, int extra) {
    store::Connection connection = store::connect();
    for (int position = 25; position < 25 + extra; ++position) {
        const QByteArray sql = "INSERT INTO buttons (tab_id, name, icon, position, is_locked) VALUES (" +
                               QByteArray::number(tab_id) + ", NULL, NULL, " + QByteArray::number(position) +
                               ", 0)";
        connection.exec(sql.constData());
    }
}

}  // namespace

// The tests compare three things that can differ during a drag: the order the grid shows, the
// order in the store, and the number of reorder reports.
class TestDeckGrid : public QObject {
    Q_OBJECT
    std::unique_ptr<FreshStudioStore> store_;

private Q_SLOTS:
    // Runs ahead of each test and each data row, and so before any GridFixture, whose constructor
    // already reads the panel.
    void init() { store_ = std::make_unique<FreshStudioStore>(); }
    void cleanup() { store_.reset(); }

    void seeded_panel_shows_and_keeps_24_slots() {
        const qint64 tab = first_panel_id();
        // Has to be checked before the fixture is built, because loading the panel adds the slots
        // up to 24.
        QCOMPARE(store::get_buttons(tab).size(), 6);
        GridFixture fixture;
        QCOMPARE(fixture.grid->deck_buttons().size(), DECK_SLOT_COUNT);
        // The added slots are real rows in the store and not just placeholders on screen, so that
        // they have ids to drag and configure.
        QCOMPARE(store::get_buttons(tab).size(), DECK_SLOT_COUNT);
        QCOMPARE(fixture.shown_ids(), button_ids(tab));
        // Six to a row, slot i at row i / 6 and column i % 6.
        QCOMPARE(fixture.tile(7)->geometry().top(), fixture.tile(1)->geometry().bottom() + 1 + GRID_SPACING);
        // Slot 7 lies in row 1, column 1, directly below slot 1. QRect::bottom() is the last row
        // of pixels inside the rectangle, which is why the comparison before this adds 1 to the
        // spacing.
        QCOMPARE(fixture.tile(7)->geometry().left(), fixture.tile(1)->geometry().left());
        QCOMPARE(fixture.tile(0)->size(), QSize(DECK_BUTTON_WIDTH, DECK_BUTTON_HEIGHT));
    }

    void panel_with_more_than_24_slots_shows_the_first_24_and_keeps_the_rest_behind() {
        const qint64 tab = first_panel_id();
        // A fresh panel has six slots. Filling it first keeps the positions continuous when the
        // extra rows are added from 25 on.
        store::ensure_tab_button_slots(tab, DECK_SLOT_COUNT);
        add_slots_beyond_24(tab, 2);
        const QList<qint64> stored = button_ids(tab);
        QCOMPARE(stored.size(), 26);

        GridFixture fixture;
        fixture.grid->set_organize_mode(true);
        // Slots 25 and 26 stay out of sight, so a reorder works with a list that is shorter than
        // the panel.
        QCOMPARE(fixture.shown_ids(), stored.mid(0, 24));
        const auto payload = fixture.tile_payload(0);
        // The three events follow the order of a real drag: the enter starts the preview, the move
        // picks the target and the drop stores the result.
        QVERIFY(send_drag_enter(fixture.grid, fixture.centre(0), payload.get()));
        QVERIFY(send_drag_move(fixture.grid, fixture.centre(3), payload.get()));
        QVERIFY(send_drop(fixture.grid, fixture.centre(3), payload.get()));

        // The visible part is rearranged and the two hidden slots keep their place at the end.
        // Storing just the visible ids must neither drop them nor mix them in.
        QCOMPARE(button_ids(tab), moved(stored.mid(0, 24), 0, 3) + stored.mid(24));
        QCOMPARE(fixture.reordered, 1);
    }

    void tile_shows_plus_marker_image_or_missing_glyph_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");  // "<image>" and "<gone>" stand for an existing and a deleted PNG
        QTest::addColumn<bool>("with_action");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");

        QTest::newRow("empty slot") << QString() << QString() << false << int(DeckIconKind::plus) << u"+"_s;
        // Without an action the slot counts as empty, so its stored name and marker are not shown.
        QTest::newRow("name without action")
            << u"Nome"_s << u"WEB"_s << false << int(DeckIconKind::plus) << u"+"_s;
        QTest::newRow("marker") << u"Site"_s << u"WEB"_s << true << int(DeckIconKind::text) << u"WEB"_s;
        // "DIR" is an accepted older spelling and is shown as "FOLDER", so buttons stored with it
        // keep a readable tile.
        QTest::newRow("older marker")
            << u"Pasta"_s << u"DIR"_s << true << int(DeckIconKind::text) << u"FOLDER"_s;
        QTest::newRow("short text") << u"Texto"_s << u"★"_s << true << int(DeckIconKind::text) << u"★"_s;
        QTest::newRow("existing image")
            << u"Foto"_s << u"<image>"_s << true << int(DeckIconKind::image) << QString();
        // A stored path with no file behind it falls back to a glyph, so the tile still looks
        // configured instead of blank.
        QTest::newRow("deleted image")
            << u"Foto"_s << u"<gone>"_s << true << int(DeckIconKind::text) << u"\u25A3"_s;
    }

    void tile_shows_plus_marker_image_or_missing_glyph() {
        QFETCH(QString, name);
        QFETCH(QString, icon);
        QFETCH(bool, with_action);
        QFETCH(int, kind);
        QFETCH(QString, shown);

        const qint64 id = button_ids(first_panel_id()).first();
        QString icon_value = icon;
        if (icon == u"<image>"_s || icon == u"<gone>"_s) {
            icon_value = store_->path() + u"/picture.png"_s;
            // Twice as wide as high on purpose, so the square size checked below does not simply
            // come from the source image.
            QImage image(80, 40, QImage::Format_ARGB32);
            image.fill(Qt::red);
            QVERIFY(image.save(icon_value));
        }
        if (with_action) {
            configure_text_button(id, name, icon_value);
        } else if (!name.isEmpty()) {
            // Stores name and icon but no action. The empty slot row skips this too and leaves the
            // button as it was seeded.
            store::update_button_name(id, name);
            store::update_button_icon(id, icon_value);
        }
        // The order matters: the path is stored while the picture exists, and the file goes before
        // the grid loads, so the tile is built from a path that no longer leads anywhere.
        if (icon == u"<gone>"_s) QVERIFY(QFile::remove(icon_value));

        GridFixture fixture;
        DeckButton* tile = fixture.tile(0);
        QCOMPARE(int(tile->icon_kind()), kind);
        // A tile is empty exactly when it shows the plus, so the expected value follows from the
        // icon kind and needs no column of its own.
        QCOMPARE(tile->is_empty(), kind == int(DeckIconKind::plus));
        if (kind == int(DeckIconKind::image)) {
            QCOMPARE(tile->icon_label()->pixmap().size(), QSize(IMAGE_ICON_SIZE, IMAGE_ICON_SIZE));
        } else {
            QCOMPARE(tile->icon_label()->text(), shown);
        }
        if (tile->is_empty()) {
            // An empty tile has no title label at all, yet title() still answers with the plus
            // sign.
            QVERIFY(tile->title_label() == nullptr);
            QCOMPARE(tile->title(), u"+"_s);
        } else {
            QVERIFY(tile->title_label() != nullptr);
            QCOMPARE(tile->title_label()->text(), name);
        }
    }

    void title_wraps_into_two_lines_data() {
        QTest::addColumn<QString>("title");
        QTest::newRow("fits") << u"Abrir site"_s;
        QTest::newRow("several words") << u"Abrir a pasta de documentos compartilhados da equipe inteira"_s;
        QTest::newRow("one long word") << u"Supercalifragilisticexpialidocious"_s;
        QTest::newRow("spaces only") << u"   "_s;
    }

    void title_wraps_into_two_lines() {
        QFETCH(QString, title);
        QFont font;
        // Wrapping and checking use the same metrics, so the test does not depend on the fonts
        // installed. A title may take a different branch below on another machine, and each branch
        // states its own rule.
        font.setPixelSize(15);
        font.setBold(true);
        const QFontMetrics metrics(font);
        const int width = ICON_REGION_WIDTH;
        // Runs of spaces count as one separator, so a title made of spaces has no words and must
        // wrap to an empty text.
        const QStringList words = title.split(u' ', Qt::SkipEmptyParts);
        const QString wrapped = wrap_deck_title(title, metrics, width);
        if (words.isEmpty()) {
            QCOMPARE(wrapped, QString());
            return;
        }
        const QStringList lines = wrapped.split(u'\n');
        QVERIFY(lines.size() <= 2);
        for (const QString& line : lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
        if (metrics.horizontalAdvance(title) <= width) {
            QCOMPARE(wrapped, words.join(u' '));
        } else if (metrics.horizontalAdvance(words.first()) > width) {
            // A first word too wide alone is elided and the rest goes to line two.
            QVERIFY(lines.first().endsWith(u'…'));
            // A single long word gives one elided line. With more words a second line holds the
            // others.
            QCOMPARE(lines.size(), words.size() > 1 ? 2 : 1);
        } else {
            // As many whole words as fit on line one, the rest (elided) on line two.
            const QStringList first_words = lines.first().split(u' ');
            QCOMPARE(first_words, words.mid(0, first_words.size()));
            // Checks that line one is as full as possible. If it holds "Abrir a pasta", that is
            // three words, so the word at index 3, "de", must be the one that no longer fits.
            const QString next = lines.first() + u' ' + words.at(first_words.size());
            QVERIFY(metrics.horizontalAdvance(next) > width);
            QVERIFY(lines.size() == 2);
            const QString rest = words.mid(first_words.size()).join(u' ');
            // Everything from that word on is elided as one piece; if it fits, elidedText()
            // returns it unchanged.
            QCOMPARE(lines.at(1), metrics.elidedText(rest, Qt::ElideRight, width));
        }
    }

    void title_label_never_wraps_below_ten_pixels() {
        DeckTitleLabel label;
        // A width this small would leave no room for even one letter, so the label raises it to
        // its minimum instead of keeping the 3.
        label.set_available_width(3);
        QCOMPARE(label.available_width(), MIN_TITLE_WIDTH);
    }

    void click_on_a_tile_reports_it_and_keeps_the_pressed_look() {
        const qint64 id = button_ids(first_panel_id()).at(2);
        GridFixture fixture;
        DeckButton* tile = fixture.tile(2);
        send_mouse(tile, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(20, 20));
        QCOMPARE(tile->look(), DeckTileLook::pressed);
        // Released a few pixels from the press but still inside the tile, which counts as a click.
        send_mouse(tile, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(22, 21));
        QTRY_COMPARE(fixture.clicks, QList<qint64>{id});
        // The look stays pressed after the click has been reported, until the theme is applied
        // again.
        QCOMPARE(tile->look(), DeckTileLook::pressed);
        fixture.grid->apply_theme();
        QCOMPARE(tile->look(), DeckTileLook::normal);
    }

    void press_inside_and_release_outside_is_no_click() {
        GridFixture fixture;
        DeckButton* tile = fixture.tile(0);
        send_mouse(tile, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(20, 20));
        // The release goes to the tile that got the press, as Qt does while a button is held, but
        // at a point beyond its right edge.
        send_mouse(tile, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(400, 20));
        // Clicks are reported through the event queue, so these turns give a wrongly queued one
        // the chance to show up before the list is checked.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(fixture.clicks, QList<qint64>{});
        QCOMPARE(tile->look(), DeckTileLook::normal);
    }

    void right_click_reports_the_global_position_except_in_organize_mode() {
        const qint64 id = button_ids(first_panel_id()).at(1);
        GridFixture fixture;
        DeckButton* tile = fixture.tile(1);
        send_mouse(tile, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPoint(30, 30));
        send_mouse(tile, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(30, 30));
        QTRY_COMPARE(fixture.context_clicks, QList<qint64>{id});
        QCOMPARE(fixture.last_context_position, tile->mapToGlobal(QPoint(30, 30)));

        fixture.grid->set_organize_mode(true);
        // Fetched again after the mode change instead of relying on the earlier pointer.
        tile = fixture.tile(1);
        send_mouse(tile, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, QPoint(30, 30));
        send_mouse(tile, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(30, 30));
        send_mouse(tile, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(30, 30));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // Still the one right-click from before the switch; organize mode added none.
        QCOMPARE(fixture.context_clicks.size(), 1);
        QCOMPARE(fixture.clicks, QList<qint64>{});
        QCOMPARE(tile->look(), DeckTileLook::organize);
    }

    void organize_mode_changes_every_tile_and_the_grid() {
        GridFixture fixture;
        QVERIFY(!fixture.grid->acceptDrops());
        // Without a drop callback the tiles take nothing from outside.
        QVERIFY(!fixture.tile(0)->external_drop_enabled());
        fixture.grid->set_organize_mode(true);
        QVERIFY(fixture.grid->acceptDrops());
        for (DeckButton* tile : fixture.grid->deck_buttons()) {
            QCOMPARE(tile->look(), DeckTileLook::organize);
            // Qt hands a drag to the nearest widget under the cursor that accepts drops. With the
            // tiles declining, that is the grid, which needs the events to work out the target
            // slot.
            QVERIFY(!tile->acceptDrops());
            QCOMPARE(tile->cursor().shape(), Qt::OpenHandCursor);
        }
        // A reload keeps the mode.
        fixture.grid->reload_current_tab();
        QCOMPARE(fixture.tile(5)->look(), DeckTileLook::organize);
        fixture.grid->set_organize_mode(false);
        QCOMPARE(fixture.tile(5)->look(), DeckTileLook::normal);
        QCOMPARE(fixture.tile(5)->cursor().shape(), Qt::PointingHandCursor);
    }

    void dragging_a_tile_moves_it_and_shifts_the_others() {
        const qint64 tab = first_panel_id();
        GridFixture fixture;
        fixture.grid->set_organize_mode(true);
        const QList<qint64> before = button_ids(tab);
        // Made while the dragged button is still at index 0; during the preview that index shows
        // another button.
        const auto payload = fixture.tile_payload(0);

        QVERIFY(send_drag_enter(fixture.grid, fixture.centre(0), payload.get()));
        QVERIFY(send_drag_move(fixture.grid, fixture.centre(3), payload.get()));
        // The preview moves the tile at once and highlights the target slot.
        QCOMPARE(fixture.shown_ids(), moved(before, 0, 3));
        // Index 3 is both the target slot and the place where the dragged tile now sits, since the
        // preview has already moved it there.
        QCOMPARE(fixture.grid->highlighted_index(), 3);
        QCOMPARE(fixture.tile(3)->look(), DeckTileLook::drop_target);
        // The store is left alone until the drop, so an abandoned drag has nothing to undo there.
        QCOMPARE(button_ids(tab), before);

        QVERIFY(send_drop(fixture.grid, fixture.centre(3), payload.get()));
        QCOMPARE(button_ids(tab), moved(before, 0, 3));
        QCOMPARE(fixture.reordered, 1);
        // -1 stands for no highlighted slot.
        QCOMPARE(fixture.grid->highlighted_index(), -1);
        QVERIFY(!fixture.grid->reorder_preview_running());
        QVERIFY(fixture.lines.contains(u"[BUTTON_REORDER] PANEL_ID=%1"_s.arg(tab)));
        QVERIFY(fixture.lines.contains(u"[BUTTON_REORDER] PERSIST_REQUESTED=true"_s));
        QVERIFY(fixture.lines.contains(u"[BUTTON_REORDER] PERSIST_RESULT=success"_s));
        QVERIFY(fixture.lines.contains(u"[BUTTON_REORDER] BEFORE="_s + bracketed(before)));
        QVERIFY(fixture.lines.contains(u"[BUTTON_REORDER] AFTER="_s + bracketed(moved(before, 0, 3))));
        // The order read back comes last, after the result, so the log ends with what was really
        // stored.
        QCOMPARE(fixture.lines.last(),
                 u"[BUTTON_REORDER] RELOADED_ORDER="_s + bracketed(moved(before, 0, 3)));
    }

    void dropping_a_tile_back_on_its_slot_stores_nothing() {
        const qint64 tab = first_panel_id();
        GridFixture fixture;
        fixture.grid->set_organize_mode(true);
        const QList<qint64> before = button_ids(tab);
        const auto payload = fixture.tile_payload(2);
        QVERIFY(send_drag_enter(fixture.grid, fixture.centre(2), payload.get()));
        QVERIFY(send_drag_move(fixture.grid, fixture.centre(4), payload.get()));
        // Going out to slot 4 and back undoes the preview, so the order matches the start again
        // before the drop.
        QVERIFY(send_drag_move(fixture.grid, fixture.centre(2), payload.get()));
        QCOMPARE(fixture.shown_ids(), before);
        // The drop is still accepted. The unchanged order is what skips the store, the log request
        // and the reorder report.
        QVERIFY(send_drop(fixture.grid, fixture.centre(2), payload.get()));
        QCOMPARE(button_ids(tab), before);
        QCOMPARE(fixture.reordered, 0);
        QVERIFY(!fixture.lines.contains(u"[BUTTON_REORDER] PERSIST_REQUESTED=true"_s));
    }

    void moving_over_a_gap_changes_nothing_and_leaving_restores_the_order() {
        const qint64 tab = first_panel_id();
        GridFixture fixture;
        fixture.grid->set_organize_mode(true);
        const QList<qint64> before = button_ids(tab);
        const auto payload = fixture.tile_payload(0);
        QVERIFY(send_drag_enter(fixture.grid, fixture.centre(0), payload.get()));
        QVERIFY(send_drag_move(fixture.grid, fixture.centre(2), payload.get()));
        const QList<qint64> previewed = moved(before, 0, 2);
        QCOMPARE(fixture.shown_ids(), previewed);

        // Half the spacing beyond the right edge of slot 3 and at the height of its row, so the
        // point lies between slots 3 and 4 and on no tile.
        const QPoint gap(fixture.tile(3)->geometry().right() + GRID_SPACING / 2, fixture.centre(3).y());
        // The refusal concerns this position only: the preview and its highlight stay at slot 2,
        // so crossing a gap does not make the tiles jump back.
        QVERIFY(!send_drag_move(fixture.grid, gap, payload.get()));
        QCOMPARE(fixture.shown_ids(), previewed);
        QCOMPARE(fixture.grid->highlighted_index(), 2);

        send_drag_leave(fixture.grid);
        QCOMPARE(fixture.shown_ids(), before);
        QCOMPARE(fixture.grid->highlighted_index(), -1);
        QVERIFY(!fixture.grid->reorder_preview_running());
        QCOMPARE(button_ids(tab), before);
        // The tiles follow the records.
        for (int index = 0; index < before.size(); ++index) {
            QCOMPARE(fixture.tile(index)->button_data().id, before[index]);
            // The tiles must be back in place as well as in order. Index 8, for example, belongs
            // in column 8 % 6 = 2 and row 8 / 6 = 1.
            QCOMPARE(fixture.grid->deck_buttons().at(index)->geometry().topLeft(),
                     QPoint((index % DECK_COLUMNS) * (DECK_BUTTON_WIDTH + GRID_SPACING),
                            (index / DECK_COLUMNS) * (DECK_BUTTON_HEIGHT + GRID_SPACING)));
        }
        QCOMPARE(fixture.reordered, 0);
    }

    void unreadable_payload_is_ignored_on_drop_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("letters") << QByteArray("abc");
        QTest::newRow("empty") << QByteArray();
        // Readable as a number, but no shown button has this id, so it fails at the lookup and not
        // at the parsing.
        QTest::newRow("unknown id") << QByteArray("999999");
    }

    void unreadable_payload_is_ignored_on_drop() {
        QFETCH(QByteArray, payload);
        const qint64 tab = first_panel_id();
        GridFixture fixture;
        fixture.grid->set_organize_mode(true);
        const QList<qint64> before = button_ids(tab);
        const std::unique_ptr<QMimeData> data(id_mime(BUTTON_ID_MIME_TYPE, payload));
        // The enter is accepted by mime type; the unusable content does not matter until the
        // button is needed.
        QVERIFY(send_drag_enter(fixture.grid, fixture.centre(0), data.get()));
        // The answer to the move is left open on purpose; what counts is that no preview appears.
        send_drag_move(fixture.grid, fixture.centre(3), data.get());
        QCOMPARE(fixture.shown_ids(), before);
        QVERIFY(!send_drop(fixture.grid, fixture.centre(3), data.get()));
        QCOMPARE(fixture.shown_ids(), before);
        QCOMPARE(button_ids(tab), before);
        QCOMPARE(fixture.reordered, 0);
    }

    void tile_drags_are_refused_outside_organize_mode() {
        GridFixture fixture;
        const auto payload = fixture.tile_payload(0);
        // The payload is a valid one, so it is the mode that causes the refusal.
        QVERIFY(!send_drag_enter(fixture.grid, fixture.centre(0), payload.get()));
        QVERIFY(!fixture.grid->reorder_preview_running());
    }

    void a_slot_gone_from_the_store_stops_the_reorder_and_reloads() {
        const qint64 tab = first_panel_id();
        GridFixture fixture;
        fixture.grid->set_organize_mode(true);
        const QList<qint64> before = button_ids(tab);
        const auto payload = fixture.tile_payload(0);
        QVERIFY(send_drag_enter(fixture.grid, fixture.centre(0), payload.get()));
        QVERIFY(send_drag_move(fixture.grid, fixture.centre(1), payload.get()));
        // Meanwhile a shown slot disappears from the store.
        const QByteArray sql = "DELETE FROM buttons WHERE id = " + QByteArray::number(before.last());
        // The deleted slot is the last one, which the drag from 0 to 1 does not touch. The grid
        // still lists its id among the visible ones, and that makes the store reject the whole
        // order.
        store::connect().exec(sql.constData());
        // The drop itself is accepted; the failure shows in the log and in the reload.
        QVERIFY(send_drop(fixture.grid, fixture.centre(1), payload.get()));

        QVERIFY(fixture.lines.contains(u"[BUTTON_REORDER] PERSIST_RESULT=error visible_ids_not_in_panel"_s));
        // The last slot is left out because the reload has refilled it. The first 23 are in their
        // old order, so no part of the move was stored.
        QCOMPARE(button_ids(tab).mid(0, 23), before.mid(0, 23));
        QCOMPARE(fixture.reordered, 0);
        // The grid shows what the store holds (topped up to 24 again).
        QCOMPARE(fixture.shown_ids(), button_ids(tab));
    }

    void a_short_tile_drag_does_not_start_and_a_long_one_reorders() {
        const qint64 tab = first_panel_id();
        QList<qint64> before;
        int drags = 0;
        // The runner is handed to the constructor and so is written before the fixture exists. It
        // reaches the fixture through this pointer, which is set before any drag can start.
        GridFixture* fixture_pointer = nullptr;
        GridFixture fixture([&](QDrag& drag) {
            ++drags;
            GridFixture& f = *fixture_pointer;
            DeckButton* source = f.tile(0);
            auto* effect = qobject_cast<QGraphicsOpacityEffect*>(source->graphicsEffect());
            // QVERIFY returns without a value and so does not fit in this lambda. A failed
            // condition skips the drop instead, and the order check after the drag then fails.
            if (effect == nullptr || !qFuzzyCompare(effect->opacity(), DRAGGED_TILE_OPACITY))
                return Qt::IgnoreAction;
            if (read_id_payload(drag.mimeData(), BUTTON_ID_MIME_TYPE) != before[0]) return Qt::IgnoreAction;
            send_drag_enter(f.grid, f.centre(0), drag.mimeData());
            send_drag_move(f.grid, f.centre(4), drag.mimeData());
            send_drop(f.grid, f.centre(4), drag.mimeData());
            return Qt::MoveAction;
        });
        fixture_pointer = &fixture;
        // Read after the fixture has filled the panel to 24 slots; the runner looks at it only
        // once a drag begins.
        before = button_ids(tab);
        fixture.grid->set_organize_mode(true);
        DeckButton* tile = fixture.tile(0);

        send_mouse(tile, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(20, 20));
        // Counted as horizontal plus vertical distance from the press at (20, 20): 5 + 4 = 9 is
        // one short of starting a drag.
        send_mouse(tile, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(25, 24));  // distance 9
        QCOMPARE(drags, 0);
        QVERIFY(!tile->is_dragging());
        // 6 + 4 = 10 starts it. This is a single pixel from the previous move, so the distance is
        // measured from the press and not from move to move.
        send_mouse(tile, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(26, 24));  // distance 10
        QCOMPARE(drags, 1);
        // The runner is called from within the mouse move and drops before it returns, so the new
        // order is already stored here, ahead of the reorder report.
        QCOMPARE(button_ids(tab), moved(before, 0, 4));
        // The grid waits for the drag's end before it rebuilds its tiles.
        QTRY_COMPARE(fixture.reordered, 1);
        QCOMPARE(fixture.shown_ids(), moved(before, 0, 4));
    }
};

// Runs the private slots of the class as tests, apart from init(), cleanup() and the functions
// ending in _data, which Qt Test calls around them.
QTEST_MAIN(TestDeckGrid)
#include "test_deck_grid.moc"
