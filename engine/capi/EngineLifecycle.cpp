#include "engine/capi/EngineLifecycle.h"
#include "engine/capi/CallerOwnedObjects.h"
#include "engine/capi/EngineListeners.h"
#include "engine/capi/UiCallbackBridge.h"
#include "engine/capi/kelvo_engine_lifecycle.h"

#include "engine/core/Log.h"

#include <juce_events/juce_events.h>

#include <cstdlib>

namespace kelvo::capi
{
namespace
{
    std::unique_ptr<AudioEngine> engine;

    // Each start numbers its engine. The finalizer's peer carries that number rather than the
    // engine's address, which a later engine may reuse.
    uint64_t engineGeneration = 0;

    // The finalizer of the UI object handed to the start: it tears down the engine it was made
    // for, never a newer one that a later start built.
    void destroyEngineFinalizerCallback (void*, void* peer)
    {
        core::trace (":: destroyEngineFinalizerCallback (UI runtime finalizer)");
        std::unique_ptr<uint64_t> generation (static_cast<uint64_t*> (peer));
        if (generation != nullptr && *generation == engineGeneration && engine != nullptr)
            destroyEngine();
    }
} // namespace

AudioEngine* currentEngine() noexcept
{
    return engine.get();
}

void destroyEngine()
{
    core::trace (":: destroyEngine");
    if (engine == nullptr)
    {
        core::trace (":: engine already destroyed");
        return;
    }

    setShuttingDownUiRuntime (true);
    emptyListenerSlots();   // each detaches from an engine member
    // The caller's clips, transitions and the like use the engine's mixes and file caches; a
    // destruction posted to the UI thread may be delivered after the stop.
    CallerOwnedObjects::destroyAll();
    auto dying = std::move (engine);
    dying.reset();

    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
}

static void startEngine (UiObjectHandle owner)
{
    core::trace (":: kelvo_startAudioEngine");
    destroyEngine();
    core::trace (":: constructEngine");
    juce::MessageManager::getInstance();
    setShuttingDownUiRuntime (false);

    engine = std::make_unique<AudioEngine>();
    auto generation = std::make_unique<uint64_t> (++engineGeneration);
    if (newUiFinalizableHandle (owner, generation.get(), 8, destroyEngineFinalizerCallback) != nullptr)
        generation.release();   // now the finalizer's to free
}
} // namespace kelvo::capi

void kelvo_startAudioEngine (UiObjectHandle owner)
{
    kelvo::capi::startEngine (owner);
}

void kelvo_stopAudioEngine()
{
    kelvo::core::trace (":: kelvo_stopAudioEngine");
    kelvo::capi::destroyEngine();
}

void kelvo_loadDataFromDisk()
{
    kelvo::capi::currentEngine()->loadDataFromDisk();
}

void kelvo_triggerTestCrash (bool onAudioThread)
{
    if (onAudioThread)
        if (auto* engine = kelvo::capi::currentEngine())
        {
            engine->requestTestCrash();
            return;
        }
    std::abort();
}

bool kelvo_isMixExportingThreadRunning()
{
    return kelvo::capi::currentEngine()->hasExportThread();
}

double getCpuUsage()
{
    return juce::jlimit (0.0, 1.0, kelvo::capi::currentEngine()->deviceManager.getCpuUsage());
}

void playTestSound()
{
    kelvo::capi::currentEngine()->deviceManager.playTestSound();
}
