// A transition preset file as the user may be handed it: listed by the preset library with
// its tags and length, its state text read (through the format upgrades), and each side
// built into a transition of a mix that renders a few blocks. Reading never writes the file,
// and the state text of a preset is a fixed point: a preset holding it reads the same.

#include "fuzz/FuzzSupport.h"

#include "engine/audio/BookmarkStore.h"
#include "engine/audio/FileCachePool.h"
#include "engine/audio/FormatManager.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/mix/ClipTransition.h"
#include "engine/mix/ClipTransitionPreset.h"
#include "engine/mix/ClipTransitionPresetLibrary.h"
#include "engine/mix/Mix.h"
#include "engine/mix/MixIdentifiers.h"
#include "engine/playback/Player.h"

using namespace kelvo;

namespace
{
struct Environment
{
    audio::BookmarkStore bookmarks;
    audio::BookmarkStore::ScopedInstall install { bookmarks };
    audio::FormatManager formats;
    audio::FileCachePool pool { formats };
    musical::AudioFileLibrary songs { formats };
};

/** Builds the side into a transition over beats [0, 8) of a new mix and renders it. */
void buildIntoMix (Environment& env, const juce::ValueTree& side)
{
    mix::Mix built (env.songs, env.pool);
    juce::ValueTree node { mix::ids::transition };
    node.copyPropertiesAndChildrenFrom (side, nullptr);
    auto transition = std::make_unique<mix::ClipTransition> (node, &built.undoContext, 0u, 0u,
                                                             juce::Range<units::Beats> { units::Beats { 0.0 }, units::Beats { 8.0 } },
                                                             built);
    built.effectBlocks.addBlock (std::move (transition));

    mix::Player player { true };
    player.prepare ({ 44100.0, 256, 2 });
    player.assignMix (&built);
    player.play();
    juce::AudioBuffer<float> buffer (2, 256);
    for (int i = 0; i < 4; ++i)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        player.process (block);
    }
    player.stop();
    player.assignMix (nullptr);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzz::initialise();
    static Environment* environment = new Environment();

    const auto folder = mix::ClipTransitionPreset::userFolder();
    folder.deleteRecursively();
    const auto file = fuzz::writeInput (folder.getChildFile ("Input.mtp"), data, size);

    mix::ClipTransitionPresetLibrary presets;
    presets.fill();
    fuzz::require (presets.size() == 1, "the library lists the one preset file");
    const auto& preset = *presets.getPreset (0);
    const auto text = preset.stateXml();
    fuzz::require (fuzz::holdsBytes (file, data, size), "reading a preset never writes its file");

    if (text.isEmpty())
        return 0;

    const auto again = fuzz::writeInput (folder.getChildFile ("Again.mtp"), reinterpret_cast<const uint8_t*> (text.toRawUTF8()),
                                         text.getNumBytesAsUTF8());
    fuzz::require (mix::ClipTransitionPreset (again).stateXml() == text, "a preset's state text reads back the same");

    const auto state = juce::ValueTree::fromXml (text);
    for (const auto& side : { mix::ids::intro, mix::ids::outro })
        if (const auto child = state.getChildWithName (side); child.isValid())
            buildIntoMix (*environment, child);

    return 0;
}
