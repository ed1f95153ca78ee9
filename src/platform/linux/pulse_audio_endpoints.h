#pragma once
// AudioEndpoints backend for the PulseAudio protocol (PulseAudio itself, or PipeWire's pulse server).
// Outputs are sinks: the identifier is the sink's name, the friendly name its description. Every call
// opens its own connection with its own main loop on the calling thread and closes it before returning,
// so calls from several threads share nothing and always see the devices as they are now; a call that
// gets no answer within the time limit fails instead of waiting on.

#include "platform/audio_endpoints.h"

#include <QString>

#include <chrono>

namespace nuvero::platform {

class PulseAudioEndpoints final : public AudioEndpoints {
public:
    static constexpr std::chrono::milliseconds DEFAULT_TIMEOUT{3000};

    // `server` in libpulse's notation ("unix:/path/to/native"); empty: the user's own server, found the
    // usual way (PULSE_SERVER, client.conf, the session's runtime folder). The time limit covers a whole
    // call, connection included.
    explicit PulseAudioEndpoints(QString server = {}, std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);

    AudioReply<QList<AudioEndpoint>> list_outputs() override;
    AudioReply<QString> default_output() override;
    AudioStatus set_default_output(const QString& id) override;
    AudioReply<int> output_volume() override;
    AudioStatus set_output_volume(int level) override;
    AudioReply<bool> output_muted() override;
    AudioStatus set_output_muted(bool muted) override;

private:
    QString server_;
    std::chrono::milliseconds timeout_;
};

}  // namespace nuvero::platform
