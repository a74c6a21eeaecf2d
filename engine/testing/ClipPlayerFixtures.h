#pragma once

#include "engine/audio/BookmarkStore.h"
#include "engine/audio/Clip.h"
#include "engine/audio/ClipPlayer.h"
#include "engine/audio/FileCachePool.h"
#include "engine/audio/FormatManager.h"
#include "engine/core/Units.h"
#include "engine/testing/AudioFileFixtures.h"
#include "engine/testing/TempFolder.h"

#include <memory>
#include <optional>

namespace kelvo::testing
{
/** What the clip player's tests and benchmarks share: generated files in a temporary folder,
    read through a file-cache pool of their own, and clips over them with a one-region beat
    grid when asked. */
class ClipPlayerFixture
{
public:
    ClipPlayerFixture();
    ~ClipPlayerFixture();

    /** Writes a 24-bit WAV of the signal and returns its cache (failing the test if either
        step fails). */
    std::shared_ptr<audio::FileCache> writeWav (const juce::String& name, const audiofixtures::Signal& signal,
                                                double sampleRate, int numChannels, int numFrames);

    /** A clip over the cache's file between the given seconds, with a beat grid of the
        tempo whose beat 0 lies at 0 s when a tempo is given. */
    static std::unique_ptr<audio::Clip> makeClip (std::shared_ptr<audio::FileCache> cache, juce::Range<double> bounds,
                                                  std::optional<units::Tempo> tempo = std::nullopt);

    TempFolder folder;
    audio::BookmarkStore bookmarks { folder.file ("state/bookmarks.json") };
    audio::BookmarkStore::ScopedInstall installBookmarks { bookmarks };
    audio::FormatManager formats;
    audio::FileCachePool pool { formats };
};

/** Renders `numBlocks` blocks of `blockSize` frames through the player into one buffer with
    `numChannels` channels. Before each block, `beforeBlock` (when given) receives the block
    index, e.g. to move a sync interval. */
juce::AudioBuffer<float> renderBlocks (audio::ClipPlayer& player, int numChannels, int blockSize, int numBlocks,
                                       const std::function<void (int)>& beforeBlock = {});
} // namespace kelvo::testing
