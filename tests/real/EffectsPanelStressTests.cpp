#include "tests/real/EngineFixture.h"
#include "ui/bridge/Bound.h"
#include "ui/editing/MixEditorState.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/testing/UiTestApp.h"
#include "ui/transitions/AddEffectButton.h"
#include "ui/transitions/EffectBypassButton.h"
#include "ui/transitions/EffectCard.h"
#include "ui/transitions/LabelledParameterKnob.h"
#include "ui/transitions/TransitionEffectsEditor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace
{
// The device's thread renders the loaded mix through a transition while its effects panel
// writes 1000 knob values (the EQ's, the colour knob's and an echo's, as turns of the panel's
// knobs) and switches the echo's bypass every tenth, refreshing the panel as the frames would.
TEST (EffectsPanelStress, TheDeviceThreadRendersWhileKnobValuesAndBypassesLand)
{
    auto* engine = realtests::engineWithoutDevice();
    if (engine == nullptr)
        GTEST_SKIP() << "this machine has an audio device, which already renders";
    const auto [project, mix] = realtests::newFourLaneProject ("Effects panel stress", false);
    ASSERT_FALSE (mix.isNull());
    const auto transition = realtests::transitionOverOneSong (mix);
    ASSERT_FALSE (transition.isNull());
    const auto range = bridge::TimeRange::fromRangeRecord (MIXWELL_ENGINE (mixClipTransition_rangeOnMix) (transition));

    editing::MixEditorState editor (mix);
    editor.setSelection ({ editing::EditItem::ofClipTransition (transition) });
    uitest::FakeMenuHost menus;
    transitions::TransitionEffectsEditor::Services services;
    services.menus = &menus;
    transitions::TransitionEffectsEditor panel (transition, mix, editor, MIXWELL_ENGINE (mixClipTransition_laneIndex) (transition), services);
    // Never shown: painting would hand large fills to Qt's pool threads, which the thread
    // checker does not see into. The controls take their events all the same.
    panel.resize (1400, 224);
    uitest::clickCentre (*panel.addEffectButton());
    ASSERT_TRUE (menus.choose (0, "Echo"));
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return panel.slotCards().size() == 1; }));

    realtests::loadProjectToRender (*engine, project.get());
    mixPlayer_seekToBeat (range.start);
    mixPlayer_play();
    realtests::DeviceThread device (*engine);
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([] { return mixPlayer_playheadPositionInBeats() > 0.0; }, std::chrono::seconds (5)))
        << "the device's thread renders the mix";

    int bypasses = 0;
    for (int update = 0; update < 1000; ++update)
    {
        // Found afresh each time: a refresh may have made the row again.
        std::vector<transitions::ParameterKnob*> knobs;
        for (auto* child : panel.row()->findChildren<QWidget*>())
            if (auto* knob = dynamic_cast<transitions::ParameterKnob*> (child))
                knobs.push_back (knob);
        ASSERT_FALSE (knobs.empty());
        auto* knob = knobs[static_cast<std::size_t> (update) % knobs.size()];
        knob->turnTo ((update % 20) / 19.0);
        if (update % 10 == 0)
        {
            auto& bypass = panel.slotCards().front()->bypassButton();
            uitest::sendMouse (bypass, QEvent::MouseButtonPress, QPointF (14, 14));
            uitest::sendMouse (bypass, QEvent::MouseButtonRelease, QPointF (14, 14), Qt::NoButton);
            ++bypasses;
        }
        if (update % 50 == 0)
            uitest::UiTestApp::processEvents();
        if (mixPlayer_playheadPositionInBeats() > range.end)
            mixPlayer_seekToBeat (range.start);
    }
    uitest::UiTestApp::processEvents();
    const bridge::Handle<TransitionEffectHandle> echo = MIXWELL_ENGINE (mixClipTransition_slotEffect) (transition, 0);
    EXPECT_EQ (MIXWELL_ENGINE (transitionEffect_isBypassed) (echo), bypasses % 2 == 1);

    realtests::stopRendering (*engine, device);
    EXPECT_GT (device.blocks(), 0);
    MIXWELL_ENGINE (mix_undo) (mix);
    realtests::removeAddedSongs();
}
} // namespace
