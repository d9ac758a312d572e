#include "engine/audio/AudioDevice.h"

#include "engine/audio/OpenAlAudioDevice.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/Log.h"

namespace eng {

std::unique_ptr<AudioDevice> AudioDevice::OpenSilent() {
    return std::make_unique<SilentAudioDevice>();
}

std::unique_ptr<AudioDevice> AudioDevice::OpenOpenAl() {
    auto context = OpenAlContext::Create();
    if (!context) return nullptr;
    return std::make_unique<OpenAlAudioDevice>(std::move(context));
}

std::unique_ptr<AudioDevice> AudioDevice::Open(const Options& options) {
    if (options.headless) return OpenSilent();
    if (auto device = OpenOpenAl()) {
        Log::Info("audio: playing through '" + device->Name() + "'");
        return device;
    }
    Log::Info("audio: playing silently");  // the reason was logged just before
    return OpenSilent();
}

}  // namespace eng
