// The song states the library's song table reads for its rows and a mix's summary, as the fake
// defines them: flags and the status by the song's address (setIntFor), the mix's used songs
// by index (setRecord with the index as key).

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

#include <cstdint>

namespace
{
using namespace uitest::fakecalls;
} // namespace

uint8_t songInfo_annotationStatus (SongHandle song)
{
    fake().record ("songInfo_annotationStatus", joined (address (song)));
    return static_cast<uint8_t> (fake().intResultFor ("songInfo_annotationStatus", keyOf (song)));
}

bool songInfo_hasMissingStems (SongHandle song)
{
    fake().record ("songInfo_hasMissingStems", joined (address (song)));
    return flagFor ("songInfo_hasMissingStems", song);
}

bool songInfo_areStemsAvailable (SongHandle song)
{
    fake().record ("songInfo_areStemsAvailable", joined (address (song)));
    return flagFor ("songInfo_areStemsAvailable", song);
}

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
