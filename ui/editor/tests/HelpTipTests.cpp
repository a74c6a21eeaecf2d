/*
 * Tests the help-tip chip and the tutorial video view without a real player, engine or wall clock.
 * A chip test builds a ChipFixture, puts tips into its TutorialVideoQueue with suggest(), creates
 * the chip with make() and drives it by synthetic hover, click and time. Results are read from the
 * chip, the names recorded when a video is requested, the seen flags in the preference store and
 * the calls logged by FakeEngine. That engine is one shared instance, so the fixture resets it at
 * both ends.
 */
#include "toolkit/PreferenceStore.h"
#include "ui/bridge/TutorialVideoQueue.h"
#include "ui/editor/TutorialVideoView.h"
#include "ui/editor/TutorialsButton.h"
#include "ui/editor/VideoFacility.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/TimedTransition.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/testing/UiTestApp.h"

#include <QCoreApplication>
#include <QEnterEvent>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using uitest::FakeEngine;
using editor::TutorialsButton;

// A video player that plays nothing: its state is what the test sets.
struct FakeVideo : editor::VideoFacility
{
    void play() override
    {
        log.push_back ("play");
        playing = true;
    }
    void pause() override
    {
        log.push_back ("pause");
        playing = false;
    }
    bool isInitialised() const override { return initialised; }
    QSize videoSize() const override { return size; }
    bool isPlaying() const override { return playing; }
    bool hasCaptions() const override { return false; }
    // Five of ten seconds puts the playhead at half the bar: in a 400 px view, x = 100 is played
    // and x = 300 is not.
    double positionSeconds() const override { return 5.0; }
    double durationSeconds() const override { return 10.0; }
    std::vector<std::pair<double, double>> bufferedRanges() const override { return { { 0.0, 8.0 } }; }
    QImage currentFrame() const override { return {}; }

    bool initialised = true;
    QSize size { 0, 0 };
    bool playing = false;
    std::vector<std::string> log;
};

// Declaration order matters: store needs file, queue needs store and dialogs needs window. The
// chip comes last so that it is destroyed before its parent window; a QWidget deletes the children
// it still has, which would free the chip twice.
struct ChipFixture
{
    ChipFixture()
    {
        FakeEngine::instance().reset();
        window.resize (800, 600);
        window.show();
    }
    ~ChipFixture()
    {
        // Members are destroyed after this body, so without the explicit reset the chip would go
        // after the engine was cleared, and any engine call it made then would reach the next
        // test.
        chip.reset();
        FakeEngine::instance().reset();
    }

    TutorialsButton& make (TutorialsButton::Options options = {})
    {
        // The factory notes which video was asked for and hands over a fresh fake. It captures
        // this, so the fixture must stay in place while the chip lives.
        chip = std::make_unique<TutorialsButton> (TutorialsButton::Services { queue, dialogs, [this] (const bridge::TutorialVideo& tip) {
                                                      shownVideos.push_back (tip.shortName);
                                                      return std::make_unique<FakeVideo>();
                                                  } },
                                                  options, &window, frames.clock());
        chip->move (10, 10);
        chip->show();
        return *chip;
    }

    bool seen (const bridge::TutorialVideo& tip) const { return store->getBool (tip.seenKey).value_or (false); }

    // The process id keeps test processes that run side by side apart; fixtures within one process
    // share the path.
    std::filesystem::path file = std::filesystem::temp_directory_path() / ("mixwell-help-tips-" + std::to_string (::getpid()) + ".json");
    std::shared_ptr<toolkit::PreferenceStore> store = [this] {
        std::filesystem::remove (file);
        return toolkit::PreferenceStore::load (file);
    }();
    bridge::TutorialVideoQueue queue { *store };
    uitest::ManualFrameClock frames;
    QWidget window;
    kit::DialogHost dialogs { window };
    std::vector<QString> shownVideos;
    std::unique_ptr<TutorialsButton> chip;
};

const bridge::TutorialVideo& tip (std::size_t index)
{
    return bridge::tutorialVideos().at (index);
}

void hover (QWidget& widget, bool inside)
{
    if (inside)
    {
        QEnterEvent enter (QPointF (5, 5), widget.mapToGlobal (QPointF (5, 5)), widget.mapToGlobal (QPointF (5, 5)));
        QCoreApplication::sendEvent (&widget, &enter);
    }
    else
    {
        QEvent leave (QEvent::Leave);
        QCoreApplication::sendEvent (&widget, &leave);
    }
}
} // namespace

