#include "ui/editor/ClipTrimControl.h"
#include "ui/editor/MasterTempoLabel.h"
#include "ui/kit/RotaryKnob.h"
#include "ui/kit/TextPainter.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/UiTestApp.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

using uitest::FakeEngine;

namespace
{
MixClipHandle fakeClip()
{
    return reinterpret_cast<MixClipHandle> (std::uintptr_t { 0x7100 });
}

std::string addressText (const void* pointer)
{
    std::ostringstream out;
    out << pointer;
    return out.str();
}

class TrimControl : public ::testing::Test
{
protected:
    void SetUp() override { FakeEngine::instance().reset(); }

    // The view's runner: counts the changes and runs each step at once.
    editor::ClipTrimControl::ChangeRunner countingRunner()
    {
        return [this] (const std::function<void()>& step) {
            ++changes;
            step();
        };
    }

    int changes = 0;
};
} // namespace

// A clip at 0 dB shows "0.0 dB" with the knob at its centre; a gain past the knob's end shows at that end.
TEST_F (TrimControl, ShowsTheClipsGainOnAKnobOfMinusNineToNine)
{
    struct Case
    {
        double gain;
        double knob;
        const char* text;
    };
    for (const Case& c : { Case { 0.0, 0.0, "0.0 dB" }, Case { 12.0, 9.0, "12.0 dB" }, Case { -20.0, -9.0, "-20.0 dB" },
                           Case { -3.24, -3.24, "-3.2 dB" }, Case { -0.04, -0.04, "0.0 dB" } })
    {
        FakeEngine::instance().setReal ("mixClip_gaindB", c.gain);
        editor::ClipTrimControl control (bridge::Handle<MixClipHandle> (fakeClip()), countingRunner());
        EXPECT_NEAR (control.knob().value(), c.knob, 1e-6) << c.gain;
        EXPECT_EQ (control.gainText().toStdString(), c.text);
        EXPECT_DOUBLE_EQ (control.knob().stepPerPixel(), 0.09);
    }
    FakeEngine::instance().setReal ("mixClip_gaindB", 0.0);
    editor::ClipTrimControl control (bridge::Handle<MixClipHandle> (fakeClip()), countingRunner());
    EXPECT_DOUBLE_EQ (control.knob().normalisedValue(), 0.5) << "0 dB is the knob's centre";
    EXPECT_EQ (changes, 0) << "showing a gain changes nothing";
}

// A turn runs one change through the view's runner, which sets the clip's gain to the knob's value.
TEST_F (TrimControl, ATurnRunsTheGainChangeThroughTheView)
{
    editor::ClipTrimControl control (bridge::Handle<MixClipHandle> (fakeClip()), countingRunner());
    control.knob().turnTo (3.5);

    EXPECT_EQ (changes, 1);
    ASSERT_EQ (FakeEngine::instance().callCount ("mixClip_changeGaindB"), 1);
    const auto calls = FakeEngine::instance().calls();
    EXPECT_NE (std::find (calls.begin(), calls.end(), "mixClip_changeGaindB(" + addressText (fakeClip()) + ", 3.5)"), calls.end());
    EXPECT_EQ (control.gainText().toStdString(), "3.5 dB");

    control.knob().turnTo (30.0);
    EXPECT_EQ (FakeEngine::instance().calls().back(), "mixClip_changeGaindB(" + addressText (fakeClip()) + ", 9)");
}

// The tempo caption stands on two lines of the design's height, right-aligned before its readout.
TEST_F (TrimControl, MasterTempoLabelPlacesItsReadoutAfterTheCaption)
{
    QWidget window;
    auto* readout = new QLabel ("128.00");
    editor::MasterTempoLabel label (readout, &window);
    label.adjustSize();
    const auto* caption = label.findChild<kit::PaintedText*>();
    ASSERT_NE (caption, nullptr);
    EXPECT_EQ (caption->text(), QString ("MASTER\nTEMPO"));
    EXPECT_EQ (caption->painter().font().family(), QString ("Roboto"));
    EXPECT_EQ (caption->painter().font().pixelSize(), 11);
    EXPECT_EQ (caption->painter().font().weight(), QFont::Medium);
    EXPECT_EQ (caption->sizeHint().height(), 24);   // 2 × 11 × 1.05 = 23.1, rounded up
    EXPECT_EQ (readout->parentWidget(), &label);
    EXPECT_GE (readout->geometry().left(), caption->geometry().right() + 8);
}
