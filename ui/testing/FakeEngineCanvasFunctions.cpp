// The mix flags the canvas's layer stack reads at every build, as the fake defines them: each
// logs its call and returns the scripted integer (not 0 for true).

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

namespace
{
using namespace uitest::fakecalls;
} // namespace

bool mix_intervalsEnabled (MixHandle mix)
{
    fake().record ("mix_intervalsEnabled", joined (address (mix)));
    return fake().intResult ("mix_intervalsEnabled") != 0;
}

bool mix_deckPairEnabled (MixHandle mix)
{
    fake().record ("mix_deckPairEnabled", joined (address (mix)));
    return fake().intResult ("mix_deckPairEnabled") != 0;
}
