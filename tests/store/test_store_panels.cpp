// Panel and slot operations: limits, fixed messages, ordering and "refused input changes nothing".

#include "store/buttons.h"
#include "store/database.h"
#include "store/panel_contents.h"
#include "store/panels.h"
#include "store_fixture.h"

#include <QFileInfo>
#include <QtTest>

using namespace nuvero;
using namespace nuvero::store;
using namespace nuvero::store::testing;
using namespace Qt::StringLiterals;

namespace {

// Rows come back as text with the columns joined by "|", for example "1|Trabalho|1". Sorting by id
// rather than position keeps each panel on the same line, so a reorder shows up as a changed
// position inside a row.
QStringList panel_rows() {
    return sql_rows("SELECT id, name, position FROM tabs ORDER BY id");
}
// Covers the slots of all panels, so a before/after comparison also catches a change in a panel
// the tested call was not meant to touch.
QStringList slot_rows() {
    return sql_rows("SELECT id, tab_id, position FROM buttons ORDER BY id");
}

// Reads through get_tabs() and keeps its order, so comparisons test the order the store reports
// and not just the stored numbers.
QList<qint64> panel_ids_in_order() {
    QList<qint64> ids;
    for (const model::Panel& panel : get_tabs()) ids.append(panel.id);
    return ids;
}

// Not sorted here: a comparison with {1, 2, 3} checks both the numbers and that get_buttons()
// returns them in ascending order.
QList<int> slot_positions(qint64 tab_id) {
    QList<int> positions;
    for (const model::Button& button : get_buttons(tab_id)) positions.append(button.position);
    return positions;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot with a matching _data function runs once
// per row of that table. Expected refusals are compared by their exact message, so changing a text
// in the store means changing it here too.
class TestStorePanels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test and each data row. Several tests write identifiers such as 1, 2 or 999
    // literally, which works only while each run starts from an empty store that numbers from 1.
    void init() { home_.renew(); }

    void panel_names_are_cleaned_data();
    void panel_names_are_cleaned();
    void slot_counts_are_checked_data();
    void slot_counts_are_checked();
    void new_panels_go_to_the_end_with_empty_slots();
    void rename_cleans_and_ignores_unknown_panels();
    void delete_moves_later_panels_up();
    void delete_unknown_panel_changes_nothing();
    void reorder_tabs_accepts_text_identifiers();
    void reorder_tabs_refusals_data();
    void reorder_tabs_refusals();
    void ensure_slots_fills_lowest_free_positions_data();
    void ensure_slots_fills_lowest_free_positions();
    void ensure_slots_refuses_bad_counts_data();
    void ensure_slots_refuses_bad_counts();
    void ensure_slots_ignores_unknown_panel();
    void reorder_buttons_follows_list();
    void reorder_buttons_refusals_data();
    void reorder_buttons_refusals();
    void button_reads();
    void button_name_and_icon_edits();
    void whole_store_read_matches_the_single_reads();

private:
    // The only state the tests share. Anything else a test needs it must create itself, starting
    // with init_database().
    FreshDataHome home_;
};

void TestStorePanels::panel_names_are_cleaned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");  // empty: refused
    // 26 letters and 4 digits make 30 characters; the first 24 end at "x".
    const QString thirty = u"abcdefghijklmnopqrstuvwxyz0123"_s;
    QTest::newRow("30 characters cut to 24") << thirty << thirty.left(24);
    QTest::newRow("exactly 24 kept") << thirty.left(24) << thirty.left(24);
    // The input is 3 + 24 + 2 = 29 characters. Cutting before trimming would keep three spaces and
    // only 21 letters, so this row fixes the order of the two steps.
    QTest::newRow("trimmed before counting") << (u"   "_s + thirty.left(24) + u"  "_s) << thirty.left(24);
    // The expected text is exactly 24 characters, ending at the accented "í". Counting UTF-8 bytes
    // instead would cut it earlier, because each accented letter takes two bytes and the dash
    // three.
    QTest::newRow("accents count as one")
        << u"Ação rápida — áudio e vídeo!!"_s << u"Ação rápida — áudio e ví"_s;
    // 23 letters then an emoji (two UTF-16 units): the emoji is the 24th character and stays whole.
    QTest::newRow("emoji is never split") << (thirty.left(23) + u"🎮xyz"_s) << (thirty.left(23) + u"🎮"_s);
    QTest::newRow("huge name") << QString(1'000'000, u'n') << QString(24, u'n');
    QTest::newRow("only spaces") << u"    "_s << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("line breaks and tabs") << u"\n\t\r "_s << QString();
}

