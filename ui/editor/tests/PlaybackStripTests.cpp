/*
 * Tests the transport strip above the mix editor: its play and stop buttons, and the elapsed time,
 * total time and tempo it prints. The fixture scripts two projects with a mix each and builds the
 * editor state, the action registry and the strip, in that order. A test then changes the player's
 * answers and calls refresh, or moves the shared playhead, which updates the strip without a
 * refresh. Results are read from the strip's getters, the engine's call log or a rendered image.
 */
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editor/MixPlaybackStrip.h"
#include "ui/kit/TransportButton.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/testing/UiTestApp.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using uitest::FakeEngine;
using uitest::handleAt;
using uitest::hex;

// These addresses stand for engine objects and serve as keys for the fake's answers.
constexpr std::uintptr_t mixAddress = 0x700;
constexpr std::uintptr_t projectAddress = 0x900;
constexpr std::uintptr_t otherProject = 0x910;
constexpr std::uintptr_t otherMix = 0x710;

// The strip over the editor of a mix whose project the fake engine can load, 420 × 32.
class PlaybackStrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& fake = FakeEngine::instance();
        fake.reset();
        fake.setPointerFor ("mixProject_loadedMix", projectAddress, reinterpret_cast<void*> (mixAddress));
        // The second project loads a different mix, so a player holding it is not playing the mix
        // under edit.
        fake.setPointerFor ("mixProject_loadedMix", otherProject, reinterpret_cast<void*> (otherMix));
        fake.setReal ("mixTimeline_tempoAtBeat", 128.0);
        fake.setReal ("mixTimeline_elapsedSecsByBeat", 59.9);
        fake.setReal ("mix_totalDurationInSecs", 3600.0);
        editorState = std::make_unique<editing::MixEditorState> (handleAt<MixHandle> (mixAddress));
        // The registry refers to the editor state and the strip is given both, so the objects they
        // depend on are created first.
        registry = std::make_unique<editing::EditorActionRegistry> (*editorState, clipboard, handleAt<ProjectHandle> (projectAddress));
        strip = std::make_unique<editor::MixPlaybackStrip> (*editorState, registry.get(), nullptr);
        strip->resize (420, 32);
    }

    void TearDown() override
    {
        // Taken down in the reverse order of creation, so that nothing outlives what it refers to;
        // the fake is reset last, once these objects are gone.
        strip.reset();
        registry.reset();
        editorState.reset();
        FakeEngine::instance().reset();
    }

    // Project and playing flag are set independently, which allows a state such as "playing" with
    // no project. The refresh makes the strip read the new answers.
    void playerHolds (std::uintptr_t project, bool playing)
    {
        FakeEngine::instance().setPointer ("mixPlayer_loadedProject", reinterpret_cast<void*> (project));
        FakeEngine::instance().setInt ("mixPlayer_isPlaying", playing ? 1 : 0);
        strip->refresh();
    }

    editing::MixClipboard clipboard;
    std::unique_ptr<editing::MixEditorState> editorState;
    std::unique_ptr<editing::EditorActionRegistry> registry;
    std::unique_ptr<editor::MixPlaybackStrip> strip;
};

TEST_F (PlaybackStrip, ThePlayButtonShowsPlayingOnlyForThisMix)
{
    struct Case
    {
        const char* what;
        std::uintptr_t project;
        bool playing;
        bool shown;
    };
    // The last two cases report a playing player, so the flag alone must not be enough to show the
    // pause icon.
    for (const Case& c : { Case { "this mix playing", projectAddress, true, true }, Case { "this mix paused", projectAddress, false, false },
                           Case { "another project playing", otherProject, true, false }, Case { "nothing loaded", 0, true, false } })
    {
        playerHolds (c.project, c.playing);
        EXPECT_EQ (strip->playButton().isPlaying(), c.shown) << c.what;
        EXPECT_EQ (strip->playButton().shownIcon(), c.shown ? kit::TransportButton::pauseIcon : kit::TransportButton::playIcon) << c.what;
    }
}

