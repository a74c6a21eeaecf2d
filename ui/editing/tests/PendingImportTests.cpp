/*
 * Checks that an import holds its songs back until none is still being analysed and then adds them
 * to the mix in one transaction at the next frame. Each test plays the engine by hand in a fixed
 * order: it changes the fake's answers, notifies libraryChanged so that the pending import looks
 * again, and steps the frame clock to let the import run. Songs that failed, stopped or left the
 * library must not hold up the others.
 */
#include "ui/editing/PendingImport.h"
#include "ui/kit/Notifier.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/ManualFrameClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using uitest::FakeEngine;

// Nothing lies behind such a handle, so it may be passed around and compared but never
// dereferenced.
template <typename Tag>
Tag fakeHandle (std::uintptr_t address)
{
    return reinterpret_cast<Tag> (address);
}

const auto mix = bridge::Handle<MixHandle> (fakeHandle<MixHandle> (0x1000));
constexpr std::uintptr_t firstSong = 0x20;

bridge::Handle<SongHandle> songAt (int index)
{
    return bridge::Handle<SongHandle> (fakeHandle<SongHandle> (firstSong + static_cast<std::uintptr_t> (index)));
}

// Goes through a void pointer to get the text of an address as it appears in the call log.
std::string hex (std::uintptr_t address)
{
    std::ostringstream out;
    out << reinterpret_cast<const void*> (address);
    return out.str();
}

// An empty two-lane mix and a library listing `listed` songs (0x20, 0x21, …), each with a beat
// map of 64 beats and a clip it cues into (0x300 + i); none analysed yet.
void scriptLibrary (int listed)
{
    auto& fake = FakeEngine::instance();
    fake.setInt ("mix_numLanes", 2);
    fake.setInt ("mix_nrOfClips", 0);
    fake.setInt ("mix_defaultTransitionLength", 16);
    fake.setInt ("musicLibrary_numberOfSongs", listed);
    // All three songs get their answers whatever `listed` is; a song leaves the library by the
    // count alone. Thus with a count of 2 the third could still be read, and a test can catch code
    // that does so.
    for (int i = 0; i < 3; ++i)
    {
        const auto song = firstSong + static_cast<std::uintptr_t> (i);
        SongInfo record {};
        record.song = fakeHandle<SongHandle> (song);
        fake.setRecord ("musicLibrary_songInfo", record, static_cast<std::uint64_t> (i));
        fake.setPointerFor ("songMusicalAnatomy_beatMap", song, reinterpret_cast<void*> (0x200 + i));
        fake.setIntFor ("beatMap_nrOfBeats", 0x200 + static_cast<std::uint64_t> (i), 64);
        fake.setPointerFor ("mix_cueSong", song, reinterpret_cast<void*> (0x300 + i));
    }
}

// Changes only what the engine would answer. A pending import learns of it at the next notice.
void setAnalysed (int index, bool analysed = true)
{
    FakeEngine::instance().setIntFor ("songMusicalAnatomy_hasAnalysed", firstSong + static_cast<std::uint64_t> (index), analysed ? 1 : 0);
}

// The songs cued, in order, by their addresses.
std::vector<std::string> cuedSongs()
{
    std::vector<std::string> songs;
    for (const auto& call : FakeEngine::instance().calls())
        if (call.starts_with ("mix_cueSong("))
        {
            // Cuts out the second argument, the song: a call logged as mix_cueSong(0x1000, 0x20,
            // 5) gives 0x20.
            const auto first = call.find (", ") + 2;
            songs.push_back (call.substr (first, call.find (',', first) - first));
        }
    return songs;
}

int imports()
{
    const auto calls = FakeEngine::instance().calls();
    // Matches the full text of the call, so a transaction under another name or on another mix is
    // not counted as an import.
    return static_cast<int> (std::count (calls.begin(), calls.end(), "mix_beginNewTransaction(" + hex (0x1000) + ", Import songs)"));
}

class PendingImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeEngine::instance().reset();
        scriptLibrary (3);
    }
    void TearDown() override { FakeEngine::instance().reset(); }

    // The clock and the notifier belong to the fixture and so outlive the pending import that each
    // test creates locally, which can still stop listening when it is destroyed.
    uitest::ManualFrameClock frames;
    kit::Notifier libraryChanged;
};
} // namespace

TEST_F (PendingImportTest, TheLastSongAnalysedImportsAllOnceAtTheNextFrame)
{
    editing::PendingImport pending (mix, { songAt (0), songAt (1) }, libraryChanged);
    int finished = 0;
    auto listening = pending.finished.listen ([&] { ++finished; });
    EXPECT_EQ (pending.waitingCount(), 2u);

    setAnalysed (0);
    libraryChanged.notify();
    // Steps a frame even though one song is still missing, to show that a partly ready import does
    // not run.
    frames.frame();
    EXPECT_EQ (imports(), 0);
    EXPECT_EQ (pending.readyCount(), 1u);
    EXPECT_EQ (pending.waitingCount(), 1u);

    setAnalysed (1);
    libraryChanged.notify();
    // The import is only scheduled at this point; the engine is still in the middle of telling its
    // listeners.
    EXPECT_EQ (imports(), 0) << "no command runs inside the library's notice";
    EXPECT_EQ (libraryChanged.listenerCount(), 0u) << "a ready import stops listening";

    frames.frame();
    EXPECT_EQ (imports(), 1);
    // The songs are cued in the order in which they were handed over.
    EXPECT_EQ (cuedSongs(), (std::vector<std::string> { hex (firstSong), hex (firstSong + 1) }));
    EXPECT_EQ (finished, 1);
    EXPECT_TRUE (pending.songs().empty());

    // A late notice and further frames must not import the same songs again or report the end
    // twice.
    libraryChanged.notify();
    frames.frames (2);
    EXPECT_EQ (imports(), 1);
    EXPECT_EQ (finished, 1);
}