void TestStorePanels::panel_names_are_cleaned() {
    QFETCH(QString, name);
    QFETCH(QString, stored);
    init_database();
    // An empty expected name marks a refusal, so the row must produce the message and leave no
    // panel behind.
    if (stored.isEmpty()) {
        QCOMPARE(validation_message([&] { create_tab(name, 6); }),
                 u"O nome do painel nao pode estar vazio"_s);
        QCOMPARE(get_tabs().size(), 0);
        return;
    }
    const qint64 tab_id = create_tab(name, 6);
    QCOMPARE(get_tabs().value(0).name, stored);

    // Renaming cleans the same way.
    rename_tab(tab_id, u"x"_s);
    rename_tab(tab_id, name);
    QCOMPARE(get_tabs().value(0).name, stored);
}

// Valid counts run from 1 to 24 inclusive. Both limits are tested together with their nearest
// refused neighbours, 0 and 25, and each side has its own message.
void TestStorePanels::slot_counts_are_checked_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("message");  // empty: accepted
    QTest::newRow("one") << 1 << QString();
    QTest::newRow("twenty-four") << 24 << QString();
    QTest::newRow("zero") << 0 << u"O painel deve ter pelo menos um botao"_s;
    QTest::newRow("negative") << -3 << u"O painel deve ter pelo menos um botao"_s;
    QTest::newRow("twenty-five") << 25 << u"Limite de botoes do painel atingido"_s;
    QTest::newRow("huge") << std::numeric_limits<int>::max() << u"Limite de botoes do painel atingido"_s;
}

void TestStorePanels::slot_counts_are_checked() {
    QFETCH(int, count);
    QFETCH(QString, message);
    // Refused rows run without init_database() on purpose: the check that no database file exists
    // only means something if nothing here has created one.
    if (!message.isEmpty()) {
        QCOMPARE(validation_message([&] { create_tab(u"Painel"_s, count); }), message);
        // Refused before the database is opened.
        QVERIFY(!QFileInfo::exists(db_path()));
        return;
    }
    init_database();
    const qint64 tab_id = create_tab(u"Painel"_s, count);
    QCOMPARE(get_buttons(tab_id).size(), count);
}

void TestStorePanels::new_panels_go_to_the_end_with_empty_slots() {
    init_database();
    const qint64 first = create_tab(u"A"_s, 2);
    const qint64 second = create_tab(u"B"_s, 3);
    sql_exec("UPDATE tabs SET position = 7 WHERE name = 'B'");  // a gap must not confuse "at the end"
    // The new position is the highest one plus one, 7 + 1 = 8. Counting panels would give 3 and
    // place C ahead of B.
    const qint64 third = create_tab(u"C"_s, 1);

    QCOMPARE(panel_ids_in_order(), (QList<qint64>{first, second, third}));
    QCOMPARE(get_tabs().value(2).position, 8);
    QCOMPARE(slot_positions(second), (QList<int>{1, 2, 3}));
    for (const model::Button& slot : get_buttons(second)) {
        QCOMPARE(slot.tab_id, second);
        // An unused slot has no name and no icon at all, which is different from holding empty
        // strings.
        QVERIFY(!slot.name.has_value() && !slot.icon.has_value() && !slot.is_locked);
    }
}

void TestStorePanels::rename_cleans_and_ignores_unknown_panels() {
    init_database();
    const qint64 tab_id = create_tab(u"A"_s, 1);
    rename_tab(tab_id, u"  Trabalho  "_s);
    // No panel has this identifier. The call must return quietly, and the row comparison below
    // shows that it neither renamed the existing panel nor added one.
    rename_tab(tab_id + 100, u"Outro"_s);
    QCOMPARE(panel_rows(), QStringList{QString::number(tab_id) + u"|Trabalho|1"_s});
    QCOMPARE(validation_message([&] { rename_tab(tab_id, u" "_s); }),
             u"O nome do painel nao pode estar vazio"_s);
    // The refused rename must leave the earlier name in place.
    QCOMPARE(get_tabs().value(0).name, u"Trabalho"_s);
}

