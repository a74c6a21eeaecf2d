/*
 * Checks the master gain field: its fader, gain text and peak readout. The fixture builds a
 * MixPlayerModel on a manual frame clock and the field on top of it, with the gain and the levels
 * coming from the shared FakeEngine. Fader tests send mouse events and compare the logged gain and
 * transaction calls; readout tests set a level and advance one frame so that the player picks it
 * up. Drawing is checked by rendering the widgets and probing pixels.
 */
#include "ui/bridge/MixPlayerModel.h"
#include "ui/editor/MixGainField.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/testing/UiTestApp.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using uitest::FakeEngine;
using uitest::handleAt;

constexpr std::uintptr_t mixAddress = 0x700;

// Events land at half the widget's height, so tests vary x alone. A release has to pass
// Qt::NoButton, as the default is a held left button.
void mouse (QWidget& widget, QEvent::Type type, double x, Qt::MouseButtons buttons = Qt::LeftButton)
{
    uitest::sendMouse (widget, type, QPointF (x, widget.height() / 2.0), buttons);
}

class GainField : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeEngine::instance().reset();
        FakeEngine::instance().setReal ("mix_gaindB", -3.5);
        // Set before the player is built, so that it starts at the -60 dB floor with nothing held.
        FakeEngine::instance().setReal ("mixPlayer_lastLeveldB", -60.0);
        player = std::make_unique<bridge::MixPlayerModel> (clock.clock());
        field = std::make_unique<editor::MixGainField> (handleAt<MixHandle> (mixAddress), player.get());
    }

    void TearDown() override
    {
        // The field was given a bare pointer to the player, so it has to go before the player
        // does.
        field.reset();
        player.reset();
        FakeEngine::instance().reset();
    }

    /** The calls of the gain and the transactions since the last reset, in order. */
    static std::vector<std::string> gainCalls()
    {
        std::vector<std::string> seen;
        for (const auto& call : FakeEngine::instance().calls())
            if (call.starts_with ("mix_changeGaindB") || call.starts_with ("mix_beginNewTransaction"))
                seen.push_back (call);
        return seen;
    }

    /** A level snapshot from the player at the next frame. */
    void level (double db, bool clipping)
    {
        FakeEngine::instance().setReal ("mixPlayer_lastLeveldB", db);
        FakeEngine::instance().setInt ("mixPlayer_wasClipping", clipping ? 1 : 0);
        // The engine's values must be set before the frame, because the frame is when the player
        // takes them over.
        clock.frame();
    }

    uitest::ManualFrameClock clock;
    std::unique_ptr<bridge::MixPlayerModel> player;
    std::unique_ptr<editor::MixGainField> field;
};

TEST_F (GainField, TheGainReadsWithOneDecimal)
{
    EXPECT_EQ (field->gainText(), QStringLiteral ("-3.5 dB"));
}

// A press opens an unnamed step and the drag joins it: undoing the previous command leaves the
// gain alone, and undoing the gain takes nothing else along.
TEST_F (GainField, ADragSetsTheGainInOneStepOfItsOwn)
{
    auto& fader = field->fader();
    const std::string mix = uitest::hex (mixAddress);
    mouse (fader, QEvent::MouseButtonPress, 89);
    // The 178 px of the fader span -60 to 12 dB, so the press at 89 gives -60 + 72 * 89 / 178 =
    // -24. This move lies beyond the right end and is held at 12, the next lies left of 0 and is
    // held at -60.
    mouse (fader, QEvent::MouseMove, 178 + 40);
    mouse (fader, QEvent::MouseMove, -15);
    mouse (fader, QEvent::MouseButtonRelease, -15, Qt::NoButton);
    // One transaction and three changes: the release at the same place adds no call.
    const std::vector<std::string> expected {
        "mix_beginNewTransaction(" + mix + ", )", "mix_changeGaindB(" + mix + ", -24)", "mix_changeGaindB(" + mix + ", 12)",
        "mix_changeGaindB(" + mix + ", -60)"
    };
    EXPECT_EQ (gainCalls(), expected);
    EXPECT_EQ (field->gainText(), QStringLiteral ("-60.0 dB")) << "the text follows the pointer";

    // Clears the log so the double click's calls can be counted from zero.
    FakeEngine::instance().reset();
    mouse (fader, QEvent::MouseButtonPress, 10);
    mouse (fader, QEvent::MouseButtonRelease, 10, Qt::NoButton);
    mouse (fader, QEvent::MouseButtonDblClick, 10);
    // Transaction, the press's own gain, then the double click's 0 dB. Checked first because the
    // entries are indexed below.
    ASSERT_EQ (gainCalls().size(), 3u);
    EXPECT_EQ (gainCalls()[0], "mix_beginNewTransaction(" + mix + ", )");
    EXPECT_EQ (gainCalls()[2], "mix_changeGaindB(" + mix + ", 0)") << "a double click sets 0 dB in the press's step";
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_beginNewTransaction"), 1);
}

