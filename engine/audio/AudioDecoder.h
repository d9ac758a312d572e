#pragma once
// Reads a sound file (anything libsndfile reads) as 16-bit PCM, mono or stereo, a few frames at a time. Used
// to decode short clips whole and to stream long ones while they play.
#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioDecoder {
public:
    // Only the header is read. nullptr, with the reason in *error, when the file cannot be opened or its
    // format is unusable.
    static std::unique_ptr<AudioDecoder> Open(const std::filesystem::path& file, std::string* error);
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // Output layout: files with more than two channels are mixed down to mono.
    int Channels() const { return outChannels_; }
    int SampleRate() const { return sampleRate_; }
    // Frames the header announces (not checked against the data).
    int64_t FrameCount() const { return frames_; }

    // Reads up to maxFrames frames of interleaved samples into out (room for maxFrames * Channels()).
    // Returns the frames read: 0 at the end, -1 on a read error (see Error()).
    int64_t Read(int16_t* out, int64_t maxFrames);
    // Back to the first frame; false if the file cannot seek.
    bool Rewind();
    std::string Error() const;

    AudioDecoder(SNDFILE* file, const SF_INFO& info);

private:
    SNDFILE* file_;
    int inChannels_;
    int outChannels_;
    int sampleRate_;
    int64_t frames_;
    std::vector<float> chunk_;
};

}  // namespace eng