void TestStorePanels::delete_moves_later_panels_up() {
    init_database();
    const qint64 first = create_tab(u"A"_s, 2);
    const qint64 second = create_tab(u"B"_s, 2);
    const qint64 third = create_tab(u"C"_s, 2);
    // Taken before the deletion, because afterwards the panel's slots can no longer be looked up.
    const qint64 doomed_button = get_buttons(second).value(0).id;
    // Selecting from buttons adds one action for each of the 6 slots. Deleting B must therefore
    // take 2 slots and 2 actions with it and leave 4 of each.
    sql_exec(
        "INSERT INTO actions (button_id, type, value, position) "
        "SELECT id, 'wait', '10', 1 FROM buttons");

    QVERIFY(delete_tab(second));

    const QList<model::Panel> panels = get_tabs();
    QCOMPARE(panels.size(), 2);
    QCOMPARE(panels.value(0).id, first);
    QCOMPARE(panels.value(0).position, 1);
    QCOMPARE(panels.value(1).id, third);
    // C moves from position 3 to 2, closing the gap B left.
    QCOMPARE(panels.value(1).position, 2);
    QVERIFY(!get_button(doomed_button).has_value());
    QVERIFY(get_actions_for_button(doomed_button).isEmpty());
    // Counting the raw rows finds leftovers that reads by button or by panel could miss, such as
    // actions whose button is gone.
    QCOMPARE(sql_int("SELECT COUNT(*) FROM actions"), 4);
    QCOMPARE(sql_int("SELECT COUNT(*) FROM buttons"), 4);
}

void TestStorePanels::delete_unknown_panel_changes_nothing() {
    init_database();
    create_tab(u"A"_s, 2);
    create_tab(u"B"_s, 2);
    // Positions become 10 and 20. Renumbering after a failed delete would turn them into 1 and 2,
    // which the comparison would catch; with the original 1 and 2 it would go unnoticed.
    sql_exec("UPDATE tabs SET position = position * 10");  // not renumbered by a no-op
    const QStringList before = panel_rows();
    QVERIFY(!delete_tab(999));
    QCOMPARE(panel_rows(), before);
}

