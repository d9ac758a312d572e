/*
 * Wraps a libsndfile handle, which Open obtains and the decoder then owns until its destructor
 * closes it. Read pulls floats through the reused chunk_ buffer, mixes them down where needed and
 * converts them to 16 bits. It carries on from the handle's current position, so successive calls
 * walk through the file until Rewind starts it over.
 */
#include "engine/audio/AudioDecoder.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SndfileLibrary.h"

namespace eng {

namespace {

// libsndfile reads 16-bit PCM as sample / 32768, so this scale gives those samples back exactly. Float data
// is clipped here instead of asking libsndfile to scale it, which would make it read the whole file first
// to find its peak (the sound build already normalises every file).
int16_t ToPcm16(float v) {
    // 0.5 gives 16384 and -1.0 gives -32768, but 1.0 gives 32768, one more than int16_t holds, so
    // it is cut to 32767 below.
    const float s = std::nearbyint(v * 32768.0f);
    if (!(s > -32768.0f)) return -32768;  // also NaN
    if (s > 32767.0f) return 32767;
    return static_cast<int16_t>(s);
}

}  // namespace

std::unique_ptr<AudioDecoder> AudioDecoder::Open(const std::filesystem::path& file, std::string* error) {
    if (!SndfileLibrary::Instance().Load()) {
        if (error) *error = "no libsndfile: " + SndfileLibrary::Instance().error();
        return nullptr;
    }
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    if (!sf) {
        // There is no handle to ask after a failed open; a null one makes libsndfile report that
        // last failure.
        if (error) *error = sf_strerror(nullptr);
        return nullptr;
    }
    if (info.channels <= 0 || info.samplerate <= 0) {
        // No decoder owns the handle yet, so it has to be closed here.
        sf_close(sf);
        if (error) *error = "bad format";
        return nullptr;
    }
    return std::make_unique<AudioDecoder>(sf, info);
}

AudioDecoder::AudioDecoder(SNDFILE* file, const SF_INFO& info)
    : file_(file),
      inChannels_(info.channels),
      outChannels_(info.channels <= 2 ? info.channels : 1),
      sampleRate_(info.samplerate),
      frames_(info.frames) {}

AudioDecoder::~AudioDecoder() {
    sf_close(file_);
}

int64_t AudioDecoder::Read(int16_t* out, int64_t maxFrames) {
    constexpr int64_t kChunkFrames = 4096;
    int64_t done = 0;
    while (done < maxFrames) {
        // A request for 10000 frames is read as 4096, 4096 and 1808, which bounds the size of
        // chunk_.
        const int64_t want = std::min(kChunkFrames, maxFrames - done);
        chunk_.resize(static_cast<size_t>(want * inChannels_));
        const sf_count_t got = sf_readf_float(file_, chunk_.data(), want);
        if (got < 0 || (got == 0 && sf_error(file_) != SF_ERR_NO_ERROR)) return -1;
        if (got == 0) break;
        int16_t* o = out + done * outChannels_;
        if (outChannels_ == inChannels_) {
            for (sf_count_t i = 0; i < got * inChannels_; ++i) o[i] = ToPcm16(chunk_[static_cast<size_t>(i)]);
        } else {
            for (sf_count_t f = 0; f < got; ++f) {
                float sum = 0.0f;
                for (int c = 0; c < inChannels_; ++c) sum += chunk_[static_cast<size_t>(f * inChannels_ + c)];
                // Dividing by the channel count keeps the mix in range: six channels at 0.5 sum to
                // 3.0 and give 0.5 again.
                o[f] = ToPcm16(sum / static_cast<float>(inChannels_));
            }
        }
        done += got;
        if (got < want) break;
    }
    if (done == 0 && sf_error(file_) != SF_ERR_NO_ERROR) return -1;
    return done;
}

bool AudioDecoder::Rewind() {
    // sf_seek returns the new position, or -1 on failure, so 0 means success here.
    return sf_seek(file_, 0, SEEK_SET) == 0;
}

std::string AudioDecoder::Error() const {
    return sf_strerror(file_);
}

}  // namespace eng
