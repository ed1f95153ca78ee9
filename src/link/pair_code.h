#pragma once
// The short-lived pairing code shown in the pairing QR code. It lives in memory only. The pairing dialog
// rotates it on the GUI thread while the phone-link thread compares phones' codes with it, so every access
// goes through one mutex.

#include <QString>

#include <mutex>

namespace nuvero::link {

// 24 random bytes as URL-safe Base64 without padding: 32 characters.
inline constexpr int PAIR_CODE_BYTES = 24;

class PairCode {
public:
    // Starts with a fresh code.
    PairCode();

    QString current() const;
    // Replaces the code and returns the new one; the old one stops pairing at once.
    QString rotate();
    // The candidate equals the current code. The comparison takes the same time whatever the first
    // differing character, so timing tells a guesser nothing.
    bool matches(const QString& candidate) const;

private:
    mutable std::mutex mutex_;
    QString code_;
};

}  // namespace nuvero::link
