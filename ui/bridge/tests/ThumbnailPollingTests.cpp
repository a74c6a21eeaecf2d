/*
 * Steps a mix's thumbnail batch and two single-song waveform views through their polls, with
 * scripted engine answers and a clock the tests advance frame by frame. A test scripts the answers
 * first, then builds a batch or view on the clock, since loading can start or be found complete as
 * soon as it is built or filled. Outcomes are read from the fake engine's call log, from rebuild
 * and repaint counts, and from whether polling still runs. The fake engine is one shared instance,
 * so it is reset before each test. Handles are made-up addresses that key the scripted answers and
 * identify clips in the log.
 */
#include "ui/bridge/ProgressWaveformView.h"
#include "ui/bridge/SongWaveformView.h"
#include "ui/bridge/ThumbnailBatch.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeThumbnail.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using bridge::Handle;
using uitest::FakeEngine;
using uitest::FakeThumbnail;

constexpr std::uintptr_t mixAddress = 0x500;

// The index is the clip's place in the mix as first built, and the address stays the clip's
// identity after deletions move it up. Clip 3 is 0x10030; clip 0 is not a null pointer, thanks to
// the base.
std::uintptr_t clipAddress (int index)
{
    return 0x10000 + static_cast<std::uintptr_t> (index) * 0x10;
}

std::string addressText (std::uintptr_t address)
{
    // The cast picks the stream's pointer format; the bare integer would print as decimal.
    // startedClips compares whole strings, so this text must match the log's exactly.
    std::ostringstream out;
    out << reinterpret_cast<const void*> (address);
    return out.str();
}

// The mix as the fake engine reports it: its clips in order, each playable and contained
// unless the test says otherwise, with a thumbnail that completes only when told.
class FakeMix
{
public:
    explicit FakeMix (int clipCount)
    {
        for (int i = 0; i < clipCount; ++i)
            clips.push_back (clipAddress (i));
        publish();
        for (const auto clip : clips)
        {
            FakeEngine::instance().setIntFor ("mixClip_isPlayable", clip, 1);
            thumbnails.push_back (std::make_unique<FakeThumbnail> (reinterpret_cast<void*> (clip), FakeThumbnail::never));
        }
    }

    // Both ends are inclusive and count by original index. That stays valid after remove, because
    // thumbnails never shrinks.
    void complete (int first, int last)
    {
        for (int i = first; i <= last; ++i)
            thumbnails[static_cast<std::size_t> (i)]->complete();
    }

    // Deletes clips from the mix: later clips move up, the deleted ones are no longer contained.
    void remove (int first, int last)
    {
        for (int i = first; i <= last; ++i)
            FakeEngine::instance().setIntFor ("mix_containsClip", clipAddress (i), 0);
        // Original indices become current positions by subtracting what is already gone: after
        // remove (0, 11), remove (12, 13) erases positions 0 and 1. This holds only if earlier
        // removals all lay before this range.
        clips.erase (clips.begin() + first - removed, clips.begin() + last + 1 - removed);
        removed += last - first + 1;
        // Must follow the erase: publish marks everything still in the list as contained, which
        // would undo the zeros set above.
        publish();
    }

    static Handle<MixHandle> handle() { return Handle<MixHandle> (reinterpret_cast<MixHandle> (mixAddress)); }

private:
    void publish()
    {
        auto& fake = FakeEngine::instance();
        fake.setInt ("mix_nrOfClips", static_cast<std::int64_t> (clips.size()));
        for (std::size_t i = 0; i < clips.size(); ++i)
        {
            fake.setPointerFor ("mix_clip", i, reinterpret_cast<void*> (clips[i]));
            fake.setIntFor ("mix_containsClip", clips[i], 1);
        }
    }

    std::vector<std::uintptr_t> clips;
    std::vector<std::unique_ptr<FakeThumbnail>> thumbnails;
    int removed = 0;
};

// The clips started, by index, in the order the engine was asked.
std::vector<int> startedClips()
{
    // Indices from 64 up would be missed, so a larger mix needs a higher bound. A clip started
    // twice is listed twice, which the retry test relies on.
    std::vector<int> started;
    for (const auto& call : FakeEngine::instance().calls())
        for (int i = 0; i < 64; ++i)
            if (call == "mixClip_startLoadingAudioThumbnail(" + addressText (clipAddress (i)) + ")")
                started.push_back (i);
    return started;
}

// Inclusive at both ends: range (0, 11) has 12 entries. It is empty when last is below first.
std::vector<int> range (int first, int last)
{
    std::vector<int> indices;
    for (int i = first; i <= last; ++i)
        indices.push_back (i);
    return indices;
}

class ThumbnailPolling : public ::testing::Test
{
protected:
    void SetUp() override { FakeEngine::instance().reset(); }

    // As a fixture member the clock outlives the batches and views local to a test body, which
    // hold on to it.
    uitest::ManualFrameClock clock;
    int rebuilds = 0;
};

