// The engine's song texts and analysis state that the song lists' search reads, as the fake
// defines them. Texts differ per song, so each is scripted under "<name>@<song handle>" (the
// handle as the log writes it, "0x101"); the tempo and the analysing flag by the handle's
// address (setRealFor, setIntFor).

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

#include <cstdint>
#include <string>

namespace
{
using namespace uitest::fakecalls;

std::string keyedName (const char* name, const void* song)
{
    return std::string (name) + "@" + joined (address (song));
}
} // namespace

const char* songInfo_fileName (SongHandle song)
{
    fake().record ("songInfo_fileName", joined (address (song)));
    return fake().freshText (keyedName ("songInfo_fileName", song));
}

const char* songInfo_key (SongHandle song)
{
    fake().record ("songInfo_key", joined (address (song)));
    return fake().borrowedText (keyedName ("songInfo_key", song));
}

double songInfo_bpm (SongHandle song)
{
    fake().record ("songInfo_bpm", joined (address (song)));
    return fake().realResultFor ("songInfo_bpm", keyOf (song));
}

bool songMusicalAnatomy_isAnalysing (SongHandle song)
{
    fake().record ("songMusicalAnatomy_isAnalysing", joined (address (song)));
    return fake().intResultFor ("songMusicalAnatomy_isAnalysing", keyOf (song)) != 0;
}
