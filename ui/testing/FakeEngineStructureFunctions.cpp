// The structure's and the tempo targets' edits, as the fake defines them: each logs its call
// (texts as given) and returns the scripted result.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

namespace
{
using namespace uitest::fakecalls;
} // namespace

// The span is looked up by the interval alone. The mix appears only in the log, so the same
// interval asked through two mixes gives the same span.
TimeSpan mix_intervalSpanInSecs (MixHandle mix, StructureIntervalHandle interval)
{
    fake().record ("mix_intervalSpanInSecs", joined (address (mix), address (interval)));
    return fake().recordResult<TimeSpan> ("mix_intervalSpanInSecs", keyOf (interval));
}

void mix_addNewInterval (MixHandle mix, TimeSpan span, const char* name, int16_t intensity)
{
    // The span is logged as two values, start and then length. A null name is logged as "(null)",
    // which keeps it apart from an empty one.
    fake().record ("mix_addNewInterval", joined (address (mix), span.start, span.length, name != nullptr ? name : "(null)", intensity));
}

void structureInterval_rename (StructureIntervalHandle interval, const char* name)
{
    fake().record ("structureInterval_rename", joined (address (interval), name != nullptr ? name : "(null)"));
}

void structureInterval_setIntensity (StructureIntervalHandle interval, int16_t intensity)
{
    // The intensity is logged as given, without a range check.
    fake().record ("structureInterval_setIntensity", joined (address (interval), intensity));
}

void mixTimeline_changeTempoTargetRamp (MixHandle timeline, TempoTargetHandle target, bool ramp)
{
    // The target is named by its handle here, not by an index, so the log shows two addresses and
    // then the flag.
    fake().record ("mixTimeline_changeTempoTargetRamp", joined (address (timeline), address (target), ramp));
}
