/*
 * Checks that a song list built over a faked engine mix stays right while the mix reports changes.
 * Each test scripts clips into the shared FakeEngine, constructs the model, fires change callbacks
 * through FakeChangeClosures and steps a manual frame clock before it expects a notice. A stale
 * list is rebuilt by the next read, so the tests compare engine call counts around reads. Both
 * fakes are shared instances, which is why the fixture resets them before and after a test.
 */
#include "ui/editing/SongListModel.h"
#include "ui/testing/FakeChangeClosures.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/ManualFrameClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using uitest::FakeChangeClosures;
using uitest::FakeEngine;

// Has to equal the address in the handle below: the model is given the handle, while the tests
// fire reports by this raw pointer.
const auto mixAddress = reinterpret_cast<const void*> (std::uintptr_t (0x1000));
const auto mix = bridge::Handle<MixHandle> (reinterpret_cast<MixHandle> (std::uintptr_t (0x1000)));

// The mix as the fake answers for it: one lane, clip i at 0x100 + i from beat 10 i for 8 beats,
// each of its own song.
void scriptClips (int count)
{
    auto& fake = FakeEngine::instance();
    fake.setInt ("mix_numLanes", 1);
    fake.setInt ("mix_nrOfClips", count);
    // A lower count leaves the records of earlier, higher clips in place; only the clip count
    // hides them. Clip 1 gets address 0x101, beats 10 to 18 and song 0x11.
    for (int i = 0; i < count; ++i)
    {
        const std::uintptr_t address = 0x100 + static_cast<std::uintptr_t> (i);
        fake.setPointerFor ("mix_clip", static_cast<std::uint64_t> (i), reinterpret_cast<void*> (address));
        fake.setIntFor ("mixClip_laneIndex", address, 0);
        fake.setRecord ("mixClip_rangeOnMixInBeats", ::TimeRange { 10.0 * i, 10.0 * i + 8 }, address);
        SongInfo source {};
        source.artist = "Artist";
        source.title = "Title";
        source.song = reinterpret_cast<SongHandle> (std::uintptr_t (0x10 + i));
        fake.setRecord ("mixClip_sourceSongInfo", source, address);
    }
}

// Every rebuild walks the mix's lanes once.
int rebuilds()
{
    return FakeEngine::instance().callCount ("mix_numLanes");
}

std::string hex (const void* address)
{
    std::ostringstream out;
    out << address;
    return out.str();
}

class SongListModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeEngine::instance().reset();
        FakeChangeClosures::instance().reset();
        scriptClips (2);
    }
    void TearDown() override
    {
        FakeChangeClosures::instance().reset();
        FakeEngine::instance().reset();
    }

    uitest::ManualFrameClock frames;
};
} // namespace

TEST_F (SongListModelTest, ReportsOfOneBatchGiveOneNoticeAndOneRebuildAtTheFirstReadAfter)
{
    editing::SongListModel model (mix);
    int told = 0;
    auto listening = model.changed.listen ([&] { ++told; });
    ASSERT_EQ (model.rows().size(), 2u);
    // Taken after the first read, so the initial build is already in the baseline.
    const int built = rebuilds();

    scriptClips (3);
    // Five reports over three callbacks, two of them repeated, have to merge into a single notice.
    for (const int callback : { 0, 1, 1, 0, 2 })
        FakeChangeClosures::instance().change (mixAddress, callback);
    EXPECT_EQ (rebuilds(), built);
    frames.frames (3);
    EXPECT_EQ (told, 1);
    EXPECT_TRUE (model.isStale());
    EXPECT_EQ (rebuilds(), built);

    // The first of these reads does the one rebuild; the second is served from the rows already
    // built.
    EXPECT_EQ (model.rows().size(), 3u);
    EXPECT_EQ (model.rows().size(), 3u);
    EXPECT_EQ (rebuilds(), built + 1);
    EXPECT_FALSE (model.isStale());

    // The timeline's report tells the listeners and rebuilds nothing.
    FakeChangeClosures::instance().change (mixAddress, 2);
    frames.frames (3);
    EXPECT_EQ (told, 2);
    EXPECT_FALSE (model.isStale());
    model.rows();
    EXPECT_EQ (rebuilds(), built + 1);
}

TEST_F (SongListModelTest, AReportInlineMidCommandLeavesTheRowsBeingReadWhole)
{
    editing::SongListModel model (mix);
    const auto& rows = model.rows();
    // A copy, since the reference would follow a change to the rows and the comparison would then
    // prove nothing.
    const auto before = rows;

    // A command removes the second clip; the engine reports at once, inside the command.
    scriptClips (1);
    FakeChangeClosures::instance().change (mixAddress, 1);
    ASSERT_EQ (rows.size(), before.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ (rows[i].song, before[i].song);

    frames.frames (3);
    EXPECT_EQ (model.rows().size(), 1u);
}

TEST_F (SongListModelTest, TheSubscriptionEndsWithTheModelAndALateReportDoesNothing)
{
    // Held in an optional so that the test can destroy the model while the fakes and the clock
    // live on.
    std::optional<editing::SongListModel> model (std::in_place, mix);
    const auto calls = FakeEngine::instance().calls();
    std::string registration;
    for (const auto& call : calls)
        if (call.starts_with ("mix_registerChangeClosures("))
            registration = call;
    ASSERT_FALSE (registration.empty());
    // "mix_registerChangeClosures(<mix>, <first>, <second>, <third>)"
    const auto firstIdentity = registration.substr (registration.find (", ") + 2,
                                                    registration.find (", ", registration.find (", ") + 2) - registration.find (", ") - 2);

    const auto posted = FakeChangeClosures::instance().post (mixAddress, 0);
    ASSERT_NE (posted, nullptr);
    int told = 0;
    auto listening = model->changed.listen ([&] { ++told; });
    // Leaves a notice waiting for a frame that comes only after the model is gone.
    FakeChangeClosures::instance().change (mixAddress, 0);

    // Empties the call log, so that the comparison below sees just the calls made while the model
    // is destroyed.
    FakeEngine::instance().reset();
    model.reset();
    EXPECT_EQ (FakeEngine::instance().calls(),
               (std::vector<std::string> { "mix_unregisterChangeClosures(" + hex (mixAddress) + ", " + firstIdentity + ")" }));
    EXPECT_EQ (FakeChangeClosures::instance().registrations (mixAddress), 0);

    FakeEngine::instance().reset();
    // Runs the closure posted while the model lived: it must not reach the engine, tell the
    // listener or ask for a frame.
    FakeChangeClosures::run (posted);
    frames.frames (3);
    EXPECT_EQ (told, 0);
    EXPECT_TRUE (FakeEngine::instance().calls().empty());
    EXPECT_EQ (frames.pendingRequests(), 0);
}
