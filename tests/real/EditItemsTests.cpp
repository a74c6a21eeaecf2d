#include "engine/mix/Mix.h"
#include "tests/real/EngineFixture.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineData.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/editing/EditItem.h"
#include "ui/editing/LaneCommands.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/MoveOperation.h"
#include "ui/editing/SongListModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using editing::EditItem;

std::string treeOf (bridge::Handle<MixHandle> mix)
{
    return reinterpret_cast<kelvo::mix::Mix*> (mix.get())->state.toXmlString().toStdString();
}

// A project file may hold a clip on a lane its mix does not have (an older file, or one edited
// by hand); the engine keeps the clip's stored lane. Everything the editor keeps per lane must
// leave such a clip out rather than index past its lanes, which AddressSanitizer would report.
TEST (EditItemsOnTheEngine, AStoredClipOnALaneTheMixLacksIsInNoSongRowOrLaneEntry)
{
    auto& fixture = realtests::EngineFixture::instance();
    ASSERT_NE (fixture.startedBridge(), nullptr);
    if (MIXWELL_ENGINE (musicLibrary_numberOfSongs)() == 0)
        bridge::loadEngineDataFromDisk();
    ASSERT_EQ (MIXWELL_ENGINE (musicLibrary_numberOfSongs)(), realtests::EngineFixture::songCount);

    const auto project = MIXWELL_ENGINE (mixProjectLibrary_createNewProject) ("Lane five");
    const auto mix = MIXWELL_ENGINE (mixProject_loadMix) (project);
    ASSERT_FALSE (mix.isNull());
    while (MIXWELL_ENGINE (mix_numLanes) (mix) < 3)
        MIXWELL_ENGINE (mix_addNewLane) (mix);
    ASSERT_EQ (MIXWELL_ENGINE (mix_numLanes) (mix), 3);

    std::vector<bridge::Handle<MixClipHandle>> clips;
    for (std::int64_t i = 0; i < 4; ++i)
    {
        const auto song = MIXWELL_ENGINE (musicLibrary_songInfo) (i % 2);
        clips.push_back (MIXWELL_ENGINE (mix_cueSong) (mix, song, TimeSpan { 4.0 * static_cast<double> (i), 4.0 }, i % 3));
        ASSERT_FALSE (clips.back().isNull()) << "clip " << i;
    }
    const auto strayClip = clips[3];
    MIXWELL_ENGINE (mixClip_changeLaneIndex) (strayClip, 5);
    ASSERT_EQ (MIXWELL_ENGINE (mixClip_laneIndex) (strayClip), 5);

    editing::MixEditorState editor (mix);
    editor.refreshSongs();
    const auto& songs = editor.songsByLane();
    ASSERT_EQ (songs.size(), 3u);
    std::size_t songCount = 0;
    for (const auto& lane : songs)
        for (const auto& song : lane)
        {
            ++songCount;
            EXPECT_FALSE (song.holds (strayClip));
        }
    EXPECT_EQ (songCount, 3u);
    EXPECT_EQ (editing::songOfClip (songs, strayClip), nullptr);

    editing::SongListModel list (mix);
    EXPECT_EQ (list.rows().size(), 3u);

    // A drag of every clip: the stray clip adds no lane entry, the rest keep their lanes' own.
    std::vector<EditItem> items;
    for (const auto clip : clips)
        items.push_back (EditItem::ofClip (clip));
    const auto snapshot = editing::MoveSnapshot::of (items, mix);
    ASSERT_EQ (snapshot.clipRangeByLane.size(), 3u);
    for (std::size_t lane = 0; lane < 3; ++lane)
        EXPECT_TRUE (snapshot.clipRangeByLane[lane].has_value()) << "lane " << lane;
    EXPECT_EQ (snapshot.lastContentLane, 2);

    const auto before = treeOf (mix);
    editing::MoveOperation move (editor, items, songs, 0, items.front(), 0.0);
    move.updateTarget (0, 2.0);
    move.apply();
    // Lane 5 maps onto itself, a lane the mix lacks: that clip is deleted with the move.
    EXPECT_EQ (bridge::clipCountOf (mix), 3);
    editor.refreshSongs();
    EXPECT_EQ (editor.songsByLane().size(), 3u);

    editing::undo (mix);
    EXPECT_EQ (treeOf (mix), before);
}
} // namespace
