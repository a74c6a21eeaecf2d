// The engine functions the canvas's file drops call, as the fake defines them: each logs
// "name(args)" and returns what the test scripted.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

using namespace uitest::fakecalls;

const char* kelvo_supportedAudioFileExtensions (void)
{
    fake().record ("kelvo_supportedAudioFileExtensions", {});
    return fake().freshText ("kelvo_supportedAudioFileExtensions");
}

void musicLibrary_beginImportingQueuedFiles (void)
{
    fake().record ("musicLibrary_beginImportingQueuedFiles", {});
}