void TestStorePanels::reorder_tabs_accepts_text_identifiers() {
    init_database();
    const qint64 a = create_tab(u"A"_s, 1);
    const qint64 b = create_tab(u"B"_s, 1);
    const qint64 c = create_tab(u"C"_s, 1);
    // Identifiers may arrive as text, as text with spaces around it, or as a double with a whole
    // value. All three forms must resolve to the same panels as plain integers.
    reorder_tabs(QVariantList{QString::number(c), u" "_s + QString::number(a) + u" "_s, QVariant(double(b))});
    QCOMPARE(panel_ids_in_order(), (QList<qint64>{c, a, b}));
    // A leading plus sign and a leading tab are accepted as well, mixed with a real integer in the
    // same list.
    reorder_tabs(QVariantList{u"+"_s + QString::number(a), qint64(c), u"\t"_s + QString::number(b)});
    QCOMPARE(panel_ids_in_order(), (QList<qint64>{a, c, b}));
    reorder_tabs(QList<qint64>{b, c, a});
    QCOMPARE(panel_ids_in_order(), (QList<qint64>{b, c, a}));
    // After three reorders the positions are still exactly 1, 2 and 3, with no gaps or repeats.
    QCOMPARE(sql_rows("SELECT position FROM tabs ORDER BY position"), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
}

void TestStorePanels::reorder_tabs_refusals_data() {
    QTest::addColumn<QVariantList>("ids");
    QTest::addColumn<QString>("message");
    const QString mismatch = u"A lista de paineis nao corresponde aos paineis existentes"_s;
    // The three panels of the test have identifiers 1, 2 and 3.
    QTest::newRow("empty") << QVariantList{} << u"A lista de paineis nao pode estar vazia"_s;
    // This list names all three panels and repeats one, so it also has the wrong length. The
    // expected message shows that duplicates are reported ahead of a mismatch.
    QTest::newRow("repeated") << QVariantList{1, 2, 2, 3} << u"A lista de paineis contem IDs duplicados"_s;
    // The length is right and 1 differs from "1" until both are read as numbers, so duplicates
    // have to be looked for after conversion.
    QTest::newRow("repeated in text form")
        << QVariantList{1, u"1"_s, 2} << u"A lista de paineis contem IDs duplicados"_s;
    QTest::newRow("one missing") << QVariantList{3, 1} << mismatch;
    QTest::newRow("one unknown extra") << QVariantList{3, 1, 2, 4} << mismatch;
    QTest::newRow("unknown instead of known") << QVariantList{3, 1, 9} << mismatch;
    QTest::newRow("text that is not a number") << QVariantList{3, u"um"_s, 2} << mismatch;
    // Rounding 1.5 down to 1 would turn this into the valid list 3, 1, 2. A fraction has to be
    // refused, not truncated.
    QTest::newRow("fraction") << QVariantList{3, 1.5, 2} << mismatch;
    // QVariant can convert true to 1, which would also make the list valid, so the type has to be
    // looked at before the value.
    QTest::newRow("boolean") << QVariantList{3, true, 2} << mismatch;
    QTest::newRow("null") << QVariantList{3, QVariant(), 2} << mismatch;
    QTest::newRow("nested list") << QVariantList{3, QVariantList{1}, 2} << mismatch;
    // The text is all digits but does not fit in a 64-bit integer, so the conversion fails instead
    // of giving some other identifier.
    QTest::newRow("number too large") << QVariantList{3, u"99999999999999999999999"_s, 2} << mismatch;
}

void TestStorePanels::reorder_tabs_refusals() {
    QFETCH(QVariantList, ids);
    QFETCH(QString, message);
    init_database();
    for (const QString& name : {u"A"_s, u"B"_s, u"C"_s}) create_tab(name, 1);
    // 4 - position swaps 1 and 3 and keeps 2. With the order now different from the identifiers, a
    // refused call that still renumbered the panels in identifier order would be noticed.
    sql_exec("UPDATE tabs SET position = 4 - position");  // order 3, 2, 1
    const QStringList before = panel_rows();

    QCOMPARE(validation_message([&] { reorder_tabs(ids); }), message);
    QCOMPARE(panel_rows(), before);
}

void TestStorePanels::ensure_slots_fills_lowest_free_positions_data() {
    QTest::addColumn<QList<int>>("existing");
    QTest::addColumn<int>("target");
    QTest::addColumn<QList<int>>("expected");
    // Three slots exist and six are wanted, so three are added at the lowest free positions: 3, 4
    // and then 6.
    QTest::newRow("gaps filled first") << QList<int>{1, 2, 5} << 6 << QList<int>{1, 2, 3, 4, 5, 6};
    // The lambda is called on the spot to build the list 1 to 24.
    QTest::newRow("grows to 24") << QList<int>{1, 2, 3, 4, 5, 6} << 24 << [] {
        QList<int> all;
        for (int position = 1; position <= 24; ++position) all.append(position);
        return all;
    }();
    // The target is a number of slots, not a highest position: three slots already exist, so the
    // gaps at 3 and 4 stay.
    QTest::newRow("enough slots: unchanged") << QList<int>{1, 2, 5} << 3 << QList<int>{1, 2, 5};
    QTest::newRow("more than asked: never removed") << QList<int>{1, 2, 3, 4} << 2 << QList<int>{1, 2, 3, 4};
    // Two slots exist and four are wanted, so only 1 and 2 are added. Positions 3 to 6 stay free
    // and the existing 7 and 9 do not move.
    QTest::newRow("only high positions") << QList<int>{7, 9} << 4 << QList<int>{1, 2, 7, 9};
}

void TestStorePanels::ensure_slots_fills_lowest_free_positions() {
    QFETCH(QList<int>, existing);
    QFETCH(int, target);
    QFETCH(QList<int>, expected);
    init_database();
    const qint64 tab_id = create_tab(u"A"_s, 1);
    // create_tab() insists on at least one slot, numbered from 1. Clearing the table lets each row
    // set up its own positions, gaps included.
    sql_exec("DELETE FROM buttons");
    {
        // The enclosing block ends this connection before ensure_tab_button_slots() runs, so the
        // test holds none open during the call.
        Connection connection = store::connect();
        for (int position : existing) {
            connection.prepare("INSERT INTO buttons (tab_id, position) VALUES (?, ?)")
                .bind_int(1, tab_id)
                .bind_int(2, position)
                .run();
        }
    }
    ensure_tab_button_slots(tab_id, target);
    QList<int> positions = slot_positions(tab_id);
    QCOMPARE(positions, expected);
    for (const model::Button& slot : get_buttons(tab_id)) QVERIFY(!slot.name.has_value());
}

void TestStorePanels::ensure_slots_refuses_bad_counts_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("message");
    QTest::newRow("zero") << 0 << u"O painel deve ter pelo menos um botao"_s;
    QTest::newRow("negative") << -1 << u"O painel deve ter pelo menos um botao"_s;
    QTest::newRow("above a panel's 24 slots") << 25 << u"Limite de botoes do painel atingido"_s;
    QTest::newRow("huge") << std::numeric_limits<int>::max() << u"Limite de botoes do painel atingido"_s;
}

