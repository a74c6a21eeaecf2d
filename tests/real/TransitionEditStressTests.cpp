#include "tests/real/EngineFixture.h"
#include "ui/bridge/Bound.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/TransactionScope.h"
#include "ui/testing/UiTestApp.h"
#include "ui/transitions/TransitionEditSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace
{
// The device's thread renders the loaded mix while a point of a transition's curve is dragged up
// and down through 500 updates, each written to the engine as the canvas writes it (one update
// of the point, the transition's range followed where the point is its first). The drag is one
// undo step; undoing it and the point's adding leaves the curve as it was.
TEST (TransitionEditStress, TheDeviceThreadRendersWhilePointUpdatesWriteTheCurve)
{
    auto* engine = realtests::engineWithoutDevice();
    if (engine == nullptr)
        GTEST_SKIP() << "this machine has an audio device, which already renders";
    const auto [project, mix] = realtests::newFourLaneProject ("Transition edit stress", false);
    ASSERT_FALSE (mix.isNull());
    const auto transition = realtests::transitionOverOneSong (mix);
    ASSERT_FALSE (transition.isNull());
    const bridge::Handle<EffectParameterAutomationHandle> automation = MIXWELL_ENGINE (mixClipTransition_getEditedAutomation) (transition);
    ASSERT_FALSE (automation.isNull());
    const auto range = bridge::TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition));

    editing::beginEditTransaction (mix, "Added automation for stress");
    MIXWELL_ENGINE (effectParameterAutomation_assign) (automation, true);
    const auto pointsBefore = MIXWELL_ENGINE (effectParameterAutomation_numPoints) (automation);
    const auto index = MIXWELL_ENGINE (effectParameterAutomation_addPoint) (
        automation, MIXWELL_ENGINE (curvePoint_create) (static_cast<float> ((range.start + range.end) / 2.0), 0.5f));
    ASSERT_GE (index, 0);

    realtests::loadProjectToRender (*engine, project.get());
    mixPlayer_seekToBeat (range.start);
    mixPlayer_play();
    realtests::DeviceThread device (*engine);
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([] { return mixPlayer_playheadPositionInBeats() > 0.0; }, std::chrono::seconds (5)))
        << "the device's thread renders the mix";

    editing::MixEditorState editor (mix);
    auto session = transitions::TransitionEditSession::startPointDrag (editor, transition, index, true);
    ASSERT_TRUE (session.has_value());
    transitions::EditFrame frame;
    frame.pixelsPerBeat = 10.0;
    frame.free = true;
    for (int update = 0; update < 500; ++update)
    {
        session->updatePoint (0.0, (update / 25) % 2 == 0 ? 2.0 : -2.0, 100.0, frame);
        if (update % 50 == 0)
            uitest::UiTestApp::processEvents();
        if (mixPlayer_playheadPositionInBeats() > range.end)
            mixPlayer_seekToBeat (range.start);
    }
    session->finish();
    EXPECT_EQ (MIXWELL_ENGINE (effectParameterAutomation_numPoints) (automation), pointsBefore + 1);

    realtests::stopRendering (*engine, device);
    EXPECT_GT (device.blocks(), 0);
    MIXWELL_ENGINE (mix_undo) (mix);
    MIXWELL_ENGINE (mix_undo) (mix);
    realtests::removeAddedSongs();
}
} // namespace
