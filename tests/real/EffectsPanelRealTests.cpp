// The transition effects panel over the real engine: an added effect is one step of its own that
// an undo takes back; a knob's write is no step at all.

#include "tests/real/EngineFixture.h"
#include "ui/bridge/Bound.h"
#include "ui/editing/MixEditorState.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/testing/UiTestApp.h"
#include "ui/transitions/AddEffectButton.h"
#include "ui/transitions/EffectCard.h"
#include "ui/transitions/LabelledParameterKnob.h"
#include "ui/transitions/TransitionEffectsEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Each test gets a new mix with one generated song and a panel over that song's transition. The
// handles stay null if SetUp stops early, and TearDown copes with that because it only resets
// pointers and clears the song list.
class EffectsPanelReal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mix = realtests::newFourLaneMixOverAnyLibrary ("Effects panel");
        ASSERT_FALSE (mix.isNull());
        transition = realtests::transitionOverOneSong (mix);
        ASSERT_FALSE (transition.isNull());
        editor = std::make_unique<editing::MixEditorState> (mix);
        // The transition is selected before the panel is made, as it would be when a user opens
        // the panel from the canvas.
        editor->setSelection ({ editing::EditItem::ofClipTransition (transition) });
        transitions::TransitionEffectsEditor::Services services;
        services.menus = &menus;
        panel = std::make_unique<transitions::TransitionEffectsEditor> (transition, mix, *editor,
                                                                        MIXWELL_ENGINE (mixClipTransition_laneIndex) (transition), services);
        panel->resize (1400, 224);
        panel->show();
        uitest::UiTestApp::processEvents();
    }
    void TearDown() override
    {
        // The panel holds a reference to the editor state, so it has to be destroyed first.
        panel.reset();
        editor.reset();
        realtests::removeAddedSongs();
    }

    // Asks the engine on every call, so a test sees the slot as it is after an edit or an undo; a
    // null handle means the slot is empty.
    bridge::Handle<TransitionEffectHandle> slot (int index) const
    {
        return MIXWELL_ENGINE (mixClipTransition_slotEffect) (transition, index);
    }

    bridge::Handle<MixHandle> mix;
    bridge::Handle<MixClipTransitionHandle> transition;
    std::unique_ptr<editing::MixEditorState> editor;
    uitest::FakeMenuHost menus;
    std::unique_ptr<transitions::TransitionEffectsEditor> panel;
};

TEST_F (EffectsPanelReal, AnAddedEchoGetsACardAndOneUndoEmptiesItsSlot)
{
    ASSERT_NE (panel->addEffectButton(), nullptr);
    ASSERT_TRUE (slot (0).isNull());
    uitest::clickCentre (*panel->addEffectButton());
    ASSERT_TRUE (menus.choose (0, "Echo"));
    EXPECT_EQ (realtests::lastUndoName (mix), "Added effect: Echo");
    ASSERT_FALSE (slot (0).isNull());
    EXPECT_EQ (editor->selection(), (std::vector { editing::EditItem::ofTransitionEffect (slot (0)) }));
    // Adding an effect also makes one of its parameters the transition's edited automation, so the
    // target is checked against the new effect.
    const bridge::Handle<EffectParameterAutomationHandle> edited = MIXWELL_ENGINE (mixClipTransition_getEditedAutomation) (transition);
    EXPECT_EQ (bridge::Handle<TransitionEffectHandle> (MIXWELL_ENGINE (effectParameterAutomation_targetEffect) (edited)), slot (0));

    // The cards may follow the engine's change only after events have run, so the test waits for
    // them instead of reading them at once.
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return panel->slotCards().size() == 1; }));
    EXPECT_EQ (panel->slotCards().front()->title(), "ECHO");

    // The undo goes straight to the engine, so the card can only vanish if the panel notices the
    // change by itself.
    MIXWELL_ENGINE (mix_undo) (mix);
    EXPECT_TRUE (slot (0).isNull());
    EXPECT_TRUE (uitest::UiTestApp::waitUntil ([&] { return panel->slotCards().empty(); }));
    EXPECT_NE (panel->addEffectButton(), nullptr);
}

TEST_F (EffectsPanelReal, AKnobTurnChangesTheValueInNoStep)
{
    uitest::clickCentre (*panel->addEffectButton());
    ASSERT_TRUE (menus.choose (0, "Reverb"));
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return panel->slotCards().size() == 1; }));
    uitest::UiTestApp::processEvents();
    transitions::LabelledParameterKnob* size = nullptr;
    // The knobs are found by type and label among the card's children, so the test does not depend
    // on their order.
    for (auto* child : panel->slotCards().front()->body().findChildren<QWidget*>())
        if (auto* knob = dynamic_cast<transitions::LabelledParameterKnob*> (child); knob != nullptr && knob->label() == "Size")
            size = knob;
    ASSERT_NE (size, nullptr);
    const auto parameter = size->knob().binding().parameter();
    const float before = MIXWELL_ENGINE (effectParameter_currentValue) (parameter);
    // Adding the Reverb already made undo available, so the step's name, compared after the turn,
    // is what would reveal a further step.
    const bool couldUndo = MIXWELL_ENGINE (mix_canUndo) (mix);

    auto& knob = size->knob();
    uitest::sendMouse (knob, QEvent::MouseButtonPress, QPointF (10, 30));
    // With the button held, the pointer moves 30 pixels up, from y = 30 to y = 0. The release then
    // reports no buttons held, as Qt does for the last one.
    uitest::sendMouse (knob, QEvent::MouseMove, QPointF (10, 0));
    uitest::sendMouse (knob, QEvent::MouseButtonRelease, QPointF (10, 0), Qt::NoButton);
    EXPECT_NE (MIXWELL_ENGINE (effectParameter_currentValue) (parameter), before);
    EXPECT_EQ (realtests::lastUndoName (mix), "Added effect: Reverb") << "the turn opened no step";
    EXPECT_EQ (MIXWELL_ENGINE (mix_canUndo) (mix), couldUndo);
}
} // namespace
