/*
 * Opens the default OpenAL device, keeps one buffer per decoded clip and refills the registered
 * streams. Buffers are found by clip id and hold their clip weakly, so a clip can die while its
 * buffer waits for ReleaseUnusedBuffers. Streams are held as raw pointers, so each must be removed
 * before it is destroyed.
 */
#include "engine/audio/OpenAlContext.h"

#include <AL/alext.h>

#include <algorithm>
#include <limits>

#include "engine/audio/OpenAlLibrary.h"
#include "engine/audio/OpenAlStream.h"

#include "engine/core/Log.h"

namespace eng {

std::shared_ptr<OpenAlContext> OpenAlContext::Create() {
    // Checked before the first alc call, so a machine without OpenAL gets nullptr here.
    if (!OpenAlLibrary::Instance().Load()) {
        Log::Warning("audio: cannot load OpenAL: " + OpenAlLibrary::Instance().error());
        return nullptr;
    }
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        Log::Warning("audio: no OpenAL device could be opened");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        Log::Warning("audio: no OpenAL context could be made on the device");
        // The context may exist and still not become current. It is destroyed before the device,
        // which cannot be closed while it has contexts.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_shared<OpenAlContext>(device, context);
}

OpenAlContext::OpenAlContext(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
    const ALCchar* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
    deviceName_ = name ? name : "OpenAL";
}

OpenAlContext::~OpenAlContext() {
    Bind();
    for (auto& [id, b] : buffers_) alDeleteBuffers(1, &b.id);
    buffers_.clear();
    // Buffers are deleted while the context is still current; then it is released, destroyed, and
    // the device closed, in that order.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

void OpenAlContext::Bind() const {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

ALuint OpenAlContext::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip || clip->FrameCount() == 0 || clip->IsStreamed()) return 0;
    if (auto it = buffers_.find(clip->Id()); it != buffers_.end()) return it->second.id;

    // The byte count has to fit the signed ALsizei. One minute of 44100 Hz stereo is 44100 * 2 *
    // 60 samples of 2 bytes, or 10584000 bytes.
    const auto bytes = clip->Samples().size() * sizeof(int16_t);
    if (bytes > static_cast<size_t>(std::numeric_limits<ALsizei>::max())) {
        Log::Error("audio: clip '" + clip->Name() + "' is too long for one OpenAL buffer");
        return 0;
    }
    Bind();
    // OpenAL keeps the first error until it is read, so after clearing it here one check covers
    // both making and filling the buffer.
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    alBufferData(id, clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip->Samples().data(),
                 static_cast<ALsizei>(bytes), clip->SampleRate());
    if (ALenum err = alGetError(); err != AL_NO_ERROR) {
        Log::Error("audio: OpenAL could not take clip '" + clip->Name() + "' (error " + std::to_string(err) +
                   ")");
        if (id) alDeleteBuffers(1, &id);
        // A failure is not stored, so the next request for this clip tries, and may log, again.
        return 0;
    }
    buffers_.emplace(clip->Id(), Buffer{clip, id});
    return id;
}

void OpenAlContext::ReleaseUnusedBuffers() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            Bind();
            alDeleteBuffers(1, &it->second.id);
            // erase returns the next entry, so the iterator is advanced by hand only in the other
            // branch.
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng

namespace eng {

void OpenAlContext::AddStream(OpenAlStream* stream) {
    streams_.push_back(stream);
}

void OpenAlContext::RemoveStream(OpenAlStream* stream) {
    streams_.erase(std::remove(streams_.begin(), streams_.end(), stream), streams_.end());
}

bool OpenAlContext::CanPauseDevice() const {
    return alcIsExtensionPresent(device_, "ALC_SOFT_pause_device") == ALC_TRUE;
}

bool OpenAlContext::PauseDevice(bool pause) {
    if (!CanPauseDevice()) return false;
    const char* name = pause ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT";
    // Extension functions are fetched by name at run time. When one is missing the result is
    // false, and OpenAlAudioDevice mutes the listener instead.
    auto fn = reinterpret_cast<void(ALC_APIENTRY*)(ALCdevice*)>(alcGetProcAddress(device_, name));
    if (!fn) return false;
    fn(device_);
    return true;
}

void OpenAlContext::PumpStreams() {
    // Pump must not add or remove streams, as that would invalidate this loop.
    for (OpenAlStream* s : streams_) s->Pump();
}

}  // namespace eng