// The panel already has 2 slots, more than the 0 or -1 asked for. Such counts must still be
// refused, not treated as "enough slots already".
void TestStorePanels::ensure_slots_refuses_bad_counts() {
    QFETCH(int, count);
    QFETCH(QString, message);
    init_database();
    const qint64 tab_id = create_tab(u"A"_s, 2);
    QCOMPARE(validation_message([&] { ensure_tab_button_slots(tab_id, count); }), message);
    QCOMPARE(slot_positions(tab_id), (QList<int>{1, 2}));
}

void TestStorePanels::ensure_slots_ignores_unknown_panel() {
    init_database();
    // The store has no panels at all. The call must neither fail nor create slots that belong to
    // no panel.
    ensure_tab_button_slots(42, 24);
    QCOMPARE(sql_int("SELECT COUNT(*) FROM buttons"), 0);
}

void TestStorePanels::reorder_buttons_follows_list() {
    init_database();
    const qint64 tab_id = create_tab(u"A"_s, 3);
    const qint64 other_tab = create_tab(u"B"_s, 2);
    // Both lists are copied before the reorder and serve as the reference for what moved and what
    // must not.
    const QList<model::Button> slots = get_buttons(tab_id);
    const QList<model::Button> other_slots = get_buttons(other_tab);

    // Asks for third, first, second, with one identifier given as text. The slots keep their
    // identifiers and take positions 1, 2 and 3 in list order.
    reorder_buttons(tab_id, QVariantList{QString::number(slots[2].id), slots[0].id, slots[1].id});
    QList<qint64> order;
    for (const model::Button& slot : get_buttons(tab_id)) order.append(slot.id);
    QCOMPARE(order, (QList<qint64>{slots[2].id, slots[0].id, slots[1].id}));
    QCOMPARE(slot_positions(tab_id), (QList<int>{1, 2, 3}));
    QCOMPARE(get_buttons(other_tab), other_slots);
}

void TestStorePanels::reorder_buttons_refusals_data() {
    QTest::addColumn<QVariantList>("ids");
    QTest::addColumn<QString>("message");
    const QString mismatch = u"A lista de botoes nao corresponde ao painel"_s;
    // Panel 1 has slots 1, 2, 3; panel 2 has slots 4 and 5.
    QTest::newRow("empty") << QVariantList{} << u"A lista de botoes nao pode estar vazia"_s;
    QTest::newRow("repeated") << QVariantList{1, 2, 3, 3} << u"A lista de botoes contem IDs duplicados"_s;
    QTest::newRow("one missing") << QVariantList{3, 1} << mismatch;
    // The length is right and slot 4 exists, but in panel 2. Checking only the count, or only that
    // the slots exist, would let it through.
    QTest::newRow("slot of another panel") << QVariantList{3, 1, 4} << mismatch;
    // All of panel 1's slots are present here, so a check that merely looks for missing ones would
    // not be enough.
    QTest::newRow("all slots plus another panel's") << QVariantList{3, 1, 2, 4} << mismatch;
    QTest::newRow("text that is not a number") << QVariantList{3, 1, u"dois"_s} << mismatch;
    QTest::newRow("map") << QVariantList{3, 1, QVariantMap{{u"id"_s, 2}}} << mismatch;
}

