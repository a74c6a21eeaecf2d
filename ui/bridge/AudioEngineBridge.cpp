#include "ui/bridge/AudioEngineBridge.h"

#include "toolkit/PluginInterfaceTokens.h"
#include "toolkit/Runtime.h"
#include "ui/bridge/AudioEnginePluginInterface.h"
#include "ui/bridge/ClipTransitionPresetLibraryService.h"
#include "ui/bridge/DeviceManagerService.h"
#include "ui/bridge/MixGeneratorService.h"
#include "ui/bridge/MixPlayerModel.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/SongPlayerService.h"

#include <cstdio>

namespace bridge
{
namespace
{
    // Set once the start-up has returned, never cleared (but by tests).
    std::shared_ptr<AudioEngineBridge> keptBridge;
    // True while the first accessor call runs the start-up: the engine may run callbacks inline
    // during it, and a call of the accessor from one must not start a second engine.
    bool startingUp = false;

    struct StartupFailure
    {
        std::string line;
    };

    void reportLine (const std::string& line)
    {
        std::fprintf (stderr, "%s\n", line.c_str());
        std::fflush (stderr);
    }

    // The engine runs UI closures through this entry point, on the UI thread only; anything else
    // it is handed is refused with a line rather than run.
    void runUiClosure (UiObjectHandle object)
    {
        if (toolkit::Runtime::currentOnThisThread() == nullptr)
        {
            reportLine ("Mixwell: the closure executor was called off the UI thread");
            return;
        }
        auto* closure = dynamic_cast<toolkit::Closure*> (UiObject::fromHandle (object));
        if (closure == nullptr)
        {
            reportLine ("Mixwell: the closure executor was given an object that is not a closure");
            return;
        }
        (*closure)();
    }
} // namespace

AudioEngineBridge::AudioEngineBridge()
{
    // The seven kept start-up functions and the five discarded ones, in one fixed order, all
    // before any is called: a program lacking any of them does not start.
    MIXWELL_REQUIRE (kelvo_audioEngineAPIVersion);
    startAudioEngine.require();
    initApi.require();
    registerPort.require();
    executeCallback.require();
    MIXWELL_REQUIRE (kelvo_registerMockUiCallback);
    MIXWELL_REQUIRE (kelvo_triggerMockCallbackIn);
    triggerTestCrashFunction.require();
    assignClosureExecutor.require();
    MIXWELL_REQUIRE (kelvo_clearUiClosureExecutor);
    MIXWELL_REQUIRE (playTestSound);
    cpuUsageFunction.require();
}

AudioEngineBridge::~AudioEngineBridge() = default;

AudioEngineBridge* AudioEngineBridge::instance (std::string* failure)
{
    if (keptBridge != nullptr)
        return keptBridge.get();

    auto fail = [failure] (const std::string& line) -> AudioEngineBridge* {
        reportLine (line);
        if (failure != nullptr)
            *failure = line;
        return nullptr;
    };

    if (startingUp)
        return fail ("Mixwell: the engine bridge was requested during its own start-up");

    startingUp = true;
    struct EndOfStartUp
    {
        ~EndOfStartUp() { startingUp = false; }
    } endOfStartUp;

    try
    {
        auto bridge = start();
        keptBridge = bridge;
        return bridge.get();
    }
    catch (const EngineSymbolMissing& missing)
    {
        return fail (missing.message());
    }
    catch (const StartupFailure& refused)
    {
        return fail (refused.line);
    }
}

AudioEngineBridge* AudioEngineBridge::existing()
{
    return keptBridge.get();
}

void AudioEngineBridge::forgetForTesting()
{
    keptBridge.reset();
}

std::shared_ptr<AudioEngineBridge> AudioEngineBridge::start()
{
    auto* runtime = toolkit::Runtime::currentOnThisThread();
    if (runtime == nullptr)
        throw StartupFailure { "Mixwell: the engine bridge must start on the UI runtime's thread" };

    std::shared_ptr<AudioEngineBridge> bridge (new AudioEngineBridge());

    bridge->pluginInterface = std::make_shared<AudioEnginePluginInterface>();
    toolkit::PluginInterfaceTokens::enter (bridge->pluginInterface, AudioEnginePluginInterface::token());

    // An engine that refuses the table (another major version) would drop every callback it
    // posts: nothing is registered or started then.
    if (bridge->initApi (runtime->nativeApiTable()) != 0)
        throw StartupFailure { "Mixwell: the engine refused the UI runtime's interface" };

    // The handler exists before the engine learns the port, so no posted callback is lost. The
    // bridge outlives the port: the runtime retains it and closes its ports first.
    auto* execute = &bridge->executeCallback;
    bridge->port = runtime->openReceivePort ([execute] (std::int64_t callObject) {
        (*execute) (reinterpret_cast<void*> (static_cast<std::intptr_t> (callObject)));
    });
    bridge->registerPort (bridge->port);
    bridge->assignClosureExecutor (&runUiClosure);

    // The engine ties its life to the bridge it is given, which the runtime keeps from here on.
    runtime->retain (bridge);
    bridge->startAudioEngine (bridge->handle());
    bridge->createServices();
    return bridge;
}

void AudioEngineBridge::createServices()
{
    deviceManager = DeviceManagerService::instance (*this);
    musicLibrary = MusicLibraryService::instance (*this);
    playlistLibrary = PlaylistLibraryService::instance (*this);
    mixPlayer = MixPlayerModel::instance (*this);
    songPlayer = SongPlayerService::instance (*this);
    mixGenerator = MixGeneratorService::instance (*this);
    presets = ClipTransitionPresetLibraryService::instance (*this)->library();
}

void AudioEngineBridge::triggerTestCrash (bool onAudioThread)
{
    triggerTestCrashFunction (onAudioThread);
}

double AudioEngineBridge::cpuUsage()
{
    return cpuUsageFunction();
}
} // namespace bridge
