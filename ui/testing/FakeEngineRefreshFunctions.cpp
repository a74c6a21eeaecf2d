// The engine function that the music library's refresh worker looks up on its own thread, as
// the fake defines it (see FakeEngineFunctions.cpp). Its result is scripted per first index.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"

#include <cstdint>
#include <string>

int64_t musicLibrary_refreshExistsOnDisk (int64_t firstIndex, int64_t count)
{
    auto& fake = uitest::FakeEngine::instance();
    fake.record ("musicLibrary_refreshExistsOnDisk", std::to_string (firstIndex) + ", " + std::to_string (count));
    return fake.intResultFor ("musicLibrary_refreshExistsOnDisk", static_cast<std::uint64_t> (firstIndex));
}