TEST (HelpTipChip, AnEmptyQueueShowsNothingAndTheFirstTipShowsAPill)
{
    ChipFixture f;
    auto& chip = f.make();
    EXPECT_FALSE (chip.showsTip());
    EXPECT_EQ (chip.size(), QSize (0, 0));

    // The chip exists already, so this checks that it follows the queue instead of reading it once
    // at creation.
    f.queue.suggest (tip (0));
    ASSERT_TRUE (chip.showsTip());
    EXPECT_EQ (chip.height(), 28);
    const int middle = chip.height() / 2;
    for (const bool over : { false, true })
    {
        SCOPED_TRACE (over ? "hovered" : "not hovered");
        hover (chip, over);
        const auto image = chip.grab().toImage();
        // Columns 1 and width - 2 at half height lie inside the pill near the gradient's two ends.
        // The corner pixel must differ from the start colour even with the wider tolerance of 24.
        uitest::expectPixel (image, 1, middle, TutorialsButton::gradientStart (over), 8);
        uitest::expectPixel (image, chip.width() - 2, middle, TutorialsButton::gradientEnd (over), 8);
        EXPECT_FALSE (uitest::pixelIs (image, 0, 0, TutorialsButton::gradientStart (over), 24)) << "rounded ends";
    }
}

TEST (HelpTipChip, FadesInThenGlowsBackAndForth)
{
    double now = 1000.0;
    // Installed before the chip is made, so the fade starts at 1000 on this clock and time moves
    // when the test assigns now.
    kit::TimedTransition::TimeOverride time ([&] { return now; });
    ChipFixture f;
    f.queue.suggest (tip (0));
    auto& chip = f.make ({ true, true });
    EXPECT_EQ (f.frames.runningTickers(), 1);

    struct Step
    {
        double at;
        double opacity;
        double glow;
    };
    // The fade takes 500, then the glow swings for 750 each way: it starts from 0 at 500, peaks at
    // 1250, is back at 0 at 2000 and peaks again at 2750.
    const Step steps[] = { { 0, 0.0, 0.0 }, { 500, 1.0, 0.0 }, { 500 + 750, 1.0, 1.0 }, { 500 + 1500, 1.0, 0.0 }, { 500 + 2250, 1.0, 1.0 } };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.at);
        now = 1000.0 + step.at;
        f.frames.frame();
        EXPECT_NEAR (chip.fadeOpacity(), step.opacity, 1e-6);
        EXPECT_NEAR (chip.glowPhase(), step.glow, 1e-6);
    }
    // No frame is run after this change, so the opacity has to be computed from the clock at the
    // call. Half the fade time gives less than 0.2.
    now = 1000.0 + 250;
    EXPECT_GT (chip.fadeOpacity(), 0.0);
    EXPECT_LT (chip.fadeOpacity(), 0.2) << "the fade's curve starts slowly";

    // Without the fade flag the glow starts at once; without animate the chip is static.
    ChipFixture plain;
    plain.queue.suggest (tip (0));
    // Set before make() so that the glow starts at 0; 375 is then halfway through its first swing
    // of 750.
    now = 0.0;
    auto& glowing = plain.make ({ true, false });
    now = 375.0;
    EXPECT_EQ (glowing.fadeOpacity(), 1.0);
    EXPECT_GT (glowing.glowPhase(), 0.0);
    ChipFixture still;
    still.queue.suggest (tip (0));
    const int running = still.frames.runningTickers();
    auto& quiet = still.make();
    EXPECT_EQ (still.frames.runningTickers(), running);
    EXPECT_EQ (quiet.glowPhase(), 0.0);
}

TEST (HelpTipChip, AClickStopsALoadedMixFirstAndOpensTheTip)
{
    for (const bool mixLoaded : { true, false })
    {
        SCOPED_TRACE (mixLoaded ? "mix loaded" : "no mix loaded");
        ChipFixture f;
        f.queue.suggest (tip (1));
        auto& chip = f.make();
        auto& fake = FakeEngine::instance();
        fake.setPointer ("mixPlayer_loadedProject", reinterpret_cast<void*> (0x900));
        fake.setPointer ("mixProject_loadedMix", mixLoaded ? reinterpret_cast<void*> (0x901) : nullptr);
        // Runs inside the engine call, which is how the test sees that the stop precedes the
        // dialog. Without a mix there is no such call, and the count below covers that pass.
        fake.onCall ("mixPlayer_stop", [&] { EXPECT_EQ (chip.openDialog(), nullptr) << "stopped before the dialog opens"; });

        uitest::clickCentre (chip);
        EXPECT_EQ (fake.callCount ("mixPlayer_stop"), mixLoaded ? 1 : 0);
        ASSERT_NE (chip.openDialog(), nullptr);
        EXPECT_EQ (chip.openDialog()->options().title, tip (1).title);
        EXPECT_EQ (f.shownVideos, std::vector<QString> { tip (1).shortName });
        chip.openDialog()->close();
    }
}