TEST_F (GainField, TheBarSpansTheGainFromEmptyToTheFullWidthLessThree)
{
    struct Case
    {
        double gain;
        double bar;
    };
    // The bar is (gain + 60) / 72 of 178 - 3 = 175 px, so -24 dB gives 36 / 72 * 175 = 87.5. Gains
    // outside the range are held at the ends: 40 draws like 12, and -90 like -60.
    for (const Case& c : { Case { -60, 0 }, Case { 12, 175 }, Case { -24, 87.5 }, Case { 40, 175 }, Case { -90, 0 } })
        EXPECT_DOUBLE_EQ (editor::MixGainField::barWidth (c.gain, 178), c.bar) << c.gain;

    // Probed: at −60 dB no bar; at +12 dB it reaches x = 1.5 + 175, where the handle ends.
    const QColor bar (0x85, 0x94, 0x9C);
    FakeEngine::instance().setReal ("mix_gaindB", -60);
    // The engine value changed behind the field's back, so it has to be read again before
    // rendering.
    field->refresh();
    QImage image = uitest::UiTestApp::render (field->fader(), { 178, 24 });
    EXPECT_FALSE (uitest::pixelIs (image, 40, 17, bar, 10)) << "empty at -60 dB";
    FakeEngine::instance().setReal ("mix_gaindB", 12);
    field->refresh();
    image = uitest::UiTestApp::render (field->fader(), { 178, 24 });
    // At 12 dB the bar runs from 1.5 to 176.5, so both x 40 and x 160 lie inside it.
    uitest::expectPixel (image, 40, 17, bar, 3);
    uitest::expectPixel (image, 160, 17, bar, 3);
}

TEST_F (GainField, ThePeakReadoutShowsTheHoldAndTurnsRedAfterClipping)
{
    struct Case
    {
        double db;
        const char* text;
    };
    // -Inf is for the floor itself: -59.96 rounds to -60.0 yet still reads as a number.
    for (const Case& c : { Case { -60, "-Inf" }, Case { -59.96, "-60.0dB" }, Case { -6.2, "-6.2dB" } })
    {
        // The cases rise from quiet to loud, so a held peak can't hide the next one; a quieter
        // case added after a louder one would depend on this reset.
        player->resetMasterClipping();
        level (c.db, false);
        EXPECT_EQ (field->peakText(), QString::fromLatin1 (c.text)) << c.db;
        EXPECT_FALSE (field->showsClipping());
    }

    level (1.5, true);
    // Quieter than the level before, so the text can stay at 1.5 only if the peak is held.
    level (-20, true);
    EXPECT_EQ (field->peakText(), QStringLiteral ("1.5dB")) << "the hold stays at the loudest";
    EXPECT_TRUE (field->showsClipping());
    const QImage image = uitest::UiTestApp::render (field->readout(), { 72, 24 });
    bool red = false;
    for (int x = 0; x < 72 && ! red; ++x)
        for (int y = 0; y < 24 && ! red; ++y)
            red = uitest::pixelIs (image, x, y, QColor (0xE7, 0x35, 0x50), 6);
    EXPECT_TRUE (red) << "E73550 while clipped";

    // The resets in the loop above may have been counted too, so the click is measured against the
    // count so far.
    const int cleared = FakeEngine::instance().callCount ("mixPlayer_clearClipping");
    QWidget& readout = field->readout();
    mouse (readout, QEvent::MouseButtonPress, 30);
    mouse (readout, QEvent::MouseButtonRelease, 30, Qt::NoButton);
    EXPECT_EQ (FakeEngine::instance().callCount ("mixPlayer_clearClipping"), cleared + 1);
    EXPECT_EQ (field->peakText(), QStringLiteral ("-Inf"));
    EXPECT_FALSE (field->showsClipping());
    // The player's own hold is back at the floor, so the click cleared the model and not just the
    // text shown.
    EXPECT_DOUBLE_EQ (player->peakHoldDb(), -60.0);
}
} // namespace
