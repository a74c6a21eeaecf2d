/*
 * Checks core::writeFileSafely and its helpers: how temporaries are named and recognised, when
 * they are synced, what a failed save leaves behind and which leftovers are removed. Tests that
 * write use a temporary folder and compare its complete file list through namesIn. To look inside
 * a save, RecordedSyncs puts recordingSync in the place of the real sync, and each call then adds
 * to syncCalls what the disk held at that moment. The recorder works through globals, so only one
 * may be in use at a time, and it must be alive around the save it watches.
 */
#include "engine/core/SafeFileWriter.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <unistd.h>

namespace
{
using namespace kelvo;
using core::SafeWriteResult;

// Hidden files are listed too, since findFiles alone does not skip them, so a forgotten temporary
// with its leading dot would show up. Folders are not listed.
juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
        names.add (entry.getFile().getRelativePathFrom (folder));
    // Directory order is unspecified. Sorting with case respected makes the list comparable, and
    // expected lists must be in the same order.
    names.sort (false);
    return names;
}

SafeWriteResult writeText (const juce::File& target, const juce::String& text)
{
    return core::writeFileSafely (target, [&text] (juce::OutputStream& out) { out.writeText (text, false, false, nullptr); });
}

/** What the sync seam saw at each call: the path synced, and the target's content then. */
struct SyncCall
{
    juce::File path;
    // Shows on which side of the rename the call came: the old text before it, the new text after
    // it.
    juce::String targetContent;
    // Empty when the synced path is a folder.
    juce::String syncedContent;
};

// The sync function receives nothing but a descriptor, so the target, the log and the result to
// return reach it through these globals.
juce::File watchedTarget;
std::vector<SyncCall> syncCalls;
int syncResult = 0;

// Syncs nothing itself. It turns the descriptor back into a path, reads both files as they are at
// that moment and returns the result the test chose.
int recordingSync (int descriptor)
{
    char path[PATH_MAX] = {};
    const auto link = "/proc/self/fd/" + std::to_string (descriptor);
    // readlink writes no terminating NUL and returns -1 on failure. The length is therefore passed
    // on explicitly, with -1 raised to 0, which gives an empty path.
    const auto length = ::readlink (link.c_str(), path, sizeof (path) - 1);
    const juce::File synced (juce::String::fromUTF8 (path, static_cast<int> (std::max<ssize_t> (length, 0))));
    syncCalls.push_back ({ synced, watchedTarget.loadFileAsString(), synced.existsAsFile() ? synced.loadFileAsString() : juce::String() });
    return syncResult;
}

struct RecordedSyncs
{
    explicit RecordedSyncs (const juce::File& target, int result = 0)
    {
        // The seam member is already installed when this body runs, so no save may happen before
        // these three assignments are done.
        watchedTarget = target;
        syncCalls.clear();
        syncResult = result;
    }

    core::ScopedFileSyncFunction seam { &recordingSync };
};
} // namespace

TEST (SafeFileWriter, TemporaryNamesAreHiddenSiblingsOfTheirTarget)
{
    const juce::File target ("/data/mix_library/Mix/Mix.kel");
    const auto first = core::temporaryFileFor (target);
    const auto second = core::temporaryFileFor (target);

    EXPECT_EQ (first.getParentDirectory(), target.getParentDirectory());
    EXPECT_TRUE (first.getFileName().startsWith (".Mix.kel.")) << first.getFileName();
    // Two saves of one target must not share a temporary.
    EXPECT_NE (first, second);
    // No listing of the target's kind may pick a temporary up, hidden files or not.
    EXPECT_FALSE (first.getFileName().matchesWildcard ("*.kel", true));
    EXPECT_TRUE (core::isSafeWriteTemporary (first, "*.kel"));
    EXPECT_TRUE (core::isSafeWriteTemporary (first, "Mix.kel"));
    EXPECT_FALSE (core::isSafeWriteTemporary (first, "*.kvp"));
}

TEST (SafeFileWriter, RecognisesTemporariesOfItsOwnAndOfEarlierSavesOnly)
{
    // Two shapes count: a dot, the target's name, 16 hexadecimal digits and ".tmp"; or "_temp"
    // with hexadecimal digits before the target's extension. So "_tempo" fails on its "o" and a
    // bare "_temp" for want of digits. A visible name of the second shape counts only when the
    // wildcard names a single file.
    const struct
    {
        const char* name;
        const char* targetWildcard;
        bool temporary;
    } cases[] = {
        { ".Mix.kel.0123456789abcdef.tmp", "*.kel", true },
        { ".Mix.kel.0123456789abcdef.tmp", "*", true },
        { ".music_library.json.00000000000000ff.tmp", "music_library.json", true },
        { ".music_library.json.00000000000000ff.tmp", "bookmarks.json", false },
        { ".Mix_temp1a2b3c4d.kel", "*.kel", true },          // hidden temporary of earlier saves
        { ".Mix_temp1a2b3c4d.kel", "*.kvp", false },
        { "music_library_temp7f3a.json", "music_library.json", true }, // visible, beside one named file
        { "Gig_temp1.kvp", "*.kvp", false },                  // may be a playlist the user named
        { "Mix.kel.0123456789abcdef.tmp", "*.kel", false },   // not hidden
        { ".Mix.kel.0123456789abcde.tmp", "*.kel", false },   // 15 digits
        { ".Mix.kel.0123456789abcdeg.tmp", "*.kel", false },
        { ".0123456789abcdef.tmp", "*", false },              // no target name
        { ".Mix.kel", "*.kel", false },
        { "Mix.kel", "*.kel", false },
        { ".Mix_tempo.kel", "*.kel", false },
        { ".Mix_temp.kel", "*.kel", false },
    };

    // The test creates none of these files, so the name alone must decide.
    for (const auto& c : cases)
        EXPECT_EQ (core::isSafeWriteTemporary (juce::File ("/f").getChildFile (c.name), c.targetWildcard), c.temporary)
            << c.name << " for " << c.targetWildcard;
}

