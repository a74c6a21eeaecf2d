/*
 * Writes generated signals to WAV files in a temporary folder, opens them through the fixture's
 * pool and wraps the resulting caches in clips. A test calls writeWav first, hands the cache to
 * makeClip and renders a player with renderBlocks. Failed steps are reported as non-fatal
 * expectations, so the test body runs on after them.
 */
#include "engine/testing/ClipPlayerFixtures.h"

#include "engine/library/BeatMap.h"
#include "engine/testing/BlockRendering.h"

#include <gtest/gtest.h>

namespace kelvo::testing
{
ClipPlayerFixture::ClipPlayerFixture() = default;
ClipPlayerFixture::~ClipPlayerFixture() = default;

std::shared_ptr<audio::FileCache> ClipPlayerFixture::writeWav (const juce::String& name,
                                                               const audiofixtures::Signal& signal, double sampleRate,
                                                               int numChannels, int numFrames)
{
    const auto file = folder.file (name);
    EXPECT_TRUE (audiofixtures::writeWithJuce (file, signal, sampleRate, numChannels, numFrames, 24)) << name;
    auto cache = pool.addFile (audio::File (juce::URL (file)));
    EXPECT_NE (cache, nullptr) << name;
    return cache;
}

std::unique_ptr<audio::Clip> ClipPlayerFixture::makeClip (std::shared_ptr<audio::FileCache> cache,
                                                          juce::Range<double> bounds, std::optional<units::Tempo> tempo)
{
    std::unique_ptr<audio::BeatMapInterface> beatMap;
    if (tempo)
    {
        // A failed writeWav can hand on a null cache; the grid then spans 0 s to 0 s and nothing
        // is dereferenced here.
        const auto length = cache != nullptr ? cache->getDetails().lengthInSeconds : 0.0;
        beatMap = std::make_unique<musical::BeatMap> (*tempo, units::Seconds { 0.0 }, units::Seconds { length });
    }
    // The cache is moved last, because the grid's length is read from it above.
    return std::make_unique<audio::Clip> (std::move (cache), bounds, std::move (beatMap), nullptr);
}

juce::AudioBuffer<float> renderBlocks (audio::ClipPlayer& player, int numChannels, int blockSize, int numBlocks,
                                       const std::function<void (int)>& beforeBlock)
{
    return renderInBlocks (player, numChannels, blockSize, numBlocks, beforeBlock);
}
} // namespace kelvo::testing