TEST_F (PendingImportTest, AFailedAnalysisCountsAsReadyAndTheSongIsLeftOut)
{
    editing::PendingImport pending (mix, { songAt (0), songAt (1) }, libraryChanged);
    setAnalysed (0);
    // Song 1 is never marked as analysed; the failure alone ends the wait for it.
    FakeEngine::instance().setIntFor ("songInfo_analysisFailed", firstSong + 1, 1);
    libraryChanged.notify();
    frames.frame();
    EXPECT_EQ (imports(), 1);
    EXPECT_EQ (cuedSongs(), std::vector<std::string> { hex (firstSong) });
}

// An analysis that was aborted, or that left the queue without a result, never ends: waiting
// for it kept the other songs out of the mix for good. It counts as failed.
TEST_F (PendingImportTest, AnAbortedOrStoppedAnalysisCountsAsFailed)
{
    for (const auto status : { SONG_ANNOTATION_ABORTED, SONG_ANNOTATION_IDLE })
    {
        // The fixture sets up once for the whole test, so without this the second round would
        // still find song 0 analysed and song 1 stopped.
        FakeEngine::instance().reset();
        scriptLibrary (3);
        editing::PendingImport pending (mix, { songAt (0), songAt (1) }, libraryChanged);
        setAnalysed (0);
        libraryChanged.notify();
        frames.frame();
        EXPECT_EQ (imports(), 0) << "song 1 is still queued";

        FakeEngine::instance().setIntFor ("songInfo_annotationStatus", firstSong + 1, status);
        libraryChanged.notify();
        frames.frame();
        EXPECT_EQ (imports(), 1) << int (status);
        EXPECT_EQ (cuedSongs(), std::vector<std::string> { hex (firstSong) }) << "the stopped song is left out";
    }
}

TEST_F (PendingImportTest, SongsTheLibraryNoLongerListsAreDroppedBeforeTheyAreRead)
{
    editing::PendingImport pending (mix, { songAt (0), songAt (2) }, libraryChanged);
    setAnalysed (0);
    libraryChanged.notify();
    // While the library still lists both songs, a notice drops neither, analysed or not.
    EXPECT_EQ (pending.songs().size(), 2u);

    // A cancelled analysis queue takes song 2 out of the library, which frees it.
    FakeEngine::instance().reset();
    scriptLibrary (2);
    setAnalysed (0);
    libraryChanged.notify();
    frames.frame();

    EXPECT_EQ (imports(), 1);
    const auto calls = FakeEngine::instance().calls();
    // Looks through reads as well as changes, since merely asking the engine about a freed song is
    // already forbidden.
    for (const auto& call : calls)
        EXPECT_EQ (call.find (hex (firstSong + 2)), std::string::npos) << call;
    EXPECT_EQ (cuedSongs(), std::vector<std::string> { hex (firstSong) });
}

TEST_F (PendingImportTest, AnImportWhoseSongsAllLeftTheLibraryEndsWithoutAStep)
{
    editing::PendingImport pending (mix, { songAt (2) }, libraryChanged);
    int finished = 0;
    auto listening = pending.finished.listen ([&] { ++finished; });
    // Without a reset this just lowers the count to two, which takes song 2 out of the library
    // while the import waits.
    scriptLibrary (2);
    libraryChanged.notify();
    frames.frames (2);
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_beginNewTransaction"), 0);
    // Listeners are told of the end even though nothing was imported, so whoever shows the pending
    // import can let go of it.
    EXPECT_EQ (finished, 1);
    EXPECT_FALSE (pending.isActive());
}

TEST_F (PendingImportTest, EndingItBeforeTheImportRunsImportsNothing)
{
    {
        // The scope ends after the import has been scheduled and before the frame that would run
        // it, so destruction has to cancel the scheduled work too.
        editing::PendingImport pending (mix, { songAt (0) }, libraryChanged);
        setAnalysed (0);
        libraryChanged.notify();
        EXPECT_TRUE (pending.isActive());
    }
    frames.frames (2);
    libraryChanged.notify();
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_beginNewTransaction"), 0);
    EXPECT_EQ (libraryChanged.listenerCount(), 0u);
}

TEST_F (PendingImportTest, SongsReadyFromTheStartImportAtTheFirstFrame)
{
    setAnalysed (0);
    // No notice follows, so the readiness has to be noticed while the import is being built; even
    // then it waits for a frame, which gives the caller time to listen for the end.
    editing::PendingImport pending (mix, { songAt (0) }, libraryChanged);
    EXPECT_EQ (imports(), 0);
    frames.frame();
    EXPECT_EQ (imports(), 1);
}
