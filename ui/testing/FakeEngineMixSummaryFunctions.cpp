// What a mix's summary reads, as the fake defines it: the tempo range for every mix, the used
// songs by index (setRecord with the index as key).

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

#include <cstdint>

namespace
{
using namespace uitest::fakecalls;
} // namespace

MixTempoRange mix_bpmMinMax (MixHandle mix)
{
    fake().record ("mix_bpmMinMax", joined (address (mix)));
    return fake().recordResult<MixTempoRange> ("mix_bpmMinMax");
}

int64_t mix_nrOfUsedSongs (MixHandle mix)
{
    fake().record ("mix_nrOfUsedSongs", joined (address (mix)));
    return fake().intResult ("mix_nrOfUsedSongs");
}

SongInfo mix_usedSongInfo (MixHandle mix, int64_t index)
{
    fake().record ("mix_usedSongInfo", joined (address (mix), index));
    return fake().recordResult<SongInfo> ("mix_usedSongInfo", static_cast<std::uint64_t> (index));
}