void TestStorePanels::reorder_buttons_refusals() {
    QFETCH(QVariantList, ids);
    QFETCH(QString, message);
    init_database();
    create_tab(u"A"_s, 3);
    create_tab(u"B"_s, 2);
    // Taken over both panels, so slot 4 being renumbered or moved into panel 1 would also show.
    const QStringList before = slot_rows();
    QCOMPARE(validation_message([&] { reorder_buttons(1, ids); }), message);
    QCOMPARE(slot_rows(), before);
}

void TestStorePanels::button_reads() {
    init_database();
    const qint64 tab_id = create_tab(u"A"_s, 3);
    const qint64 other = create_tab(u"B"_s, 1);
    const QList<model::Button> slots = get_buttons(tab_id);
    // Button 2 is the second slot of panel A, since a new store numbers slots from 1 in the order
    // they are created.
    sql_exec("UPDATE buttons SET is_locked = 1, name = 'Fixo', icon = 'WEB' WHERE id = 2");
    // Stored with positions 2, 1, 3, so the reads below pass only if the actions are sorted by
    // position and not by insertion.
    sql_exec(
        "INSERT INTO actions (button_id, type, value, position) VALUES "
        "(2, 'wait', '20', 2), (2, 'open_url', 'https://a.example', 1), (2, 'wait', NULL, 3)");

    const std::optional<model::Button> locked = get_button(2);
    QVERIFY(locked.has_value());
    QCOMPARE(locked->tab_id, tab_id);
    QCOMPARE(locked->name, std::optional<QString>(u"Fixo"_s));
    QCOMPARE(locked->icon, std::optional<QString>(u"WEB"_s));
    QVERIFY(locked->is_locked);
    QVERIFY(!get_button(999).has_value());

    const QList<model::Action> actions = get_actions_for_button(2);
    QCOMPARE(actions.size(), 3);
    QCOMPARE(actions[0].type, u"open_url"_s);
    QCOMPARE(actions[0].position, 1);
    QCOMPARE(actions[1].value, std::optional<QString>(u"20"_s));
    // A NULL value must come back as no value, not as an empty string.
    QCOMPARE(actions[2].value, std::nullopt);
    QVERIFY(get_actions_for_button(999).isEmpty());

    QList<qint64> ids = get_existing_button_ids();
    // The test relies on no particular order from get_existing_button_ids(), so the result is
    // sorted before comparing. It must include the slots of both panels.
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, (QList<qint64>{slots[0].id, slots[1].id, slots[2].id, get_buttons(other).value(0).id}));
}

void TestStorePanels::button_name_and_icon_edits() {
    init_database();
    const qint64 tab_id = create_tab(u"A"_s, 1);
    const qint64 button_id = get_buttons(tab_id).value(0).id;

    update_button_name(button_id, u"  Abrir  "_s);
    QCOMPARE(get_button(button_id)->name, std::optional<QString>(u"Abrir"_s));
    // A name made only of spaces and line breaks is empty once trimmed. It is refused and the
    // earlier name stays.
    QCOMPARE(validation_message([&] { update_button_name(button_id, u" \n "_s); }),
             u"Nome do botao nao pode ser vazio"_s);
    QCOMPARE(get_button(button_id)->name, std::optional<QString>(u"Abrir"_s));

    // The icon path is stored as given; a file that does not exist is no reason to refuse it.
    update_button_icon(button_id, u"/does/not/exist.png"_s);
    QCOMPARE(get_button(button_id)->icon, std::optional<QString>(u"/does/not/exist.png"_s));
    // Passing no value clears the icon, whereas a button name cannot be cleared this way with
    // blank text.
    update_button_icon(button_id, std::nullopt);
    QCOMPARE(get_button(button_id)->icon, std::nullopt);

    // Edits to an unknown button are ignored without an error, and the count below shows that no
    // row was added for it.
    update_button_name(999, u"x"_s);
    update_button_icon(999, u"x"_s);
    QCOMPARE(sql_int("SELECT COUNT(*) FROM buttons"), 1);
}

// Runs the tests with a core application only, so no display is needed. The .moc include has to
// stay in this file because the Q_OBJECT class is declared here and not in a header.
QTEST_GUILESS_MAIN(TestStorePanels)
#include "test_store_panels.moc"