// Thirty clips go as batches of 12, 12 and 6. The next batch starts in the same poll that finds
// the last clip of the current one complete.
TEST_F (ThumbnailPolling, ThirtyClipsLoadTwelveAtATimeInMixOrder)
{
    FakeMix mix (30);
    bridge::ThumbnailBatch batch (FakeMix::handle(), [this] { ++rebuilds; }, clock.clock());

    batch.fill();
    EXPECT_EQ (startedClips(), range (0, 11));
    EXPECT_TRUE (batch.isPolling());

    mix.complete (0, 10);
    // Three polls give three rebuilds although nothing new finishes after the first, so the
    // callback runs per polled frame, not per completed clip.
    clock.frames (3);
    EXPECT_EQ (startedClips(), range (0, 11)) << "one clip of the batch still loads";
    EXPECT_EQ (rebuilds, 3);

    mix.complete (11, 11);
    clock.frame();
    EXPECT_EQ (startedClips(), range (0, 23));

    mix.complete (12, 23);
    clock.frame();
    EXPECT_EQ (startedClips(), range (0, 29));
    mix.complete (24, 29);
    clock.frame();
    EXPECT_FALSE (batch.isPolling());
    EXPECT_TRUE (batch.clips().empty());

    const int rebuildsWhenDone = rebuilds;
    clock.frames (5);
    EXPECT_EQ (rebuilds, rebuildsWhenDone) << "an idle canvas costs no frames";
    EXPECT_EQ (startedClips().size(), 30u) << "no clip is started twice";
}

TEST_F (ThumbnailPolling, ABatchWhoseClipsAreAllDeletedCompletesAtTheNextPoll)
{
    FakeMix mix (30);
    bridge::ThumbnailBatch batch (FakeMix::handle(), [this] { ++rebuilds; }, clock.clock());
    batch.fill();

    // None of these thumbnails completes; being no longer contained is enough to end the batch.
    // Clips 12 to 29 move to positions 0 to 17, yet the log still shows them under their original
    // indices.
    mix.remove (0, 11);
    clock.frame();
    EXPECT_EQ (startedClips(), range (0, 23)) << "the following clips start at once";
    EXPECT_EQ (batch.clips().size(), 12u);
    EXPECT_TRUE (batch.isPolling());
}

TEST_F (ThumbnailPolling, ClipsThatCannotPlayOrAreLoadedAreNeverBatched)
{
    FakeMix mix (4);
    FakeEngine::instance().setIntFor ("mixClip_isPlayable", clipAddress (1), 0);
    // Completed before the fill, so clip 2 is already loaded when the batch looks for work.
    mix.complete (2, 2);
    bridge::ThumbnailBatch batch (FakeMix::handle(), [this] { ++rebuilds; }, clock.clock());

    batch.fill();
    EXPECT_EQ (startedClips(), (std::vector<int> { 0, 3 }));

    mix.complete (0, 0);
    mix.complete (3, 3);
    clock.frame();
    EXPECT_FALSE (batch.isPolling()) << "a clip whose audio is missing does not block completion";
}

TEST_F (ThumbnailPolling, AClipThatNeverCompletesLeavesItsBatchAndTheRestLoad)
{
    FakeMix mix (14);
    mix.complete (1, 11);
    bridge::ThumbnailBatch batch (FakeMix::handle(), [this] { ++rebuilds; }, clock.clock());
    batch.fill();
    // Clips 1 to 11 are loaded and take no place in the batch, so 12 and 13 join clip 0 at once.
    ASSERT_EQ (startedClips(), (std::vector<int> { 0, 12, 13 }));

    mix.complete (12, 13);
    // Two polls short of the limit clip 0 is still waited for; the three further frames go one
    // past the limit, by which time it has been dropped.
    clock.frames (bridge::ThumbnailBatch::maxPollsPerClip - 2);
    EXPECT_TRUE (batch.isPolling()) << "a slow clip gets its polls";

    clock.frames (3);
    EXPECT_FALSE (batch.isPolling());
    EXPECT_TRUE (batch.clips().empty());

    batch.fill();
    EXPECT_EQ (startedClips().size(), 3u) << "the clip given up on is not started again by a fill";
    batch.retryAbandoned();
    batch.fill();
    // The second 0 is the retry: a fill alone skips an abandoned clip until retryAbandoned clears
    // it.
    EXPECT_EQ (startedClips(), (std::vector<int> { 0, 12, 13, 0 }));
}

bridge::SongRecord songAt (std::uintptr_t songAddress)
{
    bridge::SongRecord song;
    song.song = Handle<SongHandle> (reinterpret_cast<SongHandle> (songAddress));
    song.namesSong = true;
    return song;
}

struct SongFixture
{
    bridge::SongRecord song;
    SongThumbnailHandle thumbnail;
};

// The answer is keyed by song, so several songs can be scripted side by side. The offset gives
// each its own thumbnail: song 0x1000 gets 0x9000, song 0x2000 gets 0xA000.
SongFixture scriptSong (std::uintptr_t songAddress, double seconds)
{
    auto* thumbnail = reinterpret_cast<SongThumbnailHandle> (songAddress + 0x8000);
    FakeEngine::instance().setRecord ("songAudioThumbnail_startLoading", SongAudioThumbnail { thumbnail, seconds }, songAddress);
    return { songAt (songAddress), thumbnail };
}

