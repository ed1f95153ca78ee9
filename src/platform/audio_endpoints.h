#pragma once
// Seam for the desktop's playback devices: which outputs are there, which one is the default, and the
// level and mute state of the default output. Implementations are called from button execution threads
// (several at a time) and from the GUI thread, so they must be safe to call concurrently; they never
// throw and never block without a time limit.

#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace nuvero::platform {

// One playback device as the audio system reports it.
struct AudioEndpoint {
    QString id;    // stable identifier the audio system uses for the device
    QString name;  // friendly name shown to the user
    bool is_default = false;
    friend bool operator==(const AudioEndpoint&, const AudioEndpoint&) = default;
};

// What a call answered: its value, or why there is none.
template <typename T>
struct AudioReply {
    std::optional<T> value;
    QString error;  // empty when the call succeeded

    bool ok() const { return value.has_value(); }
    static AudioReply success(T answer) { return {std::move(answer), {}}; }
    static AudioReply failure(const QString& reason) { return {std::nullopt, reason}; }
};

// The answer of a call that only does something.
using AudioStatus = AudioReply<std::monostate>;
inline AudioStatus audio_done() {
    return AudioStatus::success(std::monostate{});
}

inline constexpr int MIN_AUDIO_LEVEL = 0;
inline constexpr int MAX_AUDIO_LEVEL = 100;

class AudioEndpoints {
public:
    virtual ~AudioEndpoints() = default;

    // The playback devices that can play now (unplugged or switched-off ones are left out), in the order
    // the audio system lists them, the default one marked.
    virtual AudioReply<QList<AudioEndpoint>> list_outputs() = 0;
    // The identifier of the default output; an empty text when there is none.
    virtual AudioReply<QString> default_output() = 0;
    // Makes the device with this identifier the default output and moves the streams that are playing
    // to it. Fails when no such device exists.
    virtual AudioStatus set_default_output(const QString& id) = 0;

    // The default output's level from 0 to 100 (a level above 100 % reads as 100).
    virtual AudioReply<int> output_volume() = 0;
    // Sets the default output's level; values outside 0 to 100 are clamped.
    virtual AudioStatus set_output_volume(int level) = 0;
    virtual AudioReply<bool> output_muted() = 0;
    virtual AudioStatus set_output_muted(bool muted) = 0;
};

}  // namespace nuvero::platform
