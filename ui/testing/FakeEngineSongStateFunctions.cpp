// The engine's per-song analysis, stems and relocation state that the song row menu, the pending
// import and the relocation services read, as the fake defines them. Results are keyed by the
// song handle's address (setIntFor); a song whose status is not scripted waits in the analysis
// queue (SONG_ANNOTATION_QUEUED), as songs do right after their import.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

#include <string>

using namespace uitest::fakecalls;

uint8_t songInfo_annotationStatus (SongHandle song)
{
    fake().record ("songInfo_annotationStatus", joined (address (song)));
    return static_cast<uint8_t> (fake().intResultOr ("songInfo_annotationStatus", keyOf (song), SONG_ANNOTATION_QUEUED));
}

bool songInfo_hasAnalysedStems (SongHandle song)
{
    fake().record ("songInfo_hasAnalysedStems", joined (address (song)));
    return flagFor ("songInfo_hasAnalysedStems", song);
}

bool songInfo_areStemsAvailable (SongHandle song)
{
    fake().record ("songInfo_areStemsAvailable", joined (address (song)));
    return flagFor ("songInfo_areStemsAvailable", song);
}

bool songInfo_hasMissingStems (SongHandle song)
{
    fake().record ("songInfo_hasMissingStems", joined (address (song)));
    return flagFor ("songInfo_hasMissingStems", song);
}

void songInfo_setIsSampleState (SongHandle song, bool value)
{
    fake().record ("songInfo_setIsSampleState", joined (address (song), value));
}

bool songInfo_relocateFile (SongHandle song, const char* newFilePath)
{
    fake().keepTextArgument ("songInfo_relocateFile", newFilePath);
    fake().record ("songInfo_relocateFile", joined (address (song), newFilePath != nullptr ? newFilePath : "(null)"));
    return flagFor ("songInfo_relocateFile", song);
}
