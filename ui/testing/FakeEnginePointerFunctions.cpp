// The engine's pointer functions as the fake defines them: each logs its call (see FakeEngine).

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngineCalls.h"

using namespace uitest::fakecalls;

// The scripted "getMousePosition" record, or (0, 0).
MousePosition getMousePosition()
{
    fake().record ("getMousePosition", {});
    return fake().recordResult<MousePosition> ("getMousePosition");
}

// Moves the scripted position too, as a real pointer would be found where it was put.
void setMousePosition (float x, float y)
{
    fake().record ("setMousePosition", joined (x, y));
    fake().setRecord ("getMousePosition", MousePosition { x, y });
}
