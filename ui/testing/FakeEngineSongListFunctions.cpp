// The desktop service the mix's song list calls, as the fake defines it: the path is logged and
// kept as the last text argument.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

namespace
{
using namespace uitest::fakecalls;
} // namespace

void kelvo_revealFileToUser (const char* absolutePath)
{
    fake().keepTextArgument ("kelvo_revealFileToUser", absolutePath);
    fake().record ("kelvo_revealFileToUser", joined (absolutePath != nullptr ? absolutePath : ""));
}
