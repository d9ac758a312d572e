/*
 * Checks that reading a sound file piece by piece gives the same samples as decoding it whole.
 * ReadAll drains a decoder with a chosen piece size, and AudioClip::Load supplies the samples to
 * compare with. Positions and counts are in frames, while buffers hold interleaved samples, so
 * sizes are multiplied by the channel count.
 */
#include "engine/audio/AudioDecoder.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "tests/engine/audio/AudioTestUtil.h"

using audio_test::ScratchDir;
using audio_test::WriteSoundFile;
using eng::AudioDecoder;

namespace {

// Repeats every 200 samples between -0.5 and 0.495, staying clear of clipping.
std::vector<float> Saw(size_t n) {
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<float>(i % 200) / 200.0f - 0.5f;
    return v;
}

// Everything the decoder gives, read in pieces of the given size.
std::vector<int16_t> ReadAll(AudioDecoder& d, int64_t piece) {
    std::vector<int16_t> all, buf(static_cast<size_t>(piece * d.Channels()));
    for (;;) {
        const int64_t got = d.Read(buf.data(), piece);
        EXPECT_GE(got, 0);
        // A negative result is reported by the check above and also ends the loop, so a failing
        // decoder cannot hang the test.
        if (got <= 0) break;
        all.insert(all.end(), buf.begin(), buf.begin() + got * d.Channels());
    }
    return all;
}

}  // namespace

TEST(AudioDecoder, PiecesOfAnySizeAndRewindGiveTheWholeClip) {
    struct Case {
        const char* file;
        int format, channels;
    };
    const Case cases[] = {
        {"pcm.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2},
        {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1},
        {"quad.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 4},
    };
    constexpr int kFrames = 10007;  // not a multiple of any piece size below
    ScratchDir dir("decoder");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto file = dir.Path() / c.file;
        ASSERT_TRUE(WriteSoundFile(file, c.format, c.channels, 8000, Saw(kFrames * c.channels)));
        auto whole = eng::AudioClip::Load(file);
        ASSERT_TRUE(whole);

        std::string error;
        auto d = AudioDecoder::Open(file, &error);
        ASSERT_TRUE(d) << error;
        EXPECT_EQ(d->Channels(), whole->Channels());
        EXPECT_EQ(d->SampleRate(), 8000);
        EXPECT_EQ(d->FrameCount(), kFrames);
        // Pieces of 4096 end with a short read of 1815 frames; 20000 asks for more than the file
        // holds at once.
        for (int64_t piece : {1, 333, 4096, 20000}) {
            SCOPED_TRACE(piece);
            // The previous pass leaves the decoder at its end, so without this the next one would
            // read nothing.
            ASSERT_TRUE(d->Rewind());
            EXPECT_EQ(ReadAll(*d, piece), whole->Samples());
            EXPECT_EQ(d->Read(std::vector<int16_t>(8).data(), 1), 0);  // stays at the end
        }
    }
}

TEST(AudioDecoder, OpenGivesTheReasonForBadFiles) {
    ScratchDir dir("decoder_bad");
    std::string error;
    EXPECT_EQ(AudioDecoder::Open(dir.Path() / "missing.wav", &error), nullptr);
    EXPECT_FALSE(error.empty());
    // The error text is optional: a null pointer must be accepted on failure.
    EXPECT_EQ(AudioDecoder::Open(dir.Path() / "missing.wav", nullptr), nullptr);
}
