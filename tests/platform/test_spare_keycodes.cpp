// Lending spare keycodes to characters missing from the keymap: reuse, resting before a keycode is lent
// again or restored, held keys, and keymaps replaced by someone else.

#include "platform/linux/spare_keycodes.h"

#include <QtTest>

using nuvero::platform::SpareKeycodes;
using Kind = SpareKeycodes::Choice::Kind;
using std::chrono::milliseconds;

namespace {

constexpr milliseconds SETTLE{1000};
const SpareKeycodes::Clock::time_point T0{std::chrono::hours(1)};

// A keymap in which the given keycodes are empty and the lent ones still carry what was lent.
void refresh(SpareKeycodes& spares, const QList<int>& empty) {
    spares.refresh(empty, [&spares](int keycode) { return spares.lent_keysym(keycode).value_or(0); });
}

}  // namespace

class TestSpareKeycodes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lends_the_lowest_free_keycode_then_reuses_it() {
        SpareKeycodes spares(SETTLE);
        refresh(spares, {200, 93, 120});
        const auto first = spares.choose(0xe1, T0);
        QCOMPARE(first.kind, Kind::Remap);
        QCOMPARE(first.keycode, 93);
        spares.lent(93, 0xe1, T0);

        const auto again = spares.choose(0xe1, T0 + milliseconds(1));
        QCOMPARE(again.kind, Kind::Ready);
        QCOMPARE(again.keycode, 93);
        const auto other = spares.choose(0x20ac, T0);
        QCOMPARE(other.kind, Kind::Remap);
        QCOMPARE(other.keycode, 120);
    }

    // With every spare keycode lent, the one that has rested longest is lent again, but only once it has
    // rested for the settle time: a window may still be translating its last press.
    void relends_only_after_the_settle_time() {
        SpareKeycodes spares(SETTLE);
        refresh(spares, {10, 11});
        spares.lent(10, 1, T0);
        spares.lent(11, 2, T0 + milliseconds(300));

        const auto early = spares.choose(3, T0 + milliseconds(500));
        QCOMPARE(early.kind, Kind::Wait);
        QCOMPARE(early.keycode, 10);
        QCOMPARE(early.retry_at, T0 + SETTLE);

        spares.used(10, T0 + milliseconds(600));  // pressed again meanwhile: now 11 has rested longest
        const auto later = spares.choose(3, T0 + milliseconds(900));
        QCOMPARE(later.kind, Kind::Wait);
        QCOMPARE(later.keycode, 11);
        QCOMPARE(later.retry_at, T0 + milliseconds(1300));

        const auto rested = spares.choose(3, T0 + milliseconds(1300));
        QCOMPARE(rested.kind, Kind::Remap);
        QCOMPARE(rested.keycode, 11);
    }

    void no_spare_keycode_at_all() {
        SpareKeycodes spares(SETTLE);
        refresh(spares, {});
        QCOMPARE(spares.choose(1, T0).kind, Kind::Exhausted);
    }

    void held_keycodes_are_neither_relent_nor_restored() {
        SpareKeycodes spares(SETTLE);
        refresh(spares, {10});
        spares.lent(10, 1, T0);
        spares.hold(10);
        QCOMPARE(spares.choose(2, T0 + milliseconds(5000)).kind, Kind::Exhausted);
        QVERIFY(spares.due_for_restore(T0 + milliseconds(5000)).empty());
        QVERIFY(spares.restorable().empty());
        QVERIFY(!spares.next_restore_time());

        spares.release(10, T0 + milliseconds(5000));
        QVERIFY(spares.due_for_restore(T0 + milliseconds(5999)).empty());
        QCOMPARE(spares.next_restore_time(), std::optional(T0 + milliseconds(6000)));
        QCOMPARE(spares.due_for_restore(T0 + milliseconds(6000)), std::vector<int>{10});
    }

    void restore_frees_the_keycode() {
        SpareKeycodes spares(SETTLE);
        refresh(spares, {10, 11});
        spares.lent(11, 7, T0);
        spares.lent(10, 8, T0 + milliseconds(400));
        QCOMPARE(spares.next_restore_time(), std::optional(T0 + SETTLE));
        QCOMPARE(spares.due_for_restore(T0 + SETTLE), std::vector<int>{11});
        QCOMPARE(spares.restorable(), (std::vector<int>{10, 11}));
        spares.restored(11);
        QVERIFY(!spares.is_lent(11));
        QCOMPARE(spares.choose(9, T0 + SETTLE).keycode, 11);
    }

    // Someone replaced the keymap: a keycode that no longer carries its character is forgotten, so it is
    // never "restored" over the new mapping.
    void forgets_loans_undone_by_a_new_keymap() {
        SpareKeycodes spares(SETTLE);
        refresh(spares, {10, 11});
        spares.lent(10, 0xe1, T0);
        spares.lent(11, 0xe7, T0);
        spares.refresh({}, [](int keycode) { return keycode == 10 ? quint32(0x61) : quint32(0xe7); });
        QVERIFY(!spares.is_lent(10));
        QVERIFY(spares.is_lent(11));
        QCOMPARE(spares.due_for_restore(T0 + SETTLE), std::vector<int>{11});
        QCOMPARE(spares.choose(0xe1, T0 + milliseconds(1)).kind, Kind::Wait);
    }
};

QTEST_GUILESS_MAIN(TestSpareKeycodes)
#include "test_spare_keycodes.moc"
