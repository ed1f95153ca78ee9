/*
 * Holds one random code behind a mutex: readers get a copy, rotation swaps in a new value, and
 * matching compares against a copy so the lock is released first.
 */
#include "link/pair_code.h"

#include "shell/random_token.h"

namespace nuvero::link {

PairCode::PairCode() : code_(shell::random_token(PAIR_CODE_BYTES)) {}

QString PairCode::current() const {
    std::lock_guard lock(mutex_);
    return code_;
}

QString PairCode::rotate() {
    QString fresh = shell::random_token(PAIR_CODE_BYTES);
    std::lock_guard lock(mutex_);
    code_ = fresh;
    return fresh;
}

bool PairCode::matches(const QString& candidate) const {
    const QString code = current();
    if (candidate.size() != code.size()) return false;
    char16_t difference = 0;
    for (qsizetype index = 0; index < code.size(); ++index) {
        difference |= char16_t(candidate.at(index).unicode() ^ code.at(index).unicode());
    }
    // An empty code matches nothing, not even an empty candidate, for which the loop leaves the
    // difference at 0.
    return difference == 0 && !code.isEmpty();
}

}  // namespace nuvero::link
