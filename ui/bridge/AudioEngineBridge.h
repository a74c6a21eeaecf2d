#pragma once

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "toolkit/UiObject.h"
#include "ui/bridge/Bound.h"

#include <cstdint>
#include <memory>
#include <string>

namespace bridge
{
class DeviceManagerService;
class MusicLibraryService;
class PlaylistLibraryService;
class MixPlayerModel;
class SongPlayerService;
class MixGeneratorService;
class AudioEnginePluginInterface;

/** The one UI object that brings the engine up and owns the UI's end of the engine's callback
    path; it lives as long as the UI runtime, which retains it.

    The first call of the accessor binds the start-up functions (all twelve are looked up before
    any is called), hands the runtime's native interface to the engine, opens the receiving port
    and registers it, installs the closure executor, starts the engine with this object as the
    engine's owner, and then creates the engine's UI services once each, in order. The engine is
    never stopped from here: the host stops it at quit, and the finalizer the engine attached to
    this object runs when the runtime shuts down.

    GUI thread only, for everything here. */
class AudioEngineBridge : public UiObject
{
public:
    /** The accessor. Returns the bridge, starting it on the first call; the bridge is kept only
        once its start-up has returned. When the start-up fails (a missing name, an engine that
        refuses the runtime's interface, a call during the start-up itself), it writes one line
        "Mixwell: …" to stderr, puts it in `failure` if given, keeps nothing and returns nullptr;
        the next call tries again. */
    static AudioEngineBridge* instance (std::string* failure = nullptr);

    /** The started bridge, or nullptr before the accessor has succeeded; never starts it. */
    static AudioEngineBridge* existing();

    ~AudioEngineBridge() override;

    /** With true the engine faults on its audio thread at its next block, with false the
        process ends at once (the shell's crash test, after the user confirmed). */
    void triggerTestCrash (bool onAudioThread);

    /** The engine's audio processing load, 0…1. */
    double cpuUsage();

    /** The UI's receiving port for the engine's callbacks. */
    std::int64_t receivingPort() const noexcept { return port; }

    DeviceManagerService& deviceManagerService() const { return *deviceManager; }
    MusicLibraryService& musicLibraryService() const { return *musicLibrary; }
    PlaylistLibraryService& playlistLibraryService() const { return *playlistLibrary; }
    MixPlayerModel& mixPlayerModel() const { return *mixPlayer; }
    SongPlayerService& songPlayerService() const { return *songPlayer; }
    MixGeneratorService& mixGeneratorService() const { return *mixGenerator; }
    /** The engine's library of transition presets (null until its service exists). */
    Handle<ClipTransitionPresetLibraryHandle> presetLibrary() const noexcept { return presets; }

    /** Tests only: forgets the kept bridge (the runtime still retains it), so that the next
        accessor call starts again. */
    static void forgetForTesting();

private:
    AudioEngineBridge();
    static std::shared_ptr<AudioEngineBridge> start();
    void createServices();

    std::shared_ptr<AudioEnginePluginInterface> pluginInterface;
    std::shared_ptr<DeviceManagerService> deviceManager;
    std::shared_ptr<MusicLibraryService> musicLibrary;
    std::shared_ptr<PlaylistLibraryService> playlistLibrary;
    std::shared_ptr<MixPlayerModel> mixPlayer;
    std::shared_ptr<SongPlayerService> songPlayer;
    std::shared_ptr<MixGeneratorService> mixGenerator;
    Handle<ClipTransitionPresetLibraryHandle> presets;

    Bound<decltype (&::kelvo_startAudioEngine)> startAudioEngine = MIXWELL_BINDING (kelvo_startAudioEngine);
    Bound<decltype (&::kelvo_initUiRuntimeApi)> initApi = MIXWELL_BINDING (kelvo_initUiRuntimeApi);
    Bound<decltype (&::kelvo_registerUiSendPort)> registerPort = MIXWELL_BINDING (kelvo_registerUiSendPort);
    Bound<decltype (&::kelvo_executeUiCallback)> executeCallback = MIXWELL_BINDING (kelvo_executeUiCallback);
    Bound<decltype (&::kelvo_triggerTestCrash)> triggerTestCrashFunction = MIXWELL_BINDING (kelvo_triggerTestCrash);
    Bound<decltype (&::kelvo_assignUiClosureExecutor)> assignClosureExecutor = MIXWELL_BINDING (kelvo_assignUiClosureExecutor);
    Bound<decltype (&::getCpuUsage)> cpuUsageFunction = MIXWELL_BINDING (getCpuUsage);

    std::int64_t port = 0;
};
} // namespace bridge