TEST_F (PlaybackStrip, StopStopsAPlayingPlayerThenRewinds)
{
    auto& fake = FakeEngine::instance();
    for (const bool playing : { true, false })
    {
        playerHolds (projectAddress, playing);
        // The reset removes the calls made by the refresh, but the playing flag goes with them and
        // has to be set again before the click.
        fake.reset();
        fake.setInt ("mixPlayer_isPlaying", playing ? 1 : 0);
        uitest::clickCentre (strip->stopButton());
        std::vector<std::string> transport;
        // Other engine calls made by the click are left out, while the order of stop and rewind is
        // kept.
        for (const auto& name : fake.callNames())
            if (name == "mixPlayer_stop" || name == "mixPlayer_rewind")
                transport.push_back (name);
        const std::vector<std::string> expected = playing ? std::vector<std::string> { "mixPlayer_stop", "mixPlayer_rewind" }
                                                          : std::vector<std::string> { "mixPlayer_rewind" };
        EXPECT_EQ (transport, expected) << (playing ? "playing" : "paused: only rewinds");
    }
}

TEST_F (PlaybackStrip, ThePlayButtonRunsTheEditorsPlayCommandWhileItIsAvailable)
{
    playerHolds (projectAddress, false);
    uitest::clickCentre (strip->playButton());
    EXPECT_EQ (FakeEngine::instance().callCount ("mixPlayer_play"), 1);

    // The player still holds the project here; what changes is that the project no longer has a
    // mix to play.
    FakeEngine::instance().setPointerFor ("mixProject_loadedMix", projectAddress, nullptr);
    strip->refresh();
    EXPECT_FALSE (strip->playButton().isActionable()) << "a project without a loaded mix cannot play";
}

TEST_F (PlaybackStrip, TimesAndTempoFollowThePlayhead)
{
    strip->refresh();
    // Seconds are cut, not rounded, so 59.9 reads 00:59; minutes do not roll over into hours, so
    // 3600 s reads 60:00.
    EXPECT_EQ (strip->elapsedText(), QStringLiteral ("00:59"));
    EXPECT_EQ (strip->totalText(), QStringLiteral ("60:00"));
    EXPECT_EQ (strip->tempoText(), QStringLiteral ("128.0"));
    EXPECT_STREQ (editor::MixPlaybackStrip::bpmSuffix, " BPM");

    FakeEngine::instance().setReal ("mixTimeline_elapsedSecsByBeat", 187.4);
    FakeEngine::instance().setReal ("mixTimeline_tempoAtBeat", 126.26);
    // Setting the playhead is enough, with no refresh: 187.4 s is three minutes and 7.4 s, shown
    // as 03:07, and 126.26 is rounded to 126.3.
    editorState->canvasPlayhead.set (400.0);
    EXPECT_EQ (strip->elapsedText(), QStringLiteral ("03:07"));
    EXPECT_EQ (strip->tempoText(), QStringLiteral ("126.3"));
    // This looks at the last logged call alone, so the text getters above must not call the engine
    // with anything else.
    EXPECT_NE (FakeEngine::instance().calls().back().find ("400"), std::string::npos) << "read at the new playhead";

    // A playhead that is not a number reads as the start.
    FakeEngine::instance().setReal ("mixTimeline_elapsedSecsByBeat", std::numeric_limits<double>::quiet_NaN());
    editorState->canvasPlayhead.set (std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ (strip->elapsedText(), QStringLiteral ("00:00"));
}

TEST_F (PlaybackStrip, TheElapsedTimeIsLightAndTheTotalDim)
{
    const QImage image = uitest::UiTestApp::render (*strip, { 420, 32 });
    // Find the time box (black) and look for the text colours inside it.
    bool elapsedSeen = false;
    bool totalSeen = false;
    // The scan takes the full width and rows 4 to 27. The two colours differ by 73 in red, far
    // beyond the tolerances, so one pixel cannot count for both.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 4; y < 28; ++y)
        {
            elapsedSeen = elapsedSeen || uitest::pixelIs (image, x, y, QColor (0xAF, 0xB9, 0xBD), 6);
            totalSeen = totalSeen || uitest::pixelIs (image, x, y, QColor (0x66, 0x75, 0x79), 4);
        }
    EXPECT_TRUE (elapsedSeen);
    EXPECT_TRUE (totalSeen);
}
} // namespace