TEST (HelpTipChip, ClosingMarksTheShownTipEvenWhenAnotherCameFirst)
{
    ChipFixture f;
    f.queue.suggest (tip (0));
    auto& chip = f.make();
    uitest::clickCentre (chip);
    ASSERT_NE (chip.openDialog(), nullptr);

    f.queue.suggest (tip (2));   // put first while the dialog shows tip 0
    chip.openDialog()->close();
    EXPECT_TRUE (f.seen (tip (0)));
    EXPECT_FALSE (f.seen (tip (2)));
    // Tip 2 stood ahead of tip 0, so removing the front entry on close would have dropped the
    // wrong one.
    ASSERT_EQ (f.queue.pending().size(), 1u);
    EXPECT_EQ (f.queue.pending().front().seenKey, tip (2).seenKey);

    // Closing the last tip empties the queue and the chip goes.
    uitest::clickCentre (chip);
    chip.openDialog()->close();
    EXPECT_TRUE (f.queue.pending().empty());
    EXPECT_EQ (chip.size(), QSize (0, 0));
}

TEST (HelpTipChip, AQueueEmptiedWhileTheDialogShowsIsLeftAlone)
{
    ChipFixture f;
    f.queue.suggest (tip (3));
    auto& chip = f.make();
    uitest::clickCentre (chip);
    f.queue.dismissAll();
    int told = 0;
    // Registered after dismissAll(), so told counts the notifications caused by the close alone.
    auto listening = f.queue.listen ([&] { ++told; });
    testing::internal::CaptureStderr();
    chip.openDialog()->close();
    EXPECT_NE (testing::internal::GetCapturedStderr().find ("List is already empty!"), std::string::npos);
    EXPECT_EQ (told, 0);
}

TEST (TutorialVideoView, KeepsTheVideosAspectRatio)
{
    struct Case
    {
        bool initialised;
        QSize size;
        double ratio;
    };
    // The ratio falls back to 1 when the player is not initialised or either side is zero or
    // negative.
    const Case cases[] = { { true, { 1920, 1080 }, 1920.0 / 1080.0 }, { true, { 0, 0 }, 1.0 }, { true, { 640, 0 }, 1.0 },
                           { true, { -4, 3 }, 1.0 }, { false, { 1920, 1080 }, 1.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.size.width() << "x" << c.size.height());
        FakeVideo video;
        video.initialised = c.initialised;
        video.size = c.size;
        editor::TutorialVideoView view (video);
        EXPECT_DOUBLE_EQ (view.aspectRatio(), c.ratio);
        // For 1920x1080 at width 300 this is 300 / 1.7778 = 168.75, rounded to 169; the fallback
        // ratio gives 300.
        EXPECT_EQ (view.heightForWidth (300), static_cast<int> (std::lround (300 / c.ratio)));
    }
}

TEST (TutorialVideoView, AClickTogglesPlayAndTheBarShowsThePlayedPart)
{
    FakeVideo video;
    video.size = { 400, 200 };
    editor::TutorialVideoView view (video);
    view.resize (400, 200);
    uitest::clickCentre (view);
    uitest::clickCentre (view);
    EXPECT_EQ (video.log, (std::vector<std::string> { "play", "pause" }));

    const auto image = uitest::UiTestApp::render (view, { 400, 200 });
    const auto bar = view.progressRect();
    uitest::expectPixel (image, 100, bar.center().y(), Qt::white);
    EXPECT_NE (image.pixelColor (300, bar.center().y()), QColor (Qt::white)) << "past the playhead";

    FakeVideo waiting;
    waiting.initialised = false;
    editor::TutorialVideoView placeholder (waiting);
    EXPECT_TRUE (placeholder.progressRect().isEmpty());
}
