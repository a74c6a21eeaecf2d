// The lane and tempo edits of the canvas's lanes view and tempo row, as the fake defines them:
// each logs its call, and the edits the canvas reads back keep their state in the fake's
// scripted results (a collapsed flag, a target's tempo), as the engine would hold it.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

namespace
{
using namespace uitest::fakecalls;
} // namespace

void mix_setLaneCollapsedState (MixHandle mix, int64_t lane, bool collapsed)
{
    fake().record ("mix_setLaneCollapsedState", joined (address (mix), lane, collapsed));
    fake().setIntFor ("mix_laneCollapsedState", static_cast<std::uint64_t> (lane), collapsed ? 1 : 0);
}

void mix_removeLane (MixHandle mix, int64_t lane)
{
    fake().record ("mix_removeLane", joined (address (mix), lane));
}

double mixTempoTarget_bpm (TempoTargetHandle target)
{
    fake().record ("mixTempoTarget_bpm", joined (address (target)));
    return fake().realResultFor ("mixTempoTarget_bpm", keyOf (target));
}

void mixTimeline_changeTempoTargetTempo (MixHandle timeline, int64_t index, double bpm)
{
    fake().record ("mixTimeline_changeTempoTargetTempo", joined (address (timeline), index, bpm));
    if (auto* target = fake().pointerResultFor ("mixTimeline_tempoTarget", static_cast<std::uint64_t> (index)))
        fake().setRealFor ("mixTempoTarget_bpm", keyOf (target), bpm);
}

void mixTimeline_changeTempoTargetPosition (MixHandle timeline, int64_t index, double position)
{
    fake().record ("mixTimeline_changeTempoTargetPosition", joined (address (timeline), index, position));
    if (auto* target = fake().pointerResultFor ("mixTimeline_tempoTarget", static_cast<std::uint64_t> (index)))
        fake().setRealFor ("mixTempoTarget_positionInBeats", keyOf (target), position);
}

void beatMap_changeBpm (BeatMapHandle beatMap, double bpm)
{
    fake().record ("beatMap_changeBpm", joined (address (beatMap), bpm));
}

void mixClip_notifyListeners (MixClipHandle clip)
{
    fake().record ("mixClip_notifyListeners", joined (address (clip)));
}
