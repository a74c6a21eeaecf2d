// The desktop services that reveal a file and open it in its default application, as the fake
// defines them: the path is logged and kept as the last text argument.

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

void kelvo_launchFileInDefaultApplication (const char* absolutePath)
{
    fake().keepTextArgument ("kelvo_launchFileInDefaultApplication", absolutePath);
    fake().record ("kelvo_launchFileInDefaultApplication", joined (absolutePath != nullptr ? absolutePath : ""));
}