TEST_F (ThumbnailPolling, ASongViewPollsUntilItsThumbnailCompletesAndLoadsASongOnce)
{
    const auto a = scriptSong (0x1000, 180.0);
    const auto b = scriptSong (0x2000, 60.0);
    FakeThumbnail thumbnailA (a.thumbnail, 3, clock.clock());
    FakeThumbnail thumbnailB (b.thumbnail, 0, clock.clock());

    bridge::SongWaveformView view (a.song, clock.clock());
    view.resize (360, 40);
    view.show();
    // 180 s over 360 px is 0.5 s a pixel.
    EXPECT_DOUBLE_EQ (view.secondsPerPixel(), 0.5);
    EXPECT_TRUE (view.isPolling());

    // One frame more than the three polls the thumbnail needs, to show that the fourth adds no
    // rebuild.
    clock.frames (4);
    EXPECT_FALSE (view.isPolling());
    EXPECT_EQ (view.rebuilds(), 3) << "redrawn on every polled frame, the completing one too";

    // Taken as a baseline because the earlier polls made checks of their own; setting the same
    // song adds one check but no second load.
    const int checksBefore = FakeEngine::instance().callCount ("songAudioThumbnail_isFullyLoaded");
    view.setSong (a.song);
    EXPECT_EQ (FakeEngine::instance().callCount ("songAudioThumbnail_startLoading"), 1);
    EXPECT_EQ (FakeEngine::instance().callCount ("songAudioThumbnail_isFullyLoaded"), checksBefore + 1) << "the same song is checked again";

    uitest::UiTestApp::render (view, QSize (360, 40));
    EXPECT_GT (FakeEngine::instance().callCount ("songAudioThumbnail_fillMultibandPeakFrame"), 0) << "drawn from the thumbnail's peaks";

    view.setSong (b.song);
    EXPECT_EQ (FakeEngine::instance().callCount ("songAudioThumbnail_startLoading"), 2);
    EXPECT_DOUBLE_EQ (view.thumbnail().durationSecs, 60.0);
    EXPECT_FALSE (view.isPolling());
}

TEST_F (ThumbnailPolling, AViewCompleteAtStartNeverMakesATicker)
{
    const auto song = scriptSong (0x1000, 30.0);
    FakeThumbnail thumbnail (song.thumbnail, 0, clock.clock());

    bridge::SongWaveformView songView (song.song, clock.clock());
    bridge::ProgressWaveformView progressView (song.song, clock.clock());
    EXPECT_FALSE (songView.hasTicker());
    EXPECT_FALSE (progressView.hasTicker());

    // No load answer is scripted for this song, unlike those from scriptSong, so there is no
    // thumbnail to wait for.
    const auto withoutThumbnail = songAt (0x3000);
    bridge::SongWaveformView nothingToWaitFor (withoutThumbnail, clock.clock());
    EXPECT_FALSE (nothingToWaitFor.hasTicker()) << "a thumbnail the engine could not make is never polled";
}

TEST_F (ThumbnailPolling, AProgressViewNoLongerShownStopsPollingAndAnEndedOneIsNeverPolled)
{
    const auto song = scriptSong (0x1000, 30.0);
    FakeThumbnail thumbnail (song.thumbnail, FakeThumbnail::never, clock.clock());

    auto view = std::make_unique<bridge::ProgressWaveformView> (song.song, clock.clock());
    EXPECT_EQ (view->repaintCounter(), 1);
    EXPECT_TRUE (view->isPolling());

    clock.frame();
    // Construction starts the ticker even though the view is hidden; the first poll notices and
    // stops without a repaint, so the counter stays at 1.
    EXPECT_FALSE (view->isPolling()) << "a view that is not shown stops its ticker at its first poll";
    EXPECT_EQ (view->repaintCounter(), 1);

    view->show();
    EXPECT_TRUE (view->isPolling());
    clock.frames (2);
    EXPECT_EQ (view->repaintCounter(), 3);

    view->hide();
    EXPECT_FALSE (view->isPolling());
    // Shown again so that the ticker is running when the view is destroyed; after hide alone the
    // check below would prove nothing.
    view->show();
    view.reset();
    EXPECT_EQ (clock.runningTickers(), 0) << "the ticker ended with its view";
    // A tick still tied to the destroyed view would run here.
    clock.frame();
}

TEST_F (ThumbnailPolling, APlayedFractionIsClampedToTheSong)
{
    const auto song = scriptSong (0x1000, 30.0);
    FakeThumbnail thumbnail (song.thumbnail, 0, clock.clock());
    bridge::ProgressWaveformView view (song.song, clock.clock());

    // NaN needs its own case: it compares false with both bounds, so a plain clamp would let it
    // through.
    const std::pair<double, double> cases[] = { { 0.25, 0.25 }, { 1.5, 1.0 }, { -0.1, 0.0 }, { std::nan (""), 0.0 } };
    for (const auto& [given, shown] : cases)
    {
        view.setPlayedFraction (given);
        EXPECT_DOUBLE_EQ (view.playedFraction(), shown) << given;
    }
}
} // namespace
