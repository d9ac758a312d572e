/*
 * Chooses between the OpenAL backend and the silent one. Open is OpenOpenAl followed by Choose,
 * which callers may also run as separate steps; a headless run goes straight to the silent device
 * and never tries OpenAL.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/OpenAlAudioDevice.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/Log.h"

namespace eng {

std::unique_ptr<AudioDevice> AudioDevice::OpenSilent() {
    return std::make_unique<SilentAudioDevice>();
}

std::unique_ptr<AudioDevice> AudioDevice::OpenOpenAl() {
    // The context comes first and is moved into the device, so no device is built without one.
    auto context = OpenAlContext::Create();
    if (!context) return nullptr;
    return std::make_unique<OpenAlAudioDevice>(std::move(context));
}

std::unique_ptr<AudioDevice> AudioDevice::Open(const Options& options) {
    if (options.headless) return OpenSilent();
    return Choose(OpenOpenAl());
}

std::unique_ptr<AudioDevice> AudioDevice::Choose(std::unique_ptr<AudioDevice> openAl) {
    if (openAl) {
        Log::Info("audio: playing through '" + openAl->Name() + "'");
        return openAl;
    }
    Log::Info("audio: playing silently");  // the reason was logged before
    return OpenSilent();
}

}  // namespace eng
