#pragma once

// The audio harnesses' one body: an input written as a file of the harness's format, opened
// through every entry point the engine reads audio by — the details, the file cache's
// whole-file and streaming views (reads at the start, middle and end, and past both ends),
// the waveform thumbnail (loaded on its thread, then destroyed while it may still run) and
// the tags. The details and the file cache agree on whether the file opens, the duration the
// tags give is one the reader would believe, and nothing writes to it.

#include "fuzz/FuzzSupport.h"

#include "engine/audio/AudioFileDetails.h"
#include "engine/audio/BookmarkStore.h"
#include "engine/audio/FileCache.h"
#include "engine/audio/FileCachePool.h"
#include "engine/audio/FormatManager.h"
#include "engine/audio/ReaderPlausibility.h"
#include "engine/audio/WaveformThumbnail.h"
#include "engine/library/AnnotatedAudioFile.h"

#include <algorithm>

namespace kelvo::fuzz
{
namespace audioharness
{
    struct Environment
    {
        audio::BookmarkStore bookmarks;
        audio::BookmarkStore::ScopedInstall install { bookmarks };
        audio::FormatManager formats;
        // One pool for the process, so that its threads are not made anew for every input
        // (libFuzzer then looks for leaks only when an input leaves memory behind).
        audio::FileCachePool pool { formats };
    };

    inline void readAround (const audio::FileCache::View& view, int64_t length, int numChannels)
    {
        constexpr int64_t blockSize = 1024;
        juce::AudioBuffer<float> buffer (std::max (1, numChannels), static_cast<int> (blockSize));
        for (const auto start : { int64_t { -100 }, int64_t { 0 }, length / 2, length - blockSize / 2, length + 10 })
            view.readRangeFromSource ({ start, start + blockSize }, buffer, 0);
    }
} // namespace audioharness

inline int runAudioInput (const uint8_t* data, size_t size, const char* extension)
{
    initialise();
    static auto* environment = new audioharness::Environment();
    auto& formats = environment->formats;
    auto& pool = environment->pool;

    const auto folder = freshFolder ("audio");
    const auto file = writeInput (folder.getChildFile (juce::String ("input.") + extension), data, size);
    const audio::File audioFile { juce::URL (file) };

    const auto details = audio::readDetails (audioFile, formats);
    {
        // The thumbnails load on the cache's thread while the views read here.
        audio::WaveformThumbnail thumbnail (formats, pool.getThumbnailCache(), true);
        // It tries every format on the content, whatever the file's name says, so it may open
        // what the details (by extension) refuse.
        const auto opened = thumbnail.setSource (new juce::FileInputSource (file));

        const auto cache = pool.addFile (audioFile);
        require (details.has_value() == (cache != nullptr), "the details and the file cache agree on whether a file opens");

        // The duration a song list shows comes from the tags: it is one the file's reader
        // would believe, never beyond a day nor beyond what the file's bytes can hold at the
        // lowest rate; for WAV and AIFF, whose length the reader counts from the bytes too,
        // never beyond what it decodes (TagLib rounds to whole seconds).
        musical::AnnotatedAudioFile song { juce::URL (file) };
        song.parseTags();
        const auto shown = song.lengthSecs().count();
        require (shown >= 0.0 && shown <= musical::AnnotatedAudioFile::longestSongSeconds, "a song's duration is at most a day");
        require (shown <= static_cast<double> (size) * audio::ReaderPlausibility::maxFramesPerCompressedByte / audio::ReaderPlausibility::minSampleRate,
                 "a song's duration is no more than its bytes can hold");
        if (cache != nullptr && (juce::String (extension) == "wav" || juce::String (extension) == "aiff"))
        {
            const auto decoded = static_cast<double> (cache->getDetails().lengthInSamples) / cache->getDetails().sampleRate;
            require (shown <= decoded + 1.0, "an uncompressed song's duration is what its reader decodes");
        }

        if (cache != nullptr)
        {
            cache->startLoadingThumbnail (0, formats, pool.getThumbnailCache(), true);

            const auto& cached = cache->getDetails();
            require (cached.lengthInSamples >= 0 && cached.numChannels > 0 && cached.sampleRate > 0.0,
                     "an open file has channels, a rate and a length");
            const auto length = cached.lengthInSamples;
            const auto channels = static_cast<int> (std::min<uint32_t> (cached.numChannels, 64));

            for (const bool wholeFile : { true, false })
            {
                auto view = cache->createView (wholeFile, { 0, length });
                view->setWaitsForData (true);
                audioharness::readAround (*view, length, channels);
            }
        }

        // Destroyed while its loader may still run, as when the UI drops a song.
        if (opened && ! thumbnail.isFullyLoaded())
            juce::Thread::sleep (2);
    }
    // The next input is a new file under the same name.
    pool.purgeUnused();
    pool.getThumbnailCache().clear();

    require (holdsBytes (file, data, size), "reading an audio file never writes it");
    return 0;
}
} // namespace kelvo::fuzz
