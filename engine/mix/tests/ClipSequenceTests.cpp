/*
 * Drives edits of a mix's clips and checks that the clip list, the "MixClips" node and the
 * listeners agree afterwards. Each test builds its own MixFixture, places clips through it, runs
 * one edit or an undo, and then reads back ranges per lane, audio bounds, used songs and event
 * counts. Clips are followed by address, since an edit may change a clip's range but has to keep
 * the object. Undo steps depend on where a test begins a new transaction: edits made without one
 * between them are undone together.
 */
#include "MixTestSupport.h"

namespace kelvo::testing
{
namespace
{
    using mix::Clip;
    using mix::Mix;

    /** A clip sequence player stand-in: records each removed clip while the lock is held. */
    struct SequencePlayer : mix::ClipSequence::PlayerListener
    {
        explicit SequencePlayer (Mix& mixToWatch) : mix (mixToWatch) {}

        void clipRemovedFromSequence (const mix::ClipSequence&, const Clip& clip) override
        {
            // Stores just the address; the tests count the entries and never read through them, so
            // the clip may be gone by then.
            removed.push_back (&clip);

            // Held for writing by this thread: another thread cannot read.
            lockHeld = lockHeld && ! std::async (std::launch::async, [this] {
                                         // The probe needs a second thread because a
                                         // juce::ReadWriteLock lets the thread that holds it for
                                         // writing enter for reading too, which would report a
                                         // free lock.
                                         const auto entered = mix.lock.tryEnterRead();

                                         // A read lock belongs to the thread that took it, so it
                                         // has to be given back here; left in place it would block
                                         // the next writer.
                                         if (entered)
                                             mix.lock.exitRead();

                                         return entered;
                                     }).get();
        }

