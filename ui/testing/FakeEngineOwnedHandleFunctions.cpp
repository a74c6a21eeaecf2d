// The engine's makers, release functions and hand-overs of the objects the UI may own, and the
// beat-map reads of the song grids, as the fake defines them. A maker returns the pointer scripted
// for its name (null unless scripted) and keeps its text argument; every call is logged with the
// addresses it was given, so a test sees which object was freed or handed over, and how often.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

#include <cstdint>
#include <sstream>
#include <string>

namespace
{
using namespace uitest::fakecalls;

template <typename Handle>
Handle madeWithText (const char* name, const char* text, const void* parent)
{
    fake().keepTextArgument (name, text);
    fake().record (name, joined (text != nullptr ? "text" : "null", address (parent)));
    return static_cast<Handle> (fake().pointerResult (name));
}
} // namespace

MixClipHandle mixClip_fromStateXml (const char* xml, MixHandle mix)
{
    return madeWithText<MixClipHandle> ("mixClip_fromStateXml", xml, mix);
}

void mixClip_free (MixClipHandle clip)
{
    fake().record ("mixClip_free", joined (address (clip)));
}

MixClipTransitionHandle mixClipTransition_fromStateXml (const char* xml, MixHandle mix)
{
    return madeWithText<MixClipTransitionHandle> ("mixClipTransition_fromStateXml", xml, mix);
}

MixClipTransitionHandle mixClipTransition_construct (MixHandle mix)
{
    fake().record ("mixClipTransition_construct", joined (address (mix)));
    return static_cast<MixClipTransitionHandle> (fake().pointerResult ("mixClipTransition_construct"));
}

void mixClipTransition_free (MixClipTransitionHandle transition)
{
    fake().record ("mixClipTransition_free", joined (address (transition)));
}

TempoTargetHandle mixTempoTarget_fromStateXml (const char* xml, MixHandle timeline)
{
    return madeWithText<TempoTargetHandle> ("mixTempoTarget_fromStateXml", xml, timeline);
}

void mixTempoTarget_free (TempoTargetHandle target)
{
    fake().record ("mixTempoTarget_free", joined (address (target)));
}

StructureIntervalHandle structureInterval_fromStateXml (const char* xml, StructureHandle structure)
{
    return madeWithText<StructureIntervalHandle> ("structureInterval_fromStateXml", xml, structure);
}

void structureInterval_free (StructureIntervalHandle interval)
{
    fake().record ("structureInterval_free", joined (address (interval)));
}

TransitionEffectHandle transitionEffect_fromUniqueId (const char* uniqueId, MixClipTransitionHandle transition)
{
    return madeWithText<TransitionEffectHandle> ("transitionEffect_fromUniqueId", uniqueId, transition);
}

void transitionEffect_free (TransitionEffectHandle effect)
{
    fake().record ("transitionEffect_free", joined (address (effect)));
}

void mix_addClip (MixHandle mix, MixClipHandle clip)
{
    fake().record ("mix_addClip", joined (address (mix), address (clip)));
}

void mix_addEffectBlock (MixHandle mix, MixClipTransitionHandle block)
{
    fake().record ("mix_addEffectBlock", joined (address (mix), address (block)));
}

void mixTimeline_addTempoTarget (MixHandle timeline, TempoTargetHandle target)
{
    fake().record ("mixTimeline_addTempoTarget", joined (address (timeline), address (target)));
}

void mix_addInterval (MixHandle mix, StructureIntervalHandle interval)
{
    fake().record ("mix_addInterval", joined (address (mix), address (interval)));
}

void mixClipTransition_addStemEffect (MixClipTransitionHandle transition, TransitionEffectHandle effect)
{
    fake().record ("mixClipTransition_addStemEffect", joined (address (transition), address (effect)));
}

// Beat maps: scripted per beat-map handle (a clip's local beat map is the clip's own address).
int64_t beatMap_nearestBeatIndexTo (BeatMapHandle beatMap, double secs)
{
    fake().record ("beatMap_nearestBeatIndexTo", joined (address (beatMap), secs));
    return fake().intResultFor ("beatMap_nearestBeatIndexTo", keyOf (beatMap));
}

float beatMap_gridOriginSecs (BeatMapHandle beatMap)
{
    fake().record ("beatMap_gridOriginSecs", joined (address (beatMap)));
    return static_cast<float> (fake().realResultFor ("beatMap_gridOriginSecs", keyOf (beatMap)));
}
