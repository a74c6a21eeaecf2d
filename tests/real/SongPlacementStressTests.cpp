/*
 * Runs edits on the GUI thread while the library's pool analyses imported songs, and checks that a
 * pending import fires once and leaves the mix consistent. The main loop inserts, pastes and
 * undoes both steps, then lets events run, until PendingImport reports that it is finished or the
 * deadline passes. Because each cycle cancels itself out, the final clip count is just the songs
 * placed at the start plus the imported ones.
 */
#include "tests/real/EngineFixture.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/editing/ClipboardCommands.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/PendingImport.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/SongPlacementCommands.h"
#include "ui/testing/UiTestApp.h"


#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace
{
// Queues new files for import; the library analyses them on its pool.
std::vector<bridge::Handle<SongHandle>> importForAnalysis (int count, double seconds)
{
    const auto folder = realtests::EngineFixture::instance().dataFolder().getSiblingFile ("analysed");
    folder.createDirectory();
    std::vector<juce::File> files;
    for (int i = 0; i < count; ++i)
    {
        // Each file is written before the next name is asked for, so every pass gets a name of its
        // own, also beside files from earlier runs.
        const auto file = folder.getNonexistentChildFile ("Pattern", ".wav");
        EXPECT_TRUE (realtests::writeBeatPatternWav (file, seconds));
        MIXWELL_ENGINE (musicLibrary_queueToImportUserAudioFile) (file.getFullPathName().toRawUTF8());
        files.push_back (file);
    }
    MIXWELL_ENGINE (musicLibrary_beginImportingQueuedFiles)();
    std::vector<bridge::Handle<SongHandle>> songs;
    // Songs are looked up by path right after the import begins, so their handles are available
    // while analysis may still be running. The result follows the order of the files; a failed
    // lookup is reported but still adds its handle.
    for (const auto& file : files)
    {
        const auto song = MIXWELL_ENGINE (musicLibrary_findSongInfoByPath) (file.getFullPathName().toRawUTF8()).song;
        EXPECT_NE (song, nullptr) << file.getFullPathName();
        songs.push_back (bridge::Handle<SongHandle> (song));
    }
    return songs;
}
} // namespace

// The library's pool analyses new songs while the GUI thread inserts songs, pastes and undoes,
// and an import waits for those songs; it runs once the last analysis is over.
TEST (SongPlacementStress, AnalysesEndOnThePoolWhileTheGuiPlacesPastesAndUndoes)
{
    const auto mix = realtests::newFourLaneMixOverAnyLibrary ("Placement stress");
    ASSERT_FALSE (mix.isNull());
    auto* bridge = realtests::EngineFixture::instance().startedBridge();
    ASSERT_NE (bridge, nullptr);

    editing::SongListModel list (mix);
    const std::vector<bridge::Handle<SongHandle>> ready { realtests::addAnalysedSong (100), realtests::addAnalysedSong (100) };
    editing::insertSongs (mix, list, 0, ready);

    const auto analysing = importForAnalysis (2, 12.0);
    editing::PendingImport pending (mix, analysing, bridge->musicLibraryService().libraryChanged);
    int finished = 0;
    // The listener is kept in a local so that it stays connected for the whole loop.
    auto listening = pending.finished.listen ([&] { ++finished; });

    editing::MixEditorState editor (mix);
    editing::MixClipboard clipboard;
    int cycles = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (120);
    while (finished == 0 && std::chrono::steady_clock::now() < deadline)
    {
        // The undos of the previous cycle changed the mix behind the model, so its rows are read
        // again before index 1 is used.
        list.refresh();
        editing::insertSongs (mix, list, 1, std::vector<bridge::Handle<SongHandle>> { ready.front() });
        editor.refreshSongs();
        editor.setRangeSelection ({ 0, { 8.0, 24.0 } });
        editing::copyItems (editor, clipboard);
        // The paste goes to lane 2 at beat 400, clear of the songs: three songs of 100 beats with
        // overlaps of 16 end at 268.
        editor.setRangeSelection (2, 400.0);
        editing::pasteItems (editor, clipboard);
        // Two undos for two edits, newest first: the paste, then the insertion. Another undoable
        // step in the cycle would need another undo here, or the clip count below goes wrong.
        MIXWELL_ENGINE (mix_undo) (mix);
        MIXWELL_ENGINE (mix_undo) (mix);
        ++cycles;
        // The condition is never true, so this runs the event loop for the full 20 ms. That gives
        // notices from the analysis a chance to reach the pending import.
        uitest::UiTestApp::waitUntil ([] { return false; }, std::chrono::milliseconds (20));
    }
    EXPECT_EQ (finished, 1) << "the import waits for every analysis and runs once";
    EXPECT_GT (cycles, 0);
    EXPECT_TRUE (pending.songs().empty());
    std::size_t analysed = 0;
    for (const auto song : analysing)
        analysed += MIXWELL_ENGINE (songMusicalAnatomy_hasAnalysed) (song) ? 1 : 0;
    EXPECT_EQ (analysed, analysing.size());
    // With everything analysed this is 2 + 2 = 4 clips.
    EXPECT_EQ (bridge::clipsOf (mix).size(), ready.size() + analysed) << "every cycle undone, the analysed songs imported";
    EXPECT_EQ (realtests::lastUndoName (mix), "Import songs");

    // The cast reads the array of Handle as an array of SongHandle, so a Handle must have the size
    // and layout of exactly one SongHandle.
    MIXWELL_ENGINE (musicLibrary_removeUserImportedSongs) (reinterpret_cast<const SongHandle*> (analysing.data()),
                                                           static_cast<int32_t> (analysing.size()));
    realtests::removeAddedSongs();
}
