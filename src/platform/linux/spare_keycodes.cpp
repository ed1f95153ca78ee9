/*
 * Tracks which symbol-less keycodes are free and which are lent to a keysym, without touching the
 * X server itself. An operation starts with refresh, then choose picks a keycode without reserving
 * it; after a Remap the caller reports the new mapping through lent. Calls to used, hold and
 * release keep the rest time current, and due_for_restore lists what can go back, confirmed by
 * restored. A keycode is never in free_ and lent_ at once. There is no locking, so callers must
 * serialise access.
 */
#include "platform/linux/spare_keycodes.h"

#include <algorithm>

namespace nuvero::platform {

void SpareKeycodes::refresh(const QList<int>& empty_keycodes,
                            const std::function<quint32(int keycode)>& keysym_now) {
    for (auto loan = lent_.begin(); loan != lent_.end();) {
        // A held loan survives even when its keysym has changed, so the matching release still
        // finds it.
        if (keysym_now(loan->first) != loan->second.keysym && loan->second.holds == 0) {
            loan = lent_.erase(loan);
        } else {
            ++loan;
        }
    }
    free_.clear();
    for (const int keycode : empty_keycodes) {
        // A held loan whose mapping was wiped also shows up as empty here; it must not be offered
        // as free.
        if (!lent_.count(keycode)) free_.append(keycode);
    }
    std::sort(free_.begin(), free_.end());
}

SpareKeycodes::Choice SpareKeycodes::choose(quint32 keysym, Clock::time_point now) const {
    for (const auto& [keycode, loan] : lent_) {
        if (loan.keysym == keysym) return {Choice::Kind::Ready, keycode, {}};
    }
    if (!free_.isEmpty()) return {Choice::Kind::Remap, free_.front(), {}};

    // Lend again the keycode that has rested longest, once it has rested long enough.
    const std::pair<const int, Loan>* oldest = nullptr;
    for (const auto& entry : lent_) {
        if (entry.second.holds > 0) continue;
        // The strict comparison leaves ties with the lowest keycode, since the map iterates in
        // ascending order.
        if (!oldest || entry.second.last_used < oldest->second.last_used) oldest = &entry;
    }
    if (!oldest) return {Choice::Kind::Exhausted, 0, {}};
    // With a settle time of 500 ms and a last use at 1000 ms, a call at 1200 ms gets Wait with
    // retry_at 1500 ms, and one at 1500 ms gets Remap.
    const Clock::time_point rested_at = oldest->second.last_used + settle_time_;
    if (now >= rested_at) return {Choice::Kind::Remap, oldest->first, {}};
    return {Choice::Kind::Wait, oldest->first, rested_at};
}

void SpareKeycodes::lent(int keycode, quint32 keysym, Clock::time_point now) {
    free_.removeAll(keycode);
    Loan& loan = lent_[keycode];
    loan.keysym = keysym;
    loan.last_used = now;
}

void SpareKeycodes::used(int keycode, Clock::time_point now) {
    if (const auto loan = lent_.find(keycode); loan != lent_.end()) loan->second.last_used = now;
}

void SpareKeycodes::hold(int keycode) {
    if (const auto loan = lent_.find(keycode); loan != lent_.end()) ++loan->second.holds;
}

void SpareKeycodes::release(int keycode, Clock::time_point now) {
    if (const auto loan = lent_.find(keycode); loan != lent_.end()) {
        // Holds are counted, so two holds need two releases; an unmatched release stops at zero.
        loan->second.holds = std::max(0, loan->second.holds - 1);
        loan->second.last_used = now;
    }
}

std::vector<int> SpareKeycodes::due_for_restore(Clock::time_point now) const {
    std::vector<int> due;
    for (const auto& [keycode, loan] : lent_) {
        // Uses the same inclusive limit as choose, so a caller waking exactly at next_restore_time
        // finds the keycode due.
        if (loan.holds == 0 && now >= loan.last_used + settle_time_) due.push_back(keycode);
    }
    return due;
}

std::vector<int> SpareKeycodes::restorable() const {
    std::vector<int> keycodes;
    for (const auto& [keycode, loan] : lent_) {
        if (loan.holds == 0) keycodes.push_back(keycode);
    }
    return keycodes;
}

void SpareKeycodes::restored(int keycode) {
    // Ignoring a keycode that is not lent keeps duplicates out of free_.
    if (lent_.erase(keycode) == 0) return;
    free_.append(keycode);
    std::sort(free_.begin(), free_.end());
}

std::optional<SpareKeycodes::Clock::time_point> SpareKeycodes::next_restore_time() const {
    std::optional<Clock::time_point> next;
    for (const auto& [keycode, loan] : lent_) {
        if (loan.holds > 0) continue;
        const Clock::time_point at = loan.last_used + settle_time_;
        if (!next || at < *next) next = at;
    }
    return next;
}

std::optional<quint32> SpareKeycodes::lent_keysym(int keycode) const {
    if (const auto loan = lent_.find(keycode); loan != lent_.end()) return loan->second.keysym;
    return std::nullopt;
}

}  // namespace nuvero::platform
