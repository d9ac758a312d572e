#pragma once
// An open OpenAL Soft device with its context and the buffers made from clips. Shared by the device object
// and its voices, so sources are always deleted before the context that owns them.
#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace eng {

class OpenAlStream;

class OpenAlContext {
public:
    // nullptr, with one log line, when no device or context can be made.
    static std::shared_ptr<OpenAlContext> Create();
    ~OpenAlContext();
    OpenAlContext(const OpenAlContext&) = delete;
    OpenAlContext& operator=(const OpenAlContext&) = delete;

    // Makes this context current if another one is.
    void Bind() const;
    const std::string& DeviceName() const { return deviceName_; }
    // The buffer holding the clip's samples, uploaded on first use; 0 for an empty clip or a failed upload.
    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip);
    // Deletes the buffers of clips that no one holds any more (so no source can be using them).
    void ReleaseUnusedBuffers();
    size_t BufferCount() const { return buffers_.size(); }

    // Streams playing on this context's sources, refilled once per frame by PumpStreams().
    void AddStream(OpenAlStream* stream);
    void RemoveStream(OpenAlStream* stream);
    void PumpStreams();
    size_t StreamCount() const { return streams_.size(); }

    // Stops or restarts the whole device's output (ALC_SOFT_pause_device); false when it cannot.
    bool PauseDevice(bool pause);
    bool CanPauseDevice() const;

    OpenAlContext(ALCdevice* device, ALCcontext* context);

private:
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint id;
    };
    ALCdevice* device_;
    ALCcontext* context_;
    std::string deviceName_;
    std::unordered_map<uint64_t, Buffer> buffers_;
    std::vector<OpenAlStream*> streams_;
};

}  // namespace eng
