/*
 * Drives one generator through playlist, structure and span changes and checks which mix the
 * project, the player and the retired slot hold afterwards. The steps share one state and build on
 * each other: the listener's count is a running total, and the mix made by the first generation is
 * the one expected to be retired by the second.
 */
#include "engine/mix/GeneratorContext.h"
#include "engine/mix/Mix.h"
#include "engine/mix/tests/ProjectTestSupport.h"
#include "engine/testing/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
using namespace kelvo;
using kelvo::testing::ProjectEnvironment;

struct Counter : mix::GeneratorContext::Listener
{
    void newMixGenerated() override { ++count; }
    int count = 0;
};

TEST (MixGenerator, GenerationsReplaceTheProjectMixAndRetireTheOldOne)
{
    ProjectEnvironment env;
    kelvo::testing::StubPlayer player;
    mix::GeneratorContext generator (player, env.pool, env.songs);
    Counter counter;
    generator.addListener (&counter);

    auto project = mix::Project::createNew ("Generated", env.pool);
    // Weak references turn null when their mix is deleted, so the test can watch a mix's lifetime
    // without owning it.
    juce::WeakReference<mix::Mix> original = project->loadMix (env.songs);
    player.assignMix (original.get());
    generator.assignProject (project.get());

    mix::Playlist playlist ("Party");
    generator.changePlaylist (playlist);
    EXPECT_EQ (counter.count, 1);
    juce::WeakReference<mix::Mix> first = generator.latestMix();
    EXPECT_EQ (generator.getRetiredMix(), original.get());
    EXPECT_EQ (player.mix, first.get()) << "the player followed the project's mix";

    generator.changeStructure (mix::Structure ("Plan", nullptr));
    EXPECT_EQ (counter.count, 2);
    // Only one retired mix is kept: the second generation puts the first one in that slot, and the
    // original is destroyed.
    EXPECT_EQ (original.get(), nullptr);
    EXPECT_EQ (generator.getRetiredMix(), first.get());

    // The player plays another mix now: it is left alone.
    mix::Mix other (env.songs, env.pool);
    player.assignMix (&other);
    generator.changePlaylist (playlist);
    EXPECT_EQ (player.mix, &other);

    // Span changes generate nothing.
    generator.getStructure().notifyRangesChanged();
    // The third count comes from the playlist change above; notifyRangesChanged adds none.
    EXPECT_EQ (counter.count, 3);

    // Edits of a generated mix are saved like any other.
    const auto bytes = project->getMixFile().loadFileAsString();
    generator.latestMix()->state.setProperty ("gaindB", 4, nullptr);
    kelvo::testing::pumpUntil ([&] { return project->getMixFile().loadFileAsString() != bytes; });
    EXPECT_NE (project->getMixFile().loadFileAsString(), bytes);

    // Without a live project nothing happens.
    project.reset();
    generator.changePlaylist (playlist);
    EXPECT_EQ (counter.count, 3);
    EXPECT_EQ (generator.latestMix(), nullptr);
    generator.removeListener (&counter);
}
} // namespace
