#pragma once

#include "engine/mix/Project.h"
#include "engine/mix/ProjectLibrary.h"
#include "engine/system/AudioEngine.h"
#include "engine/testing/MixPlayerFixtures.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>

namespace kelvo::testing
{
/** The loaded mix of a new project of the running engine, and songs of the engine's music
    library over WAV files at 120 BPM. */
struct ProjectMix
{
    explicit ProjectMix (AudioEngine& running) : engine (running) { startNewMix(); }

    /** Loads the mix of another new project; the earlier ones stay in the project library. */
    void startNewMix()
    {
        mix = engine.projectLibrary.createNewProject ("Mix " + juce::String (++projectCount)).loadMix (engine.musicLibrary);
        ASSERT_NE (mix, nullptr);
    }

    std::shared_ptr<musical::AnnotatedAudioFile> makeSong (const MixSongSpec& spec = {})
    {
        return makeLibrarySong (songFolder, engine.musicLibrary, spec);
    }

    mix::Clip& addClip (const musical::AnnotatedAudioFile& source, juce::Range<units::Beats> range, int lane = 0,
                        std::optional<juce::Range<double>> boundsSecs = std::nullopt)
    {
        return addMixClip (*mix, source, range, lane, boundsSecs);
    }

    mix::ClipTransition* addTransition (juce::Range<units::Beats> range, int lane = 0)
    {
        return addMixTransition (*mix, range, lane);
    }

    AudioEngine& engine;
    TempFolder songFolder;
    mix::Mix* mix = nullptr;
    int projectCount = 0;
};
} // namespace kelvo::testing