TEST (SafeFileWriter, SyncsTheTemporaryBeforeTheRenameAndTheFolderAfterIt)
{
    kelvo::testing::TempFolder folder;
    const auto target = folder.file ("state/music_library.json");
    // Saved before the recorder exists, so the log holds the second save only.
    ASSERT_EQ (writeText (target, "old"), SafeWriteResult::written);

    {
        RecordedSyncs syncs (target);
        ASSERT_EQ (writeText (target, "new"), SafeWriteResult::written);

        ASSERT_EQ (syncCalls.size(), 2u);
        EXPECT_TRUE (core::isSafeWriteTemporary (syncCalls[0].path, "music_library.json")) << syncCalls[0].path.getFullPathName();
        // The bytes must have left the stream's buffer before the sync, or the file would still
        // read short here.
        EXPECT_EQ (syncCalls[0].syncedContent, "new");
        EXPECT_EQ (syncCalls[0].targetContent, "old");
        // Syncing the folder is what makes the rename itself last through a power loss, so it has
        // to come second.
        EXPECT_EQ (syncCalls[1].path, target.getParentDirectory());
        EXPECT_EQ (syncCalls[1].targetContent, "new");
    }

    EXPECT_EQ (namesIn (folder.path()), juce::StringArray ("state/music_library.json"));
}

TEST (SafeFileWriter, FailuresKeepTheTargetAndLeaveNoTemporary)
{
    kelvo::testing::TempFolder folder;
    const auto target = folder.file ("list.kvp");
    ASSERT_EQ (writeText (target, "old"), SafeWriteResult::written);

    {
        // A device that cannot take the bytes must not get the file replaced.
        RecordedSyncs failing (target, -1);
        EXPECT_EQ (writeText (target, "new"), SafeWriteResult::couldNotWrite);
        // One call means the save stopped at the temporary and never reached the folder's sync.
        EXPECT_EQ (syncCalls.size(), 1u);
    }
    EXPECT_EQ (target.loadFileAsString(), "old");

    // A null stream stands for a temporary that could not be opened, so this save fails before a
    // byte is written.
    const auto failingStream = [] (const juce::File&) -> std::unique_ptr<juce::OutputStream> { return nullptr; };
    EXPECT_EQ (core::writeFileSafely (target, [] (juce::OutputStream& out) { out.writeText ("new", false, false, nullptr); }, failingStream),
               SafeWriteResult::couldNotWrite);
    EXPECT_EQ (target.loadFileAsString(), "old");

    // A folder in the target's place cannot be replaced by a file.
    const auto occupied = folder.file ("occupied.kvp");
    occupied.getChildFile ("inside").create();
    // syncResult is still -1 from the block above. This save gets as far as the replacement only
    // because the recorder's seam ended with its scope.
    EXPECT_EQ (writeText (occupied, "new"), SafeWriteResult::couldNotReplace);

    EXPECT_EQ (namesIn (folder.path()), juce::StringArray ({ "list.kvp", "occupied.kvp/inside" }));
}

TEST (SafeFileWriter, RemovesStaleTemporariesOfTheNamedTargetsOnly)
{
    kelvo::testing::TempFolder folder;
    // Near misses for "*.kel": a real project, a playlist with "_temp1" in its name, a hidden
    // project without digits, and a temporary whose target is a .kvp file.
    const juce::StringArray kept { "Mix/Mix.kel", "Gig_temp1.kvp", "notes.txt", ".hidden.kel", "Mix/.Set.kvp.0123456789abcdef.tmp" };
    const juce::StringArray stale { ".Other.kel.fedcba9876543210.tmp", "Mix/.Mix.kel.0123456789abcdef.tmp", "Mix/.Mix_temp3c.kel" };
    for (const auto& name : kept)
        folder.file (name).create();
    for (const auto& name : stale)
        folder.file (name).create();

    // Without recursion only .Other.kel.fedcba9876543210.tmp is in reach. The recursive call then
    // finds the two inside Mix, and a missing folder counts as 0. The files are moments old, so
    // age does not protect a temporary.
    EXPECT_EQ (core::removeStaleTemporaries (folder.path(), "*.kel", false), 1);
    EXPECT_EQ (core::removeStaleTemporaries (folder.path(), "*.kel", true), 2);
    EXPECT_EQ (core::removeStaleTemporaries (folder.file ("missing"), "*.kel", true), 0);

    auto expected = kept;
    expected.sort (false);
    EXPECT_EQ (namesIn (folder.path()), expected);
}
