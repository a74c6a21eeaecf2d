#include "engine/mix/Mix.h"
#include "engine/mix/tests/ProjectTestSupport.h"
#include "engine/testing/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using namespace kelvo;

// Unloading takes the message-manager lock, so a worker may unload while the message thread
// edits the mix and the autosave timer writes it: neither may see the mix half gone.
TEST (ProjectUnloadStress, UnloadFromAWorkerWhileTheMessageThreadEditsAndSaves)
{
    kelvo::testing::ProjectEnvironment env;
    auto project = mix::Project::createNew ("Stress", env.pool);
    juce::Random random (42);

    for (int round = 0; round < 12; ++round)
    {
        ASSERT_NE (project->loadMix (env.songs), nullptr);
        std::atomic<bool> unloaded { false };
        const auto delayMs = random.nextInt (30);

        std::thread worker ([&project, &unloaded, delayMs] {
            juce::Thread::sleep (delayMs);
            project->unloadMix();
            unloaded = true;
        });

        for (int value = 0; ! unloaded; ++value)
        {
            if (auto* mix = project->getLoadedMix())
                mix->state.setProperty ("gaindB", value % 12, nullptr);

            kelvo::testing::pumpMessages (1);
        }

        worker.join();
        EXPECT_EQ (project->getLoadedMix(), nullptr);
    }

    ASSERT_NE (project->loadMix (env.songs), nullptr) << "every save left a readable file";
}
} // namespace
