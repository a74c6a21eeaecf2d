// The desktop service that opens a file in its default application, as the fake defines it:
// the path is logged and kept as the last text argument.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

namespace
{
using namespace uitest::fakecalls;
} // namespace

void kelvo_launchFileInDefaultApplication (const char* absolutePath)
{
    fake().keepTextArgument ("kelvo_launchFileInDefaultApplication", absolutePath);
    fake().record ("kelvo_launchFileInDefaultApplication", joined (absolutePath != nullptr ? absolutePath : ""));
}
