/*
 * Writes empty, random, shortened and overwritten audio files and checks how reading their
 * details, adding them to the pool and loading a thumbnail cope with them. Both tests run once for
 * each extension in the list. A valid file is encoded, read into memory and deleted, and the bad
 * files are made from those bytes. A file without a usable beginning must be refused by all three,
 * while one damaged further in may open, and then reads across its whole length have to return.
 */
#include "engine/audio/BookmarkStore.h"
#include "engine/audio/FileCachePool.h"
#include "engine/audio/FormatManager.h"
#include "engine/audio/WaveformThumbnail.h"
#include "engine/core/Log.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

namespace kelvo::audio
{
namespace
{
    namespace fixtures = testing::audiofixtures;

    const char* const extensions[] = { "wav", "bwf", "aiff", "aif", "flac", "ogg", "mp3", "m4a", "mp4" };

    /** A valid file of the extension's format, or an empty block when it cannot be made here. */
    juce::MemoryBlock validFile (const testing::TempFolder& folder, const juce::String& extension)
    {
        const auto file = folder.file ("valid." + extension);
        const auto signal = fixtures::noise (1);
        // Stays false when the encoder is absent or fails. The block returned is then empty, which
        // the tests take as their reason to skip.
        bool written = false;
        if (extension == "m4a" || extension == "mp4")
            written = fixtures::writeAacWithFFmpeg (file, signal, 44100.0, 2, 20000);
        else if (extension == "mp3")
            written = fixtures::lameIsAvailable() && fixtures::writeMp3WithLame (file, signal, 44100.0, 2, 20000);
        else if (extension == "bwf")
            written = fixtures::writeWithJuce (file.withFileExtension ("wav"), signal, 44100.0, 2, 20000)
                      && file.withFileExtension ("wav").moveFileTo (file);
        else
            written = fixtures::writeWithJuce (file, signal, 44100.0, 2, 20000, 16);

        juce::MemoryBlock bytes;
        if (written)
            file.loadFileAsData (bytes);
        // Also removes what a failed encoder may have left behind.
        file.deleteFile();
        return bytes;
    }
} // namespace

class BadAudioFileTest : public ::testing::TestWithParam<const char*>
{
protected:
    testing::TempFolder folder;
    BookmarkStore bookmarks;
    BookmarkStore::ScopedInstall install { bookmarks };
    FormatManager formats;
    FileCachePool pool { formats };
    // The handler ignores what it is given, so log lines about the bad files are dropped for as
    // long as the fixture lives.
    core::ScopedLogCapture quiet { [] (auto, const auto&) {} };

    // A failed ASSERT leaves only this helper; the test that called it carries on with its next
    // file.
    void expectRefused (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        const auto file = folder.file (name);
        ASSERT_TRUE (fixtures::writeBytes (file, bytes));
        EXPECT_FALSE (readDetails (File (juce::URL (file)), formats).has_value()) << name;
        EXPECT_EQ (pool.addFile (File (juce::URL (file))), nullptr) << name;

        WaveformThumbnail thumbnail (formats, pool.getThumbnailCache(), true);
        EXPECT_FALSE (thumbnail.setSource (new juce::FileInputSource (file))) << name;
    }
};

TEST_P (BadAudioFileTest, EmptyRandomAndHeaderTruncatedFilesAreRefused)
{
    const juce::String extension = GetParam();
    expectRefused ("empty." + extension, {});
    // The sizes grow from 256 bytes at seed 1 to 256 * 8 * 8 = 16384 at seed 8, and the seed also
    // fixes the contents, so a failure can be repeated.
    for (int seed = 1; seed <= 8; ++seed)
        expectRefused ("random" + juce::String (seed) + "." + extension, fixtures::randomBytes (256 * seed * seed, seed));

    const auto valid = validFile (folder, extension);
    // Placed after the empty and random files, which need no encoder and so are tested for this
    // extension in either case.
    if (valid.isEmpty())
        GTEST_SKIP() << "no encoder here for ." << extension;
    for (const size_t length : { (size_t) 4, (size_t) 11, (size_t) 20 })
        expectRefused ("truncated" + juce::String ((int) length) + "." + extension, juce::MemoryBlock (valid.getData(), length));
}

TEST_P (BadAudioFileTest, FilesCutShortOrDamagedInsideReadWithoutHarm)
{
    const juce::String extension = GetParam();
    auto valid = validFile (folder, extension);
    if (valid.isEmpty())
        GTEST_SKIP() << "no encoder here for ." << extension;

    // Cut in half, and with random bytes written over the middle: it may open or not, but
    // every read returns and the whole file can be decoded into memory and reduced.
    juce::MemoryBlock damaged (valid);
    // A fixed seed gives the same damage in each run.
    juce::Random random (3);
    // Only the bytes from a third to half of the file change: in a file of 6000 bytes, those from
    // 2000 to 2999. The beginning and the size stay as they were.
    for (size_t i = damaged.getSize() / 3; i < damaged.getSize() / 2; ++i)
        damaged[i] = (char) random.nextInt (256);
    const juce::MemoryBlock half (valid.getData(), valid.getSize() / 2);

    for (const auto& [name, bytes] : { std::pair { "half." + extension, half }, std::pair { "damaged." + extension, damaged } })
    {
        const auto file = folder.file (name);
        ASSERT_TRUE (fixtures::writeBytes (file, bytes));
        const auto cache = pool.addFile (File (juce::URL (file)));
        // A refusal is a valid outcome here, so the loop goes on to the other file.
        if (cache == nullptr)
            continue;

        auto view = cache->createView (true, { 0, cache->getDetails().lengthInSamples });
        // Makes the reads wait for the decoder instead of passing over blocks it has not reached,
        // so the damaged part is really decoded.
        view->setWaitsForData (true);
        juce::AudioBuffer<float> buffer (2, 4096);
        // Starting at -100 makes the first read cross the start of the file. The bound lets one
        // more read begin at or after the stated length, so the space past the end is asked for as
        // well.
        for (int64_t start = -100; start < cache->getDetails().lengthInSamples + 4096; start += 4096)
            view->readRangeFromSource ({ start, start + 4096 }, buffer, 0);

        cache->startLoadingThumbnail (0, formats, pool.getThumbnailCache(), true);
        // Allows up to 500 * 10 ms = 5 s for loading, and stops at once when the thumbnail has no
        // channels.
        for (int i = 0; i < 500 && ! cache->getThumbnail()->isFullyLoaded() && cache->getThumbnail()->getNumChannels() > 0; ++i)
            juce::Thread::sleep (10);
    }
}

INSTANTIATE_TEST_SUITE_P (EveryExtension, BadAudioFileTest, ::testing::ValuesIn (extensions));
} // namespace kelvo::audio