void TestStorePanels::whole_store_read_matches_the_single_reads() {
    init_database();
    QVERIFY(get_all_panel_contents().isEmpty());
    const qint64 first = create_tab(u"A"_s, 3);
    const qint64 second = create_tab(u"B"_s, 2);
    const qint64 third = create_tab(u"C"_s, 1);
    // Orders that differ from the identifiers, actions stored out of order, a panel without slots.
    reorder_tabs(QList<qint64>{third, first, second});
    // The panels now stand as C, A, B. Prepending reverses A's slots from 1, 2, 3 to 3, 2, 1, so
    // slot 2 ends up in the middle.
    QList<qint64> slots_of_first;
    for (const model::Button& button : get_buttons(first)) slots_of_first.prepend(button.id);
    reorder_buttons(first, slots_of_first);
    sql_exec("UPDATE buttons SET name = 'Dois', icon = 'WEB', is_locked = 1 WHERE id = 2");
    // Two of button 2's actions share position 2. Their order is then not settled by position
    // alone, and the identifier comparison below requires the whole read and the single reads to
    // settle it the same way.
    sql_exec(
        "INSERT INTO actions (button_id, type, value, position) VALUES "
        "(2, 'wait', '20', 2), (2, 'open_url', 'https://a.example', 1), (5, 'wait', NULL, 1), (2, 'wait', "
        "'5', 2)");
    // Inserted directly because create_tab() refuses a panel with zero slots. Position 9 puts it
    // after the other three.
    sql_exec("INSERT INTO tabs (name, position) VALUES ('Vazio', 9)");

    const QList<PanelContents> contents = get_all_panel_contents();
    const QList<model::Panel> panels = get_tabs();
    // A failed QCOMPARE leaves the test at once, so comparing sizes first keeps the indexing below
    // within range. The same holds for the button and action lists.
    QCOMPARE(contents.size(), panels.size());
    for (qsizetype p = 0; p < panels.size(); ++p) {
        const model::Panel& panel = contents[p].panel;
        QCOMPARE(panel.id, panels[p].id);
        QCOMPARE(panel.name, panels[p].name);
        QCOMPARE(panel.position, panels[p].position);
        const QList<model::Button> buttons = get_buttons(panel.id);
        QCOMPARE(contents[p].buttons.size(), buttons.size());
        for (qsizetype b = 0; b < buttons.size(); ++b) {
            const model::Button& button = contents[p].buttons[b].button;
            QCOMPARE(button.id, buttons[b].id);
            QCOMPARE(button.tab_id, buttons[b].tab_id);
            QCOMPARE(button.name, buttons[b].name);
            QCOMPARE(button.icon, buttons[b].icon);
            QCOMPARE(button.position, buttons[b].position);
            QCOMPARE(button.is_locked, buttons[b].is_locked);
            const QList<model::Action> actions = get_actions_for_button(button.id);
            const QList<model::Action>& read = contents[p].buttons[b].actions;
            QCOMPARE(read.size(), actions.size());
            // A third way to the same data: get_button_contents() must agree with both the whole
            // read and the separate reads.
            const std::optional<ButtonContents> single = get_button_contents(button.id);
            QVERIFY(single.has_value());
            QCOMPARE(single->button.name, button.name);
            QCOMPARE(single->actions.size(), actions.size());
            for (qsizetype a = 0; a < actions.size(); ++a) {
                QCOMPARE(read[a].id, actions[a].id);
                QCOMPARE(read[a].type, actions[a].type);
                QCOMPARE(read[a].value, actions[a].value);
                QCOMPARE(read[a].position, actions[a].position);
                QCOMPARE(single->actions[a].id, actions[a].id);
            }
        }
    }
    QVERIFY(!get_button_contents(999).has_value());
    // The arrangement really is out of the identifiers' order.
    QCOMPARE(contents.first().panel.id, third);
    QCOMPARE(contents.last().panel.name, u"Vazio"_s);
    QVERIFY(contents.last().buttons.isEmpty());
    // Index 1 is panel A, which stands second after the reorder; its first slot is now 3.
    QCOMPARE(contents[1].buttons.first().button.id, slots_of_first.first());
    QCOMPARE(contents[1].buttons[1].button.id, qint64(2));
    // Three of the four inserted actions belong to button 2. The fourth belongs to button 5 in
    // panel B and must not be listed here.
    QCOMPARE(contents[1].buttons[1].actions.size(), 3);
}
