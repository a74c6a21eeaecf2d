/*
 * Checks how the pitch control turns steps and vertical drags into engine writes, and when it
 * tells the mix about them. The tests compare the fake's call log with the exact calls expected,
 * in order. The fake does not remember writes, so a test that needs the new value read back has to
 * script it. Resetting the fake to empty the log also drops its answers, which is why SetUp is run
 * again afterwards.
 */
#include "ui/editor/PitchOffsetControl.h"
#include "ui/editor/tests/ClipEditorFixture.h"
#include "ui/kit/StepControl.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace
{
using cliptest::callsOf;
using cliptest::editorClip;
using uitest::FakeEngine;

class PitchOffsetTest : public cliptest::ClipEditorFixture
{
protected:
    std::vector<std::string> pitchCalls()
    {
        // The result follows the order of the calls, not the order of the names given here.
        return callsOf ({ "mixClip_setPitchOffset", "mix_startNotificationIgnoreState", "mix_endNotificationIgnoreState",
                          "mix_beginNewTransaction" });
    }
};

void mouse (QWidget& widget, QEvent::Type type, QPointF at)
{
    // Qt reports the button that caused an event apart from the buttons held: a move has no cause
    // but the left button is down, while a release has a cause and nothing left down.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event (type, at, widget.mapToGlobal (at), button, held, Qt::NoModifier);
    QApplication::sendEvent (&widget, &event);
}

TEST_F (PitchOffsetTest, AStepAtTheEndWritesTheEndAgainAndTellsTheMix)
{
    FakeEngine::instance().setRealFor ("mixClip_pitchOffset", editorClip, 12.0);
    editor::PitchOffsetControl control (clip());
    EXPECT_EQ (control.stepControl().label(), "+12");
    // Dropping the calls made while the control was built leaves just those of the step; the
    // offset is scripted again because the reset took it too.
    FakeEngine::instance().reset();
    SetUp();
    FakeEngine::instance().setRealFor ("mixClip_pitchOffset", editorClip, 12.0);
    control.stepUp();
    EXPECT_EQ (pitchCalls(), (std::vector<std::string> { "mix_beginNewTransaction(0x7000, )", "mixClip_setPitchOffset(0x7200, 12)",
                                                         "mix_startNotificationIgnoreState(0x7000)",
                                                         "mix_endNotificationIgnoreState(0x7000)" }));
}

TEST_F (PitchOffsetTest, AFractionalOffsetShowsCutAndStepsKeepTheFraction)
{
    FakeEngine::instance().setRealFor ("mixClip_pitchOffset", editorClip, 2.6);
    editor::PitchOffsetControl control (clip());
    EXPECT_EQ (control.stepControl().label(), "+2");
    // The fraction is cut towards zero, so -2.6 shows as -2 and not -3.
    EXPECT_EQ (editor::PitchOffsetControl::shownValue (-2.6f), -2);
    // Both steps start from 2.6, as the write of 3.6 is not read back; hence 1.6 for the step
    // down.
    control.stepUp();
    control.stepDown();
    EXPECT_EQ (callsOf ({ "mixClip_setPitchOffset" }),
               (std::vector<std::string> { "mixClip_setPitchOffset(0x7200, 3.6)", "mixClip_setPitchOffset(0x7200, 1.6)" }));
}

TEST_F (PitchOffsetTest, EightPixelsUpIsOneSemitoneToldOncePerWholeStep)
{
    editor::PitchOffsetControl control (clip());
    auto& step = control.stepControl();
    // The press at y = 20 is the origin of the drag and opens its transaction, so the log is
    // emptied only after it.
    mouse (step, QEvent::MouseButtonPress, { 10, 20 });
    FakeEngine::instance().reset();
    SetUp();
    // The fake keeps no state: each write is what the next read returns.
    FakeEngine::instance().onCall ("mixClip_setPitchOffset", [] {});
    // The moves lie 3, 4, 8 and 16 px above the press, or 0.375, 0.5, 1 and 2 semitones, which
    // round to 0, 1, 1 and 2.
    for (const double y : { 17.0, 16.0, 12.0, 4.0 })
    {
        mouse (step, QEvent::MouseMove, { 10, y });
        const auto calls = callsOf ({ "mixClip_setPitchOffset" });
        const std::string last = calls.back();
        const double written = std::stod (last.substr (last.find (", ") + 2));
        FakeEngine::instance().setRealFor ("mixClip_pitchOffset", editorClip, written);
    }
    mouse (step, QEvent::MouseButtonRelease, { 10, 4 });
    EXPECT_EQ (callsOf ({ "mixClip_setPitchOffset" }),
               (std::vector<std::string> { "mixClip_setPitchOffset(0x7200, 0)", "mixClip_setPitchOffset(0x7200, 1)",
                                           "mixClip_setPitchOffset(0x7200, 1)", "mixClip_setPitchOffset(0x7200, 2)" }))
        << "written on every move, whole values only";
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_endNotificationIgnoreState"), 2) << "told at 1 and at 2";
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_beginNewTransaction"), 0) << "the drag's step opened at its press";
}

TEST_F (PitchOffsetTest, WithMasterTempoOffItIgnoresClicksAndDrags)
{
    FakeEngine::instance().setIntFor ("mixClip_masterTempoEnabled", editorClip, 0);
    editor::PitchOffsetControl control (clip());
    EXPECT_TRUE (control.isDisabled());
    auto& step = control.stepControl();
    mouse (step, QEvent::MouseButtonPress, step.upArrowRect().center());
    mouse (step, QEvent::MouseButtonRelease, step.upArrowRect().center());
    control.stepUp();
    // A drag of 20 px up would be worth 2.5 semitones, enough to cause a write if the control were
    // enabled.
    control.dragStarted (20);
    control.dragMoved (0);
    EXPECT_EQ (FakeEngine::instance().callCount ("mixClip_setPitchOffset"), 0);

    // Changing the fake's answer announces nothing by itself, so the clip's change is reported and
    // a frame is run before the control is checked.
    FakeEngine::instance().setIntFor ("mixClip_masterTempoEnabled", editorClip, 1);
    uitest::FakeChangeClosures::instance().change (reinterpret_cast<void*> (editorClip), 0);
    clock.frame();
    EXPECT_FALSE (control.isDisabled()) << "a clip change reads master tempo again";
}
} // namespace
