/*
 * Tests loading sound files into 16-bit clips, opening them either decoded or as streams, and
 * caching clips by path and name. Test files are made in scratch folders, by a small WAV writer
 * here when exact bytes matter and by the shared sound file helper for other formats. Load decodes
 * the whole file, so its result serves as the reference for what Open reports from the header
 * alone. Failures must give a null clip and a single error line, which a log catcher counts.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/AudioClipCache.h"
#include "tests/engine/audio/AudioTestUtil.h"

using audio_test::LogCatcher;
using audio_test::ScratchDir;
using audio_test::WriteSoundFile;
using eng::AudioClip;
using eng::Severity;

namespace {

// A hand-written 16-bit PCM WAV: the simplest file the game ships.
void WriteWav16(const std::filesystem::path& file, int channels, int rate,
                const std::vector<int16_t>& samples) {
    // Puts the low byte first, as RIFF files need, whatever the byte order of the machine: 36
    // becomes 24 00 00 00 in hex.
    auto le32 = [](std::ofstream& o, uint32_t v) {
        for (int i = 0; i < 4; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto le16 = [](std::ofstream& o, uint16_t v) {
        o.put(static_cast<char>(v & 0xff));
        o.put(static_cast<char>(v >> 8));
    };
    // The vector holds interleaved samples of all channels, so two bytes per entry is the full
    // data size without multiplying by the channel count.
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::ofstream o(file, std::ios::binary);
    o.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the fmt chunk and 8
    // for the data chunk's header make 36, plus the samples.
    le32(o, 36 + dataBytes);
    o.write("WAVEfmt ", 8);
    le32(o, 16);
    // Format tag 1 marks uncompressed PCM, which is why the fmt body can be the short 16-byte
    // form.
    le16(o, 1);
    le16(o, static_cast<uint16_t>(channels));
    le32(o, static_cast<uint32_t>(rate));
    // Bytes per second, followed by bytes per frame. For stereo at 22050 these are 88200 and 4.
    le32(o, static_cast<uint32_t>(rate * channels * 2));
    le16(o, static_cast<uint16_t>(channels * 2));
    le16(o, 16);
    o.write("data", 4);
    le32(o, dataBytes);
    // The cast keeps the two's complement bits, so -1000 is written as 0xFC18, low byte first.
    for (int16_t s : samples) le16(o, static_cast<uint16_t>(s));
}

// Rises evenly from -0.5 to one step below 0.5. The count is in samples, not frames, so with
// several channels neighbouring values in a frame are nearly equal and averaging them to mono
// hardly changes the level.
std::vector<float> Ramp(size_t n) {
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = -0.5f + static_cast<float>(i) / static_cast<float>(n);
    return v;
}

}  // namespace

TEST(AudioClip, LoadsHandWrittenWavSampleForSample) {
    ScratchDir dir("clip");
    // Includes both ends of the 16-bit range, so the exact comparison below would show any
    // rescaling or clipping. Eight samples in two channels make the four frames expected.
    const std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32768, 7, 8, 9};
    WriteWav16(dir.Path() / "blip.wav", 2, 22050, samples);

    auto clip = AudioClip::Load(dir.Path() / "blip.wav");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "blip");
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->SampleRate(), 22050);
    EXPECT_EQ(clip->FrameCount(), 4);
    EXPECT_FLOAT_EQ(clip->Length(), 4.0f / 22050.0f);
    EXPECT_EQ(clip->Samples(), samples);

    // An explicit name replaces the one taken from the file's stem. Loading the same file twice
    // directly gives clips with different ids; sharing is left to the cache.
    auto named = AudioClip::Load(dir.Path() / "blip.wav", "other");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->Name(), "other");
    EXPECT_NE(named->Id(), clip->Id());
}

TEST(AudioClip, DecodesFormatsIntoSixteenBitMonoOrStereo) {
    struct Case {
        const char* file;
        int format, channels, rate, frames, expectChannels;
    };
    const Case cases[] = {
        {"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 4410, 1},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 22050, 2205, 2},
        {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100, 22050, 1},
        {"quad.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4, 8000, 800, 1},  // mixed down
    };
    ScratchDir dir("formats");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto data = Ramp(static_cast<size_t>(c.frames * c.channels));
        ASSERT_TRUE(WriteSoundFile(dir.Path() / c.file, c.format, c.channels, c.rate, data));
        auto clip = AudioClip::Load(dir.Path() / c.file);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->Channels(), c.expectChannels);
        EXPECT_EQ(clip->SampleRate(), c.rate);
        // Compared as a duration with 10 ms of slack instead of an exact frame count.
        EXPECT_NEAR(clip->Length(), static_cast<float>(c.frames) / static_cast<float>(c.rate), 0.01f);
        // Float data lands on the 16-bit scale: the ramp runs from about -0.5 to +0.5 of full scale.
        int16_t lo = 0, hi = 0;
        for (int16_t s : clip->Samples()) {
            lo = std::min(lo, s);
            hi = std::max(hi, s);
        }
        // Half of full scale is about 16384, so a bound of 12000 leaves room for lossy Vorbis
        // coding and the mixdown, yet still fails if the data were left on a -1..1 scale.
        EXPECT_LT(lo, -12000);
        EXPECT_GT(hi, 12000);
    }
}

TEST(AudioClip, BadFilesFailWithOneLogLine) {
    ScratchDir dir("bad");
    // Returns the path it wrote, so files can be created inside the list below.
    auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(dir.Path() / name, std::ios::binary) << bytes;
        return dir.Path() / name;
    };
    // A well-formed header with an empty data chunk: zero frames counts as a failure, just like an
    // unreadable file.
    WriteWav16(dir.Path() / "no_frames.wav", 1, 8000, {});
    const std::filesystem::path files[] = {
        dir.Path() / "missing.wav",
        write("empty.wav", ""),
        write("text.ogg", "this is not a sound at all, just some words\n"),
        write("cut.wav", "RIFF\x24\x00\x00\x00WAVEfmt "),
        dir.Path() / "no_frames.wav",
        dir.Path(),  // a folder
    };
    for (const auto& f : files) {
        // Both entry points must fail in the same way. The threshold of 0 asks Open to stream
        // anything longer than nothing, so short test files do not simply fall under the decoding
        // limit.
        for (bool open : {false, true}) {
            SCOPED_TRACE(f.string() + (open ? " (open)" : " (load)"));
            // Created anew for each attempt, so the count of one line applies to that call alone.
            LogCatcher log;
            EXPECT_EQ(open ? AudioClip::Open(f, 0.0f) : AudioClip::Load(f), nullptr);
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_EQ(log.lines[0].severity, Severity::Error);
            EXPECT_NE(log.lines[0].message.find(f.string()), std::string::npos) << log.lines[0].message;
        }
    }
}

TEST(AudioClip, FloatDataIsClippedNotScaledToItsPeak) {
    // A quiet file stays quiet (no peak normalisation) and samples beyond full scale are clipped.
    ScratchDir dir("float");
    const std::vector<float> data = {0.25f, -0.25f, 0.5f, 1.5f, -1.5f, 0.0f};
    for (int format : {SF_FORMAT_WAV | SF_FORMAT_FLOAT, SF_FORMAT_WAV | SF_FORMAT_DOUBLE}) {
        SCOPED_TRACE(format);
        ASSERT_TRUE(WriteSoundFile(dir.Path() / "f.wav", format, 1, 8000, data));
        auto clip = AudioClip::Load(dir.Path() / "f.wav");
        ASSERT_TRUE(clip);
        // Full scale is 32768: 0.25 gives 8192 and 0.5 gives 16384. At 1.5 the value stops at
        // 32767 and at -1.5 it stops at -32768. Scaling to the peak would instead have shrunk the
        // quiet samples.
        EXPECT_EQ(clip->Samples(), (std::vector<int16_t>{8192, -8192, 16384, 32767, -32768, 0}));
    }
}

TEST(AudioClip, OpenStreamsLongFilesFromTheirHeaderAndDecodesShortOnes) {
    struct Case {
        const char* file;
        int format, channels, rate, frames;
        // Length in seconds that a file must exceed to be streamed. long.wav has 48000 / 8000 = 6
        // s against 5 and streams; just.ogg has exactly 1 s against 1 and is decoded.
        float streamAbove;
        bool streamed;
        int expectChannels;
    };
    const Case cases[] = {
        {"long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 8000, 48000, 5.0f, true, 2},
        {"long.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 8000, 48000, 5.0f, true, 1},
        {"stereo.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 44100 * 3 + 17, 2.0f, true, 2},
        {"quad.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 4, 8000, 16000, 1.0f, true, 1},
        {"quad.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4, 8000, 8000, 0.5f, true, 1},
        {"short.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 8000, 5.0f, false, 1},
        {"just.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 8000, 8000, 1.0f, false, 1},  // not longer
    };
    ScratchDir dir("open");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto data = Ramp(static_cast<size_t>(c.frames * c.channels));
        ASSERT_TRUE(WriteSoundFile(dir.Path() / c.file, c.format, c.channels, c.rate, data));
        LogCatcher log;
        auto clip = AudioClip::Open(dir.Path() / c.file, c.streamAbove);
        ASSERT_TRUE(clip);
        EXPECT_TRUE(log.lines.empty());
        EXPECT_EQ(clip->IsStreamed(), c.streamed);
        EXPECT_EQ(clip->Name(), std::filesystem::path(c.file).stem().string());
        // Four-channel files report one channel even when streamed, so the header path has to
        // announce the layout after mixing down, not the one stored in the file.
        EXPECT_EQ(clip->Channels(), c.expectChannels);
        EXPECT_EQ(clip->SampleRate(), c.rate);
        EXPECT_EQ(clip->FrameCount(), c.frames);
        // A streamed clip holds no samples; its header length matches what decoding finds.
        auto whole = AudioClip::Load(dir.Path() / c.file);
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->FrameCount(), clip->FrameCount());
        if (c.streamed) {
            EXPECT_TRUE(clip->Samples().empty());
            EXPECT_EQ(clip->StreamFile(), dir.Path() / c.file);
        } else {
            EXPECT_EQ(clip->Samples(), whole->Samples());
        }
    }
}

// Opening a WAV reads its chunk headers alone; the layout must be the one decoding the file gives, for every
// sample format, extra chunks (of odd length, padded) before the data, and a data chunk cut short.
TEST(AudioClip, WavHeadersGiveTheLayoutDecodingFinds) {
    ScratchDir dir("wav_layouts");
    struct Case {
        const char* file;
        int format, channels, rate, frames;
    };
    // The 8-bit mono file has 999 data bytes, an odd size, and the last case uses the extensible
    // form of the fmt chunk.
    const Case cases[] = {
        {"u8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000, 999},
        {"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 4410},
        {"pcm24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 22050, 1234},
        {"pcm32.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 2, 8000, 800},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 8000, 801},
        {"double.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 2, 8000, 802},
        {"ext.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 2, 16000, 1600},
    };
    std::vector<std::filesystem::path> files;
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteSoundFile(dir.Path() / c.file, c.format, c.channels, c.rate,
                                   Ramp(static_cast<size_t>(c.frames * c.channels))));
        files.push_back(dir.Path() / c.file);
    }
    // A LIST chunk of odd length between fmt and data, then the data cut three and a half frames short.
    const std::vector<int16_t> samples(2 * 500, 300);
    WriteWav16(dir.Path() / "plain.wav", 2, 8000, samples);
    std::ifstream in(dir.Path() / "plain.wav", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Offset 36 is where the fmt chunk ends: 12 bytes of RIFF header plus 24. The inserted chunk
    // is 4 bytes of id, 4 of size, 5 of body and 1 of padding, hence 14, given explicitly because
    // the text contains zero bytes. Splitting the literal stops the hex escape from swallowing the
    // letters of abcde.
    bytes.insert(36, std::string("LIST\x05\x00\x00\x00"
                                 "abcde"
                                 "\x00",
                                 14));
    // A stereo frame is 4 bytes, so 14 bytes are three and a half frames. The data chunk still
    // claims 2000 bytes, so the header path must take the real file size into account to agree
    // with decoding.
    bytes.resize(bytes.size() - 14);
    std::ofstream(dir.Path() / "chunks.wav", std::ios::binary) << bytes;
    files.push_back(dir.Path() / "chunks.wav");
    for (const auto& f : files) {
        SCOPED_TRACE(f.filename().string());
        auto whole = AudioClip::Load(f);
        ASSERT_TRUE(whole);
        // Starts after Load, so only lines logged by Open are counted.
        LogCatcher log;
        auto header = AudioClip::Open(f, 0.0f);
        ASSERT_TRUE(header);
        EXPECT_TRUE(log.lines.empty());
        EXPECT_TRUE(header->IsStreamed());
        EXPECT_EQ(header->Channels(), whole->Channels());
        EXPECT_EQ(header->SampleRate(), whole->SampleRate());
        EXPECT_EQ(header->FrameCount(), whole->FrameCount());
    }
}

// Three samples do not fill whole stereo frames. The same three would fill one three-channel
// frame, but more than two channels are refused here, and so is a rate of 0.
TEST(AudioClip, FromSamplesRejectsImpossibleLayouts) {
    EXPECT_TRUE(AudioClip::FromSamples("ok", {1, 2, 3, 4}, 2, 8000));
    EXPECT_FALSE(AudioClip::FromSamples("odd", {1, 2, 3}, 2, 8000));
    EXPECT_FALSE(AudioClip::FromSamples("three", {1, 2, 3}, 3, 8000));
    EXPECT_FALSE(AudioClip::FromSamples("rate", {1}, 1, 0));
}

TEST(AudioClipCache, LoadsOnceAndFindsByPathOrName) {
    ScratchDir dir("cache");
    std::filesystem::create_directories(dir.Path() / "sounds");
    WriteWav16(dir.Path() / "sounds" / "pop.wav", 1, 8000, {1, 2, 3, 4});
    eng::AudioClipCache cache(dir.Path());

    // Find does not load: the file exists on disk, yet the cache knows nothing of it until Load is
    // called.
    EXPECT_EQ(cache.Find("pop"), nullptr);
    auto a = cache.Load("sounds/pop.wav");
    ASSERT_TRUE(a);
    EXPECT_EQ(cache.Load("sounds/pop.wav"), a);
    EXPECT_EQ(cache.Find("pop"), a);
    EXPECT_EQ(cache.Find("sounds/pop.wav"), a);
    // The clip can be reached by path and by name but counts once.
    EXPECT_EQ(cache.Size(), 1u);

    // A clip made in memory has no path, so it is found by its own name.
    auto made = audio_test::Tone(0.1f, 1, 8000, "beep");
    cache.Add(made);
    EXPECT_EQ(cache.Find("beep"), made);

    cache.Clear();
    EXPECT_EQ(cache.Find("pop"), nullptr);
    EXPECT_EQ(cache.Size(), 0u);
}

TEST(AudioClipCache, BadAndEscapingPathsAreLoggedOnceAndGiveNothing) {
    ScratchDir dir("cache_bad");
    std::filesystem::create_directories(dir.Path() / "inner");
    // A valid sound just outside the cache's root. Since the file itself would load, the escaping
    // paths below can fail only because of where they lead.
    WriteWav16(dir.Path() / "outside.wav", 1, 8000, {1, 2});
    eng::AudioClipCache cache(dir.Path() / "inner");
    // The third path steps into a folder and then out twice, so looking for a leading ".." would
    // not be enough to catch it.
    const std::string paths[] = {"missing.wav", "../outside.wav", "a/../../outside.wav",
                                 (dir.Path() / "outside.wav").string(), ""};
    for (const auto& p : paths) {
        SCOPED_TRACE(p);
        LogCatcher log;
        EXPECT_EQ(cache.Load(p), nullptr);
        EXPECT_EQ(cache.Load(p), nullptr);  // remembered: no second log line
        EXPECT_EQ(log.Count(Severity::Error), 1);
    }
}