        Mix& mix;
        std::vector<const Clip*> removed;
        // Starts true and is combined with &&, so one removal without the lock keeps it false. It
        // also stays true when nothing was removed, which is why a test has to check the size of
        // `removed` as well.
        bool lockHeld = true;
    };
} // namespace

TEST (ClipSequenceTests, AClipAddedWhereAnotherStartsGoesAfterItInListAndNode)
{
    MixFixture f;
    const auto song = f.makeSong();
    auto& first = f.addClip (song.get(), beats (8.0, 16.0));
    auto& second = f.addClip (song.get(), beats (8.0, 24.0));
    // Added last but starting first: the clips arrive as first, second, early and must be listed
    // as early, first, second. The two that start at beat 8 keep the order in which they were
    // added.
    auto& early = f.addClip (song.get(), beats (0.0, 8.0));

    const auto& clips = f.mix->clipSequence.getClips();
    ASSERT_EQ (clips.size(), 3u);
    EXPECT_EQ (clips[0].get(), &early);
    EXPECT_EQ (clips[1].get(), &first);
    EXPECT_EQ (clips[2].get(), &second);

    const auto mixClips = f.mix->state.getChildWithName ("MixClips");
    // ValueTree equality compares the underlying node and not its content, so this proves that
    // child i is the very node of clip i.
    for (size_t i = 0; i < clips.size(); ++i)
        EXPECT_EQ (mixClips.getChild (static_cast<int> (i)), clips[i]->getState());
}

TEST (ClipSequenceTests, ConsolidationCutsOrRemovesTheOverlappedClipsOfTheSameLaneOnly)
{
    MixFixture f;
    const auto song = f.makeSong();

    // At 120 BPM a beat is half a second: the audio bounds follow every cut.
    f.addClip (song.get(), beats (8.0, 20.0), { 4.0, 10.0 });
    // The kept clip X covers [16, 32). This one loses its first 8 beats, or 4 seconds, so its
    // bounds go from [12, 20) to [16, 20).
    f.addClip (song.get(), beats (24.0, 40.0), { 12.0, 20.0 });
    f.addClip (song.get(), beats (20.0, 28.0), { 10.0, 14.0 });
    // Reaches past X on both sides, yet no second clip is made for the part before X. The part
    // after it starts at beat 32, which is 32 * 0.5 = 16 seconds into the audio.
    f.addClip (song.get(), beats (0.0, 48.0), { 0.0, 24.0 });
    f.addClip (song.get(), beats (16.0, 32.0), { 0.0, 8.0 }, 1);
    auto& kept = f.addClip (song.get(), beats (16.0, 32.0), { 30.0, 38.0 });

    MixEvents events;
    f.mix->addListener (&events);
    f.mix->consolidateClipRangesToAvoidOverlaps (kept);

    // Filled in list order and compared without sorting. The clip that started at 0 therefore
    // comes first although it now starts at 32: consolidation leaves the clips in their old places
    // in the list.
    std::vector<std::pair<juce::Range<units::Beats>, juce::Range<double>>> lane0;

    for (const auto& clip : f.mix->clipSequence.getClips())
        if (clip->lane.get() == 0 && clip.get() != &kept)
            lane0.emplace_back (clip->rangeOnMix.get(), clip->getAudioClip()->getBounds());

    const std::vector<std::pair<juce::Range<units::Beats>, juce::Range<double>>> expected {
        { beats (32.0, 48.0), { 16.0, 24.0 } }, // [0, 48) keeps its part after X
        { beats (8.0, 16.0), { 4.0, 8.0 } },    // loses its tail
        { beats (32.0, 40.0), { 16.0, 20.0 } }, // loses its head
    };
    EXPECT_EQ (lane0, expected);
    EXPECT_EQ (f.rangesOnLane (1), (std::vector { beats (16.0, 32.0) }));
    EXPECT_EQ (f.mix->clipSequence.size(), 5u) << "[20, 28) lies within X and is removed";
    // Three clips are cut or dropped in other ways, but listeners hear of the whole consolidation
    // once for the list and once for the play ranges.
    EXPECT_EQ (events.count ("clips"), 1);
    EXPECT_EQ (events.count ("playRanges"), 1);
}

TEST (ClipSequenceTests, RemovingWithCloseGapMovesEveryLaterClipOnEveryLane)
{
    for (const auto closeGap : { true, false })
    {
        MixFixture f;
        const auto song = f.makeSong();
        f.addClip (song.get(), beats (0.0, 8.0));
        f.addClip (song.get(), beats (8.0, 16.0), { 0.0, 4.0 }, 1);
        f.addClip (song.get(), beats (16.0, 24.0));

        SequencePlayer player { *f.mix };
        f.mix->clipSequence.playerListeners.add (&player);
        // Takes out [0, 8). Closing the gap moves the rest 8 beats earlier, so [16, 24) becomes
        // [8, 16) and, on the other lane, [8, 16) becomes [0, 8).
        f.mix->removeClip (0, closeGap, true);

        const auto expectedLane0 = closeGap ? beats (8.0, 16.0) : beats (16.0, 24.0);
        const auto expectedLane1 = closeGap ? beats (0.0, 8.0) : beats (8.0, 16.0);
        EXPECT_EQ (f.rangesOnLane (0), (std::vector { expectedLane0 })) << closeGap;
        EXPECT_EQ (f.rangesOnLane (1), (std::vector { expectedLane1 })) << closeGap;
        EXPECT_EQ (player.removed.size(), 1u);
        EXPECT_TRUE (player.lockHeld);
        EXPECT_EQ (f.mix->state.getChildWithName ("MixClips").getNumChildren(), 2);
    }
}

TEST (ClipSequenceTests, UndoingAnAdditionRemovesTheClipAndItsSongAndRedoBringsThemBack)
{
    MixFixture f;
    const auto song = f.makeSong();
    f.addClip (song.get(), beats (0.0, 16.0));

    // Registered after the addition, so the two "clips" events counted at the end are those of the
    // undo and the redo.
    MixEvents events;
    f.mix->addListener (&events);

    ASSERT_TRUE (f.undo().undo());
    EXPECT_TRUE (f.mix->clipSequence.isEmpty());
    EXPECT_TRUE (f.usedSongs().empty());

    ASSERT_TRUE (f.undo().redo());
    ASSERT_EQ (f.mix->clipSequence.size(), 1u);
    EXPECT_EQ (f.mix->clipSequence.getClip (0).getSource(), song);
    EXPECT_EQ (f.usedSongs(), (std::vector { song }));
    EXPECT_EQ (events.count ("clips"), 2);
}

TEST (ClipSequenceTests, UndoingAnAdditionAfterAMovePastItRemovesTheAddedClipItself)
{
    MixFixture f;
    const auto song = f.makeSong();
    const auto other = f.makeSong ({ .name = "other" });
    auto& moved = f.addClip (song.get(), beats (0.0, 8.0));
    // Puts the second addition in its own transaction; without this the undo below would take back
    // both clips.
    f.undo().beginNewTransaction();
    f.addClip (other.get(), beats (16.0, 24.0));

    // A move that is not in the history (the C interface's direct writes are not recorded
    // while undo is suspended), then the re-sort that undo and redo run.
    f.mix->undoContext.undoSuspended = true;
    moved.moveRangeOnMix (units::Beats { 32.0 });
    f.mix->undoContext.undoSuspended = false;
    // After the sort the list reads other, moved, while the node still reads moved, other. Undoing
    // the addition takes child 1 out of the node, and using that index on the list would remove
    // `moved` instead of the added clip.
    f.mix->sortClips();
    ASSERT_EQ (&f.mix->clipSequence.getClip (1), &moved) << "list order differs from node order now";

    ASSERT_TRUE (f.undo().undo());

    ASSERT_EQ (f.mix->clipSequence.size(), 1u);
    EXPECT_EQ (&f.mix->clipSequence.getClip (0), &moved);
    // The move was never recorded, so undoing the addition must not bring the clip back to beat 0.
    EXPECT_EQ (moved.rangeOnMix.get(), beats (32.0, 40.0));
    EXPECT_EQ (f.mix->state.getChildWithName ("MixClips").indexOf (moved.getState()), 0);
    EXPECT_EQ (f.usedSongs(), (std::vector { song }));
}

TEST (ClipSequenceTests, UnknownIndexAndForeignChildrenChangeNothing)
{
    MixFixture f;
    const auto song = f.makeSong();
    f.addClip (song.get(), beats (0.0, 8.0));
    MixEvents events;
    f.mix->addListener (&events);

    f.mix->removeClip (7, true, true);
    EXPECT_EQ (f.mix->clipSequence.size(), 1u);
    EXPECT_TRUE (events.log.empty());

    auto mixClips = f.mix->state.getChildWithName ("MixClips");
    mixClips.appendChild (juce::ValueTree::fromXml ("<Note text='kept'/>"), nullptr);
    mixClips.removeChild (mixClips.getChildWithName ("Note"), nullptr);
    EXPECT_EQ (f.mix->clipSequence.size(), 1u);
    EXPECT_TRUE (events.log.empty());

    // A stored mix: only clip nodes become clips; the others are not written to.
    auto stored = juce::ValueTree::fromXml (R"(<Mix><MixClips><Note text="kept"/>
                                                 <MixClip rangeOnMix="0,8"/></MixClips></Mix>)");
    // A ValueTree is a handle to a shared node, so whatever the mix writes while loading is
    // visible through `stored` below.
    Mix loaded { f.library, f.pool, stored };
    EXPECT_EQ (loaded.clipSequence.size(), 1u);
    const auto note = stored.getChildWithName ("MixClips").getChildWithName ("Note");
    EXPECT_EQ (note.getNumProperties(), 1);
    EXPECT_EQ (note.getNumChildren(), 0);
}

TEST (ClipSequenceTests, SplitGivesTwoSlicesTheSecondPlayingOnWhereTheFirstStops)
{
    MixFixture f;
    const auto song = f.makeSong();
    auto& clip = f.addClip (song.get(), beats (16.0, 48.0), { 4.0, 20.0 });

    std::vector<std::string> log;
    PlayerEvents player { log };
    clip.addPlayerListener (&player);

    // The C interface's split at x = 8.
    const auto snapshot = mix::ClipSplitSnapshot::of (clip);
    // The copied state gives the second clip a node of its own; with a shared node both slices
    // would write to the same range.
    auto copy = std::make_unique<Clip> (clip.getState().createCopy(), *f.mix);
    auto& second = *copy;
    {
        const Mix::ScopedBatchEditToken batch { *f.mix };
        Mix::applySplitSlice (clip, snapshot, units::Beats { 0.0 }, units::Beats { 8.0 });
        // The two numbers are an offset and a length in beats: 16 + 8 = 24 and 24 + 24 = 48. In
        // the audio, 8 beats are 4 seconds, so this slice plays from 4 + 4 = 8 to 20.
        Mix::applySplitSlice (second, snapshot, units::Beats { 8.0 }, units::Beats { 24.0 });
        f.mix->addClip (std::move (copy));
    }

    EXPECT_EQ (clip.rangeOnMix.get(), beats (16.0, 24.0));
    EXPECT_EQ (second.rangeOnMix.get(), beats (24.0, 48.0));
    EXPECT_EQ (clip.getAudioClip()->getBounds(), (juce::Range<double> { 4.0, 8.0 }));
    EXPECT_EQ (second.getAudioClip()->getBounds(), (juce::Range<double> { 8.0, 20.0 }));
    EXPECT_EQ (log, (std::vector<std::string> { "player: range keep" }));
    EXPECT_TRUE (clip.rangeChangeResetsPlayers);
    EXPECT_EQ (f.mix->clipSequence.indexOf (&second), 1);
}

TEST (ClipSequenceTests, PlayDurationMovesTheLaterClipsByTheChange)
{
    struct Case
    {
        bool keepSourceStart;
        juce::Range<double> expectedBounds;
    };

    // Growing from 16 to 24 beats adds 4 seconds of audio. Holding the source start turns [4, 12)
    // into [4, 16); otherwise the end stays and the start moves back, giving [0, 12).
    for (const auto& c : { Case { true, { 4.0, 16.0 } }, Case { false, { 0.0, 12.0 } } })
    {
        MixFixture f;
        const auto song = f.makeSong();
        auto& clip = f.addClip (song.get(), beats (0.0, 16.0), { 4.0, 12.0 });
        f.addClip (song.get(), beats (16.0, 24.0), { 0.0, 4.0 }, 1);
        f.addClip (song.get(), beats (24.0, 32.0));

        f.mix->changeClipPlayDuration (clip, units::Beats { 24.0 }, c.keepSourceStart);

        EXPECT_EQ (clip.rangeOnMix.get(), beats (0.0, 24.0));
        EXPECT_EQ (clip.getAudioClip()->getBounds(), c.expectedBounds) << c.keepSourceStart;
        EXPECT_EQ (f.rangesOnLane (1), (std::vector { beats (24.0, 32.0) }));
        EXPECT_EQ (f.rangesOnLane (0), (std::vector { beats (0.0, 24.0), beats (32.0, 40.0) }));
    }
}

TEST (ClipSequenceTests, PlayDurationWithoutAUsableGridChangesOnlyTheRange)
{
    MixFixture f;
    auto& bare = f.addBareClip (beats (0.0, 16.0));
    f.mix->changeClipPlayDuration (bare, units::Beats { 8.0 }, true);
    EXPECT_EQ (bare.rangeOnMix.get(), beats (0.0, 8.0));

    // An audio clip without any grid: no song and no "LocalBeatMap".
    auto node = MixFixture::clipNode (nullptr, beats (16.0, 32.0), { 2.0, 10.0 }, 0, 0.0);
    auto clip = std::make_unique<Clip> (node, *f.mix);
    auto& gridless = *clip;
    f.mix->addClip (std::move (clip));
    ASSERT_NE (gridless.getAudioClip(), nullptr);
    // Precondition of what follows: with no beat map there is nothing to turn beats into seconds
    // with, so the range shrinks to [16, 20) while the audio bounds stay as they were.
    ASSERT_EQ (gridless.getAudioClip()->getBeatMap(), nullptr);

    f.mix->changeClipPlayDuration (gridless, units::Beats { 4.0 }, false);
    EXPECT_EQ (gridless.rangeOnMix.get(), beats (16.0, 20.0));
    EXPECT_EQ (gridless.getAudioClip()->getBounds(), (juce::Range<double> { 2.0, 10.0 }));
}

TEST (ClipSequenceTests, ANestedWriteLockDoesNotBlockTheClipEdits)
{
    MixFixture f;
    const auto song = f.makeSong();
    auto& a = f.addClip (song.get(), beats (0.0, 8.0));
    f.addClip (song.get(), beats (8.0, 16.0), { 0.0, 4.0 }, 1);

    // mixClip_moveTo and mix_removeLane hold the write lock around edits that take it again.
    {
        // Declared before the lock and so destroyed after it: the batch ends when the write lock
        // has already been released.
        const Mix::ScopedBatchEditToken batch { *f.mix };
        const juce::ScopedWriteLock writeLock (f.mix->lock);
        a.moveRangeOnMix (units::Beats { 32.0 });
        a.changeLane (2);
        // Moving `a` to beat 32 has not reordered the list at this point, so index 1 is still the
        // clip on lane 1. `a` has to survive, as it is read below.
        f.mix->removeClip (1, false, true);
    }

    ASSERT_EQ (f.mix->clipSequence.size(), 1u);
    EXPECT_EQ (a.lane.get(), 2);
}
} // namespace kelvo::testing
