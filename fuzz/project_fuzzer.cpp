// A project file as the user may be handed it: listed by the project library, its mix loaded
// (through the format upgrades), rendered for a few blocks, saved and loaded again. A file
// that loads saves a mix that loads equal; a file that does not load keeps its bytes. Every
// duration it shows is plausible: a number no larger than a mix of the furthest beat at the
// slowest tempo can last.

#include "fuzz/FuzzSupport.h"

#include "engine/audio/BookmarkStore.h"
#include "engine/audio/FileCachePool.h"
#include "engine/audio/FormatManager.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/mix/Mix.h"
#include "engine/mix/Project.h"
#include "engine/mix/ProjectLibrary.h"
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

bool isPlausibleDuration (units::Seconds duration)
{
    const auto longest = units::furthestUsableBeat * 60.0 / units::lowestUsableBpm;
    return duration.count() >= 0.0 && duration.count() <= longest;
}

void render (const mix::Mix& built)
{
    mix::Player player { true };
    player.prepare ({ 44100.0, 256, 2 });
    player.assignMix (&built);
    player.play();

    juce::AudioBuffer<float> buffer (2, 256);
    for (int i = 0; i < 4; ++i)
    {
        buffer.clear();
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
    auto& env = *environment;

    const auto library = mix::Project::mixLibraryFolder();
    library.deleteRecursively();
    const auto file = fuzz::writeInput (library.getChildFile ("Input/Input.kel"), data, size);

    {
        mix::ProjectLibrary projects (env.pool);
        projects.fill (env.songs);
        fuzz::require (projects.size() <= 1, "the library lists one project at most for one file");
    }

    bool loaded = false;
    {
        mix::Project project (file, env.pool);
        fuzz::require (isPlausibleDuration (project.getDurationSecs()), "a listed project's duration is plausible");
        if (auto* mix = project.isValid() ? project.loadMix (env.songs) : nullptr)
        {
            loaded = true;
            fuzz::require (isPlausibleDuration (mix->totalDurationInSecs()), "a loaded mix's length is plausible");
            render (*mix);

            const auto saved = mix->state.createCopy();
            fuzz::require (project.saveValueTreeToMixFile (saved, project.getDurationSecs()), "a loaded mix saves");
            project.unloadMix();

            auto* reloaded = project.loadMix (env.songs);
            fuzz::require (reloaded != nullptr, "a saved mix loads again");
            fuzz::require (juce::ValueTree::fromXml (reloaded->state.toXmlString())
                               .isEquivalentTo (juce::ValueTree::fromXml (saved.toXmlString())),
                           "a saved mix loads equal");
            project.markDeleted();
        }
    }

    if (! loaded)
        fuzz::require (fuzz::holdsBytes (file, data, size), "a project that does not load keeps its bytes");

    return 0;
}
