/*
 * Checks that the MP3 format gives JUCE's exact samples for ordinary lame files, and turns away
 * files in which a frame uses intensity stereo. The test files are encoded on the spot by the lame
 * program, so both tests are skipped without it. The first decodes each encoding through the
 * checked and the plain format and compares them sample by sample. The second patches frame
 * headers of one encoded file, then expects the checked format to refuse it and the format manager
 * to open it with another reader.
 */
#include "engine/audio/FormatManager.h"
#include "engine/audio/detail/CheckedMP3AudioFormat.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace kelvo::audio
{
namespace
{
    namespace fixtures = testing::audiofixtures;

    /** Encodes two seconds of different noise-and-tone on each channel with lame's options. */
    juce::File encodeWithLame (const juce::File& folder, const char* name, double sampleRate,
                               int channels, const juce::StringArray& options)
    {
        const auto wav = folder.getChildFile (juce::String (name) + ".wav");
        const auto mp3 = folder.getChildFile (juce::String (name) + ".mp3");
        // The channels differ in two ways: the tone is shifted by 37 frames on the second, and the
        // noise is read at twice the step. Equal channels would leave the joint stereo modes
        // nothing to encode.
        const auto tone = fixtures::sine (440.0, sampleRate, 0.3f);
        const auto hiss = fixtures::noise (7, 0.1f);
        const auto signal = [&] (int channel, juce::int64 frame) {
            return tone (channel, frame + channel * 37) + hiss (channel, frame * (channel + 1));
        };
        // Every failure gives an empty File, which the callers notice because there is nothing to
        // read.
        if (! fixtures::writeWithJuce (wav, signal, sampleRate, channels, (int) (2 * sampleRate), 16))
            return {};
        juce::StringArray arguments { "lame", "--quiet" };
        arguments.addArray (options);
        arguments.addArray ({ wav.getFullPathName(), mp3.getFullPathName() });
        juce::ChildProcess lame;
        // The order counts: the exit code means something only once the process has ended. One
        // minute is the limit for an encode.
        if (! lame.start (arguments) || ! lame.waitForProcessToFinish (60000) || lame.getExitCode() != 0)
            return {};
        return mp3;
    }

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    /** The offsets of the frames that follow one another from the start of a lame file. */
    std::vector<size_t> frameOffsets (const juce::MemoryBlock& bytes)
    {
        std::vector<size_t> offsets;
        // Continues only while a whole 4-byte frame header is left, and stops at the first
        // position without the 11 set bits of the sync word. Anything after the last frame
        // therefore ends the walk.
        for (size_t position = 0; position + 4 <= bytes.getSize();)
        {
            const auto* b = static_cast<const unsigned char*> (bytes.getData()) + position;
            if (b[0] != 0xff || (b[1] & 0xe0) != 0xe0)
                break;
            offsets.push_back (position);
            // Layer III bit rates in kbit/s, indexed by the upper half of the third header byte.
            // MPEG-2 and 2.5 share the lower table.
            static constexpr int mpeg1Rates[] = { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 };
            static constexpr int lowRates[] = { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 };
            static constexpr int rates[] = { 44100, 48000, 32000 };
            const int version = (b[1] >> 3) & 3, bitrate = b[2] >> 4, rate = (b[2] >> 2) & 3;
            const bool mpeg1 = version == 3;
            // The sample rate table is for MPEG-1. MPEG-2 halves it and 2.5 quarters it, so 44100
            // becomes 22050 or 11025.
            const int sampleRate = rates[rate] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
            // At 128 kbit/s and 44100 Hz this is 144 * 128 * 1000 / 44100 = 417 bytes after the
            // integer division, or 418 when the padding bit is set. The lower versions have half
            // the samples in a frame, hence 72.
            position += (size_t) ((mpeg1 ? 144 : 72) * (mpeg1 ? mpeg1Rates[bitrate] : lowRates[bitrate]) * 1000 / sampleRate + ((b[2] >> 1) & 1));
        }
        return offsets;
    }

    /** Sets a frame's mode to joint stereo with intensity stereo on. */
    void setIntensityStereo (juce::MemoryBlock& bytes, size_t frame)
    {
        auto& modeByte = reinterpret_cast<unsigned char*> (bytes.getData())[frame + 3];
        // The top two bits become 01, joint stereo, and the next two 01, intensity on with
        // mid/side off. The low four bits stay as lame wrote them, and the audio data is left
        // alone.
        modeByte = (unsigned char) ((modeByte & 0x0f) | 0x50);
    }

    // The stream takes a copy of the bytes, so the reader doesn't depend on the caller's block.
    // The last argument has the stream deleted when the format refuses it, so a null result leaks
    // nothing.
    std::unique_ptr<juce::AudioFormatReader> readerOf (juce::AudioFormat& format, const juce::MemoryBlock& bytes)
    {
        return std::unique_ptr<juce::AudioFormatReader> (format.createReaderFor (new juce::MemoryInputStream (bytes, true), true));
    }
} // namespace

TEST (CheckedMP3AudioFormat, EveryLameEncodingStillDecodesThroughJuceAsBefore)
{
    if (! fixtures::lameIsAvailable())
        GTEST_SKIP() << "lame is not installed";

    struct Encoding { const char* name; double sampleRate; int channels; juce::StringArray options; };
    // The sample rates span MPEG-1 (32 to 48 kHz), MPEG-2 (16 to 24 kHz) and MPEG-2.5 (8 to 12
    // kHz), whose frame sizes are worked out differently. The last case has lame resample, so the
    // file's rate differs from that of its source.
    const std::vector<Encoding> encodings {
        { "mono-44k-128", 44100, 1, { "-m", "m", "-b", "128" } },
        { "joint-44k-128", 44100, 2, { "-m", "j", "-b", "128" } },
        { "forced-ms-48k-320", 48000, 2, { "-m", "f", "-b", "320" } },
        { "stereo-32k-96", 32000, 2, { "-m", "s", "-b", "96" } },
        { "dual-44k-64", 44100, 2, { "-m", "d", "-b", "64" } },
        { "joint-44k-vbr", 44100, 2, { "-m", "j", "-V", "2" } },
        { "joint-24k-32", 24000, 2, { "-m", "j", "-b", "32" } },
        { "joint-22k-24", 22050, 2, { "-m", "j", "-b", "24" } },
        { "forced-ms-16k-16", 16000, 2, { "-m", "f", "-b", "16" } },
        { "joint-12k-8", 12000, 2, { "-m", "j", "-b", "8" } },
        { "joint-11k-16", 11025, 2, { "-m", "j", "-b", "16" } },
        { "joint-8k-8", 8000, 2, { "-m", "j", "-b", "8" } },
        { "mono-8k-8", 8000, 1, { "-m", "m", "-b", "8" } },
        { "joint-8k-vbr-9", 8000, 2, { "-m", "j", "-V", "9" } },
        { "joint-resampled-to-8k", 44100, 2, { "-m", "j", "-b", "8", "--resample", "8" } },
    };

    testing::TempFolder folder;
    detail::CheckedMP3AudioFormat checked;
    juce::MP3AudioFormat plain;
    for (const auto& e : encodings)
    {
        const auto file = encodeWithLame (folder.file (""), e.name, e.sampleRate, e.channels, e.options);
        ASSERT_TRUE (file.existsAsFile()) << e.name;
        const auto bytes = bytesOf (file);
        const auto mine = readerOf (checked, bytes);
        const auto juces = readerOf (plain, bytes);
        ASSERT_NE (mine, nullptr) << e.name;
        ASSERT_NE (juces, nullptr) << e.name;
        ASSERT_EQ (mine->lengthInSamples, juces->lengthInSamples) << e.name;
        const auto length = (int) mine->lengthInSamples;
        juce::AudioBuffer<float> a ((int) mine->numChannels, length), b ((int) juces->numChannels, length);
        // A short read may leave the end of a buffer unwritten. Clearing both keeps the comparison
        // below from meeting leftover memory.
        a.clear();
        b.clear();
        // JUCE's reader reports a short read of some dual-channel files; it must be the same.
        const bool mineRead = mine->read (&a, 0, length, 0, true, true);
        ASSERT_EQ (mineRead, juces->read (&b, 0, length, 0, true, true)) << e.name;
        // Exact equality is right although MP3 is lossy, because both formats must run the same
        // decoder over the same bytes.
        for (int channel = 0; channel < a.getNumChannels(); ++channel)
            for (int i = 0; i < length; ++i)
                ASSERT_EQ (a.getSample (channel, i), b.getSample (channel, i)) << e.name << " channel " << channel << " sample " << i;
    }
}

TEST (CheckedMP3AudioFormat, IntensityStereoAnywhereJuceCouldReachItGoesToFFmpeg)
{
    if (! fixtures::lameIsAvailable())
        GTEST_SKIP() << "lame is not installed";

    testing::TempFolder folder;
    const auto lameFile = encodeWithLame (folder.file (""), "joint", 44100, 2, { "-m", "j", "-b", "128" });
    const auto original = bytesOf (lameFile);
    const auto frames = frameOffsets (original);
    // The damages below index frames 20 and 30. Two seconds at 1152 samples a frame give about 76,
    // so a low count means the encoding or the walk failed.
    ASSERT_GT (frames.size(), 40u);

    struct Damage { const char* name; std::function<void (juce::MemoryBlock&)> apply; };
    // The three places are the start, the very end, and a stretch that only a new search for sync
    // can reach. A check that looked at the first frames alone would miss the last two.
    const std::vector<Damage> damages {
        { "in the first audio frame", [&] (auto& bytes) { setIntensityStereo (bytes, frames[1]); } },
        { "in the last frame", [&] (auto& bytes) { setIntensityStereo (bytes, frames.back()); } },
        { "after a lost sync", [&] (auto& bytes) {
              setIntensityStereo (bytes, frames[30]);
              bytes[frames[20]] = 0; // the walk from the start stops here; JUCE searches on
          } },
    };

    FormatManager formats;
    detail::CheckedMP3AudioFormat checked;
    for (const auto& damage : damages)
    {
        // Starts from the undamaged bytes each time, so the damages don't add up.
        auto bytes = original;
        damage.apply (bytes);
        juce::MemoryInputStream stream (bytes, false);
        // A position other than 0 shows that the check restores the place it was given and doesn't
        // merely rewind.
        stream.setPosition (5);
        EXPECT_TRUE (detail::mayMeetIntensityStereo (stream)) << damage.name;
        EXPECT_EQ (stream.getPosition(), 5) << damage.name;
        EXPECT_EQ (readerOf (checked, bytes), nullptr) << damage.name;

        const auto file = folder.file ("damaged.mp3");
        ASSERT_TRUE (fixtures::writeBytes (file, bytes));
        // Here the whole list of formats is tried, so the file must still open after the MP3
        // format has declined it.
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        ASSERT_NE (reader, nullptr) << damage.name;
        // The format's name tells which reader took the file: not JUCE's MP3 one.
        EXPECT_EQ (reader->getFormatName(), "CoreAudio supported file") << damage.name;
        // Two seconds are 88200 frames. The tolerance leaves room for the silence that encoder and
        // decoder add at the ends, a few frames of 1152.
        EXPECT_NEAR ((double) reader->lengthInSamples, 2 * 44100.0, 4096.0) << damage.name;
    }

    juce::MemoryInputStream clean (original, false);
    // The unpatched file is joint stereo too, so this shows that joint stereo alone does not
    // trigger the refusal.
    EXPECT_FALSE (detail::mayMeetIntensityStereo (clean));
}
} // namespace kelvo::audio
