#pragma once

#include "engine/capi/kelvo_audio_engine_c_api.h"

#include <cstdint>
#include <string_view>

namespace bridge
{
/** The artwork loader's worker's answer to the request of the same id: the engine's record of
    the artwork bytes, which stay valid until the song's matching `songInfo_unloadArtwork`. */
struct ArtworkResponse
{
    static constexpr std::string_view typeName = "ArtworkResponse";
    std::int64_t requestId = 0;
    ArtworkData artwork {};
};
} // namespace bridge
