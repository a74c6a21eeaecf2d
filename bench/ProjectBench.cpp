/*
 * Times both directions of a project's stored form: writing a large mix tree out as XML text, and
 * bringing a stored project up to the current version. Each benchmark prepares its source tree
 * once, outside the timed loop, and works on a fresh deep copy in each iteration, so the cost of
 * that copy is part of both results. The trees are put together by hand from property names and
 * strings, without the engine's mix classes.
 */
#include "engine/mix/ProjectUpgrade.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace kelvo;

/** A mix tree of 300 clips, each with an audio clip and its song, and a ramped block per clip. */
juce::ValueTree bigMixTree()
{
    juce::ValueTree mix ("Mix");
    auto clips = juce::ValueTree ("MixClips");
    auto blocks = juce::ValueTree ("EffectBlocks");

    for (int i = 0; i < 300; ++i)
    {
        // Starts are 16 apart and lanes repeat every fourth clip, so neighbours in one lane start
        // 64 apart: clip 5 gets "80,32" on lane 1 and clip 9 gets "144,32" on the same lane.
        const auto start = juce::String (i * 16);
        auto clip = juce::ValueTree ("MixClip").setProperty ("rangeOnMix", start + ",32", nullptr).setProperty ("lane", i % 4, nullptr);
        auto audioClip = juce::ValueTree ("AudioClip").setProperty ("bounds", "0,30", nullptr);
        audioClip.appendChild (juce::ValueTree ("SourceFile").setProperty ("id", "CUSTOM_MUSIC_DIR|file:///songs/" + juce::String (i) + ".wav", nullptr), nullptr);
        clip.appendChild (audioClip, nullptr);
        clips.appendChild (clip, nullptr);

        auto ramp = juce::ValueTree ("CrossoverRamp");
        // For clip 5 the points lie at 80, 81, 82 and 83 with values 0, 0.25, 0.5 and 0.75.
        for (int p = 0; p < 4; ++p)
            ramp.appendChild (juce::ValueTree ("Point").setProperty ("position", i * 16 + p, nullptr).setProperty ("value", p * 0.25, nullptr), nullptr);
        auto automation = juce::ValueTree ("EffectParameterAutomation").setProperty ("targetId", "level", nullptr);
        automation.appendChild (ramp, nullptr);
        auto list = juce::ValueTree ("EffectAutomationList");
        list.appendChild (automation, nullptr);
        auto volume = juce::ValueTree ("Volume").setProperty ("id", "volume", nullptr);
        volume.appendChild (list, nullptr);
        auto transition = juce::ValueTree ("Transition").setProperty ("rangeOnMix", start + ",8", nullptr);
        transition.appendChild (volume, nullptr);
        blocks.appendChild (transition, nullptr);
    }

    mix.appendChild (clips, nullptr);
    mix.appendChild (blocks, nullptr);
    return mix;
}

// What an autosave costs on the message thread: the deep copy, the envelope and the XML text.
void BM_ProjectSave (benchmark::State& state)
{
    const auto tree = bigMixTree();

    for (auto _ : state)
    {
        juce::ValueTree root ("MixProject");
        root.setProperty ("format_version", 4, nullptr);
        // A ValueTree is a shared handle and a node has one parent, so appending the tree itself
        // would attach the source to this root instead of a copy.
        root.appendChild (tree.createCopy(), nullptr);
        juce::MemoryOutputStream out;
        root.createXml()->writeTo (out);
        benchmark::DoNotOptimize (out.getDataSize());
    }
}
BENCHMARK (BM_ProjectSave)->Unit (benchmark::kMillisecond);

void BM_ProjectUpgradeV1 (benchmark::State& state)
{
    const auto fixture = juce::File (MIXWELL_SOURCE_DIR "/engine/mix/tests/data/project_v1.kel");
    const auto xml = juce::XmlDocument::parse (fixture);
    // A null parse leaves an empty MixProject tree as the source, and the timing then covers a
    // tree without children.
    const auto original = xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree ("MixProject");

    for (auto _ : state)
    {
        auto tree = original.createCopy();
        benchmark::DoNotOptimize (mix::upgrade::toCurrentVersion (tree));
    }
}
BENCHMARK (BM_ProjectUpgradeV1);
} // namespace

BENCHMARK_MAIN();
