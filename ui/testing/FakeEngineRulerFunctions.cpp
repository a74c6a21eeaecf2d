// The timeline reads of the time ruler's hover badge, as the fake defines them.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

namespace
{
using namespace uitest::fakecalls;
} // namespace

// The scripted seconds per beat ("mixTimeline_elapsedSecsByBeat", 0.5 when unscripted: 120 BPM)
// times the beat, so the badge's time follows the hovered beat.
double mixTimeline_elapsedSecsByBeat (MixHandle timeline, double beat)
{
    fake().record ("mixTimeline_elapsedSecsByBeat", joined (address (timeline), beat));
    const double perBeat = fake().realResult ("mixTimeline_elapsedSecsByBeat");
    return beat * (perBeat != 0.0 ? perBeat : 0.5);
}
