/*
 * Checks what dropping a song on the mix asks of the engine, and which index a drop on the song
 * list gives. The fixture scripts an empty two-lane mix and one song with beats; the drop tests
 * each change one answer, call addSongAtDrop and read the fake's call log or the editor's
 * selection. The list test needs no engine, as songListDropIndex works from a row and a y position
 * alone.
 */
#include "ui/editing/MixEditorState.h"
#include "ui/editing/SongPlacementCommands.h"
#include "ui/testing/FakeEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
using uitest::FakeEngine;

template <typename Tag>
Tag fakeHandle (std::uintptr_t address)
{
    return reinterpret_cast<Tag> (address);
}

class SongDropTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& fake = FakeEngine::instance();
        fake.reset();
        fake.setInt ("mix_numLanes", 2);
        fake.setInt ("mix_nrOfClips", 0);
        // The answers chain by address: song 0x20 has beat map 0x200 with 100 beats, and cueing it
        // yields clip 0x300. That clip's range, 8 to 108, fits a drop at beat 8 plus those 100
        // beats.
        fake.setPointerFor ("songMusicalAnatomy_beatMap", 0x20, reinterpret_cast<void*> (0x200));
        fake.setIntFor ("beatMap_nrOfBeats", 0x200, 100);
        fake.setPointerFor ("mix_cueSong", 0x20, reinterpret_cast<void*> (0x300));
        fake.setRecord ("mixClip_rangeOnMixInBeats", ::TimeRange { 8.0, 108.0 }, 0x300);
    }
    void TearDown() override { FakeEngine::instance().reset(); }

    const bridge::Handle<MixHandle> mix { fakeHandle<MixHandle> (0x1000) };
    const bridge::Handle<SongHandle> song { fakeHandle<SongHandle> (0x20) };
};
} // namespace

TEST_F (SongDropTest, WithoutAnyPresetTheSongIsPlacedWithItsTempoTargetAndNoTransitions)
{
    editing::MixEditorState editor (mix);
    // With a count of 0, a last index taken as count minus one would be -1, so no preset may be
    // requested.
    FakeEngine::instance().setInt ("clipTransitionPresetLibrary_numPresets", 0);
    int resets = 0;
    editing::addSongAtDrop (editor, song, 1, 8.0, [&] { ++resets; });

    auto& fake = FakeEngine::instance();
    EXPECT_EQ (fake.callCount ("clipTransitionPresetLibrary_preset"), 0) << "no preset index below 0 is asked for";
    EXPECT_EQ (fake.callCount ("mixClipTransition_fromStateXml"), 0);
    EXPECT_EQ (fake.callCount ("mix_cueSong"), 1);
    EXPECT_EQ (fake.callCount ("mixTimeline_addNewTempoTarget"), 1);
    EXPECT_EQ (fake.lastTextArgument ("mix_beginNewTransaction"), "Added new song");
    EXPECT_EQ (resets, 1);
}

TEST_F (SongDropTest, ASampleGetsNeitherTransitionsNorATempoTargetAndIsSelectedAsAClip)
{
    editing::MixEditorState editor (mix);
    FakeEngine::instance().setIntFor ("songInfo_isSample", 0x20, 1);
    editing::addSongAtDrop (editor, song, 0, 8.0);

    EXPECT_EQ (FakeEngine::instance().callCount ("mixTimeline_addNewTempoTarget"), 0);
    EXPECT_EQ (FakeEngine::instance().callCount ("clipTransitionPresetLibrary_numPresets"), 0);
    ASSERT_EQ (editor.selection().size(), 1u);
    // 0x300 is what the faked mix_cueSong returns, so the selection holds the newly placed clip.
    EXPECT_EQ (editor.selection().front(), editing::EditItem::ofClip (bridge::Handle<MixClipHandle> (fakeHandle<MixClipHandle> (0x300))));
}

TEST_F (SongDropTest, ASongWithoutBeatsIsNotDropped)
{
    editing::MixEditorState editor (mix);
    // Replaces the fixture's 100. The drop has to give up before it opens a transaction, not just
    // before it cues the song.
    FakeEngine::instance().setIntFor ("beatMap_nrOfBeats", 0x200, 0);
    editing::addSongAtDrop (editor, song, 0, 8.0);
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_beginNewTransaction"), 0);
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_cueSong"), 0);
}

TEST (SongListDrop, TheFirstRowTakesDropsBeforeItInItsTopTwelvePixels)
{
    struct Case
    {
        std::size_t row;
        int y;
        std::size_t index;
    };
    // Row 0 splits at y 12: 11 still gives index 0, 12 gives 1. Row 3 has no such zone and gives 4
    // even at y 0.
    for (const auto& c : { Case { 0, 0, 0 }, Case { 0, 11, 0 }, Case { 0, 12, 1 }, Case { 0, 30, 1 }, Case { 3, 0, 4 }, Case { 3, 20, 4 } })
        EXPECT_EQ (editing::songListDropIndex (c.row, c.y), c.index) << "row " << c.row << " y " << c.y;
}
