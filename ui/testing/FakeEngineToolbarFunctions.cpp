// The C functions of the editor's top bar as the fake defines them: the master gain and
// output settings, the lanes menu's switches, the export check and the playback strip's times;
// and the clip flag that the editor's 0 key flips.
// A setter also stores the value under its getter's name, so a view rebuilt after a change
// reads what it set, as it would from the engine.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

using namespace uitest::fakecalls;

float mix_gaindB (MixHandle mix)
{
    fake().record ("mix_gaindB", joined (address (mix)));
    return static_cast<float> (fake().realResult ("mix_gaindB"));
}

void mix_changeGaindB (MixHandle mix, float gaindB)
{
    fake().record ("mix_changeGaindB", joined (address (mix), gaindB));
    fake().setReal ("mix_gaindB", gaindB);
}

float mix_targetLufs (MixHandle mix)
{
    fake().record ("mix_targetLufs", joined (address (mix)));
    return static_cast<float> (fake().realResult ("mix_targetLufs"));
}

void mix_setTargetLufs (MixHandle mix, float targetLufs)
{
    fake().record ("mix_setTargetLufs", joined (address (mix), targetLufs));
    fake().setReal ("mix_targetLufs", targetLufs);
}

bool mix_autoGainEnabled (MixHandle mix)
{
    fake().record ("mix_autoGainEnabled", joined (address (mix)));
    return fake().intResult ("mix_autoGainEnabled") != 0;
}

void mix_setAutoGainEnabled (MixHandle mix, bool enabled)
{
    fake().record ("mix_setAutoGainEnabled", joined (address (mix), enabled ? "true" : "false"));
    fake().setInt ("mix_autoGainEnabled", enabled ? 1 : 0);
}

bool mix_limiterEnabled (MixHandle mix)
{
    fake().record ("mix_limiterEnabled", joined (address (mix)));
    return fake().intResult ("mix_limiterEnabled") != 0;
}

void mix_setLimiterEnabled (MixHandle mix, bool enabled)
{
    fake().record ("mix_setLimiterEnabled", joined (address (mix), enabled ? "true" : "false"));
    fake().setInt ("mix_limiterEnabled", enabled ? 1 : 0);
}

void mix_addNewLane (MixHandle mix)
{
    fake().record ("mix_addNewLane", joined (address (mix)));
    fake().setInt ("mix_numLanes", fake().intResult ("mix_numLanes") + 1);
}

void mix_setIntervalsEnabled (MixHandle mix, bool enabled)
{
    fake().record ("mix_setIntervalsEnabled", joined (address (mix), enabled ? "true" : "false"));
    fake().setInt ("mix_intervalsEnabled", enabled ? 1 : 0);
}

void mix_setDeckPairEnabled (MixHandle mix, bool enabled)
{
    fake().record ("mix_setDeckPairEnabled", joined (address (mix), enabled ? "true" : "false"));
    fake().setInt ("mix_deckPairEnabled", enabled ? 1 : 0);
}

bool kelvo_isMixExportingThreadRunning (void)
{
    fake().record ("kelvo_isMixExportingThreadRunning", {});
    return fake().intResult ("kelvo_isMixExportingThreadRunning") != 0;
}

double mix_totalDurationInSecs (MixHandle mix)
{
    fake().record ("mix_totalDurationInSecs", joined (address (mix)));
    return fake().realResult ("mix_totalDurationInSecs");
}

double mixTimeline_elapsedSecsByBeat (MixHandle timeline, double beat)
{
    fake().record ("mixTimeline_elapsedSecsByBeat", joined (address (timeline), beat));
    return fake().realResult ("mixTimeline_elapsedSecsByBeat");
}

void mixClip_changeDeactivated (MixClipHandle clip, bool deactivated)
{
    fake().record ("mixClip_changeDeactivated", joined (address (clip), deactivated ? "true" : "false"));
    fake().setIntFor ("mixClip_deactivated", keyOf (clip), deactivated ? 1 : 0);
}
