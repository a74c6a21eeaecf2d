#pragma once

#include "ui/bridge/Handle.h"

#include <cstdint>
#include <string_view>

namespace bridge
{
/** A request of the artwork loader's worker: read the artwork of `song`. Sent from the GUI
    thread to "song-artwork-helper". */
struct ArtworkRequest
{
    static constexpr std::string_view typeName = "ArtworkRequest";
    std::int64_t requestId = 0;
    Handle<SongHandle> song;
};
} // namespace bridge
