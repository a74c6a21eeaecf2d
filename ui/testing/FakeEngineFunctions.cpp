// The engine's C functions that the UI binds, as the fake defines them. The chief header's
// declarations make a definition with another signature fail to compile; KELVO_API exports each
// one by name from the test binary, where the bindings find it.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"

#include <sstream>
#include <string>

namespace
{
uitest::FakeEngine& fake()
{
    return uitest::FakeEngine::instance();
}

template <typename... Args>
std::string joined (const Args&... args)
{
    std::ostringstream out;
    bool first = true;
    ((out << (first ? "" : ", ") << args, first = false), ...);
    return out.str();
}

const void* address (const void* pointer)
{
    return pointer;
}
} // namespace

// Start-up and callbacks.
int32_t kelvo_audioEngineAPIVersion (void)
{
    fake().record ("kelvo_audioEngineAPIVersion", {});
    return static_cast<int32_t> (fake().intResult ("kelvo_audioEngineAPIVersion"));
}

void kelvo_startAudioEngine (UiObjectHandle owner)
{
    fake().record ("kelvo_startAudioEngine", joined (address (owner)));
}

void kelvo_stopAudioEngine (void)
{
    fake().record ("kelvo_stopAudioEngine", {});
}

intptr_t kelvo_initUiRuntimeApi (void* table)
{
    fake().record ("kelvo_initUiRuntimeApi", joined (table != nullptr ? "table" : "null"));
    return static_cast<intptr_t> (fake().intResult ("kelvo_initUiRuntimeApi"));
}

void kelvo_registerUiSendPort (int64_t port)
{
    fake().record ("kelvo_registerUiSendPort", joined (port));
}

void kelvo_assignUiClosureExecutor (void (*executor) (UiObjectHandle))
{
    fake().setClosureExecutor (executor);
    fake().record ("kelvo_assignUiClosureExecutor", joined (executor != nullptr ? "executor" : "null"));
}

void kelvo_clearUiClosureExecutor (void)
{
    fake().setClosureExecutor (nullptr);
    fake().record ("kelvo_clearUiClosureExecutor", {});
}

void kelvo_executeUiCallback (void* callbackObject)
{
    fake().record ("kelvo_executeUiCallback", joined (reinterpret_cast<intptr_t> (callbackObject)));
}

void kelvo_registerMockUiCallback (void (*callback) (intptr_t))
{
    fake().record ("kelvo_registerMockUiCallback", joined (callback != nullptr ? "callback" : "null"));
}

void kelvo_triggerMockCallbackIn (int32_t seconds)
{
    fake().record ("kelvo_triggerMockCallbackIn", joined (seconds));
}

void kelvo_triggerTestCrash (bool onAudioThread)
{
    fake().record ("kelvo_triggerTestCrash", joined (onAudioThread ? "true" : "false"));
}

double getCpuUsage (void)
{
    fake().record ("getCpuUsage", {});
    return fake().realResult ("getCpuUsage");
}

void playTestSound (void)
{
    fake().record ("playTestSound", {});
}

void kelvo_loadDataFromDisk (void)
{
    fake().record ("kelvo_loadDataFromDisk", {});
}

// Texts.
void freeUtf8Pointer (const char* text)
{
    fake().record ("freeUtf8Pointer", {});
    fake().releaseText (text);
}

const char* songInfo_path (SongHandle song)
{
    fake().record ("songInfo_path", joined (address (song)));
    return fake().freshText ("songInfo_path");
}

const char* userExportedMixesPath (void)
{
    fake().record ("userExportedMixesPath", {});
    return fake().freshText ("userExportedMixesPath");
}

const char* deviceManager_deviceName (int32_t index)
{
    fake().record ("deviceManager_deviceName", joined (index));
    return fake().freshText ("deviceManager_deviceName");
}

const char* playlist_name (PlaylistHandle playlist)
{
    fake().record ("playlist_name", joined (address (playlist)));
    return fake().borrowedText ("playlist_name");
}

ProjectHandle mixProjectLibrary_createNewProject (const char* name)
{
    fake().keepTextArgument ("mixProjectLibrary_createNewProject", name);
    fake().record ("mixProjectLibrary_createNewProject", joined (name));
    return static_cast<ProjectHandle> (fake().pointerResult ("mixProjectLibrary_createNewProject"));
}

// Queries and lists.
int64_t musicLibrary_numberOfSongs (void)
{
    fake().record ("musicLibrary_numberOfSongs", {});
    return fake().intResult ("musicLibrary_numberOfSongs");
}

bool mix_canUndo (MixHandle mix)
{
    fake().record ("mix_canUndo", joined (address (mix)));
    return fake().intResult ("mix_canUndo") != 0;
}

void musicLibrary_removeUserImportedSongs (const SongHandle* songs, int32_t count)
{
    std::string arguments;
    for (int32_t i = 0; i < count; ++i)
        arguments += (i == 0 ? "" : ", ") + joined (address (songs[i]));
    fake().record ("musicLibrary_removeUserImportedSongs", arguments);
}

// The mix generator (looked up by the bridge, called by no view yet).
void mixGenerator_assignProject (ProjectHandle project)
{
    fake().record ("mixGenerator_assignProject", joined (address (project)));
}

MixHandle mixGenerator_latestMix (void)
{
    fake().record ("mixGenerator_latestMix", {});
    return nullptr;
}

PlaylistHandle mixGenerator_playlist (void)
{
    fake().record ("mixGenerator_playlist", {});
    return nullptr;
}

StructureHandle mixGenerator_structure (void)
{
    fake().record ("mixGenerator_structure", {});
    return nullptr;
}

void mixGenerator_changePlaylist (PlaylistHandle playlist)
{
    fake().record ("mixGenerator_changePlaylist", joined (address (playlist)));
}

void mixGenerator_changeStructure (StructureHandle structure)
{
    fake().record ("mixGenerator_changeStructure", joined (address (structure)));
}

void mixGenerator_registerChangeClosure (UiObjectHandle closure, int64_t key)
{
    fake().record ("mixGenerator_registerChangeClosure", joined (address (closure), key));
}

void mixGenerator_unregisterChangeClosure (UiObjectHandle closure, int64_t key)
{
    fake().record ("mixGenerator_unregisterChangeClosure", joined (address (closure), key));
}
