// The mix's clip list edits: the mirror of "MixClips", adding, removing, splitting, resizing
// and de-overlapping clips.
#include "engine/mix/Clip.h"
#include "engine/mix/Mix.h"
#include "engine/mix/MixIdentifiers.h"

#include <juce_events/juce_events.h>

namespace kelvo::mix
{
namespace
{
    /** Sets a flag for the scope and restores its previous value, also when the edit throws. */
    using FlagScope = juce::ScopedValueSetter<bool>;

    /** Writes "rangeOnMix" through the clip's effective undo manager; the same value on a node
        that holds it writes nothing. */
    void writeRange (Clip& clip, units::Beats start, units::Beats end)
    {
        // An end before the start is pulled up to the start, so a negative length is stored as an
        // empty range: 8 to 6 becomes 8 to 8.
        clip.rangeOnMix.setValue ({ start, std::max (start, end) }, clip.rangeOnMix.effectiveUndoManager());
    }
} // namespace

//==============================================================================
ClipSplitSnapshot ClipSplitSnapshot::of (const Clip& clip)
{
    // Freezes what applySplitSlice measures from, so slices can be cut after the clip itself has
    // changed. The beat map is a clone for the same reason; it stays null without an audio clip or
    // grid, and the slices then change only the range on the mix.
    ClipSplitSnapshot snapshot;
    snapshot.rangeOnMix = clip.rangeOnMix.get();
    snapshot.audioClipBoundsInBeats = clip.getAudioClipBoundsInBeats();

    if (const auto* audioClip = clip.getAudioClip())
        if (const auto* grid = audioClip->getBeatMap())
            snapshot.beatMap = grid->clone();

    return snapshot;
}

//==============================================================================
Mix::ClipSequenceValueTreeSync::ClipSequenceValueTreeSync (Mix& owningMix, const juce::ValueTree& mixClipsNode)
    : mix (owningMix), tree (mixClipsNode)
{
    // JUCE ties listeners to the ValueTree object they were added to, not to the shared node, so
    // the sync keeps its own handle and must unregister through that same one.
    tree.addListener (this);
}

Mix::ClipSequenceValueTreeSync::~ClipSequenceValueTreeSync()
{
    tree.removeListener (this);
}

bool Mix::ClipSequenceValueTreeSync::isClipNode (const juce::ValueTree& parent, const juce::ValueTree& child) const
{
    return parent == tree && child.hasType (ids::mixClip);
}

// Builds a clip for each clip node already in the tree and sorts once at the end. It neither
// empties the sequence first nor sends a notification.
void Mix::ClipSequenceValueTreeSync::updateAll()
{
    // Only clip nodes make clips: a clip built on a node of another kind would write clip
    // properties into it.
    for (auto child : tree)
    {
        if (! child.hasType (ids::mixClip))
            continue;

        auto clip = std::make_unique<Clip> (child, mix);
        mix.addSourceToPlaylist (clip->getSource(), false);
        mix.clipSequence.insertClip (std::move (clip));
    }

    mix.clipSequence.sort();
}

void Mix::ClipSequenceValueTreeSync::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    // addClip and removeClip set the flag while they write the node themselves. Without it this
    // callback would build a second clip for a node that already has one. Undo, redo and direct
    // tree edits get through.
    if (suspended || ! isClipNode (parent, child))
        return;

    auto clip = std::make_unique<Clip> (child, mix);
    mix.addSourceToPlaylist (clip->getSource(), false);
    mix.clipSequence.insertClip (std::move (clip));
    mix.notifyClipsAddedOrRemoved();
}

void Mix::ClipSequenceValueTreeSync::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    if (suspended || ! isClipNode (parent, child))
        return;

    // The node's former index says nothing about the clip's position once clips were moved or
    // re-sorted: the clip is the one built on that very node. No such clip, nothing to do.
    const auto position = mix.clipSequence.indexOfNode (child);

    if (position < 0)
        return;

    // The clip leaves the sequence before the check for an unused source, but the removal still
    // owns it, so it stays alive through the notification and is given up last.
    auto removal = mix.clipSequence.removeClip (static_cast<size_t> (position));

    if (removal.clip == nullptr)
        return;

    mix.removeSourceFromPlaylistIfUnused (removal.clip->getSource());
    mix.notifyClipsAddedOrRemoved();
    mix.disposeOfRemovedClip (std::move (removal.clip));
}

//==============================================================================
void Mix::disposeOfRemovedClip (std::unique_ptr<Clip> clip)
{
    // A clip that still has owned listeners is parked instead of destroyed; any other dies here,
    // when the parameter goes out of scope.
    if (clip == nullptr)
        return;

    if (! clip->ownedListeners.isEmpty())
        parkedClips.push_back (std::move (clip));
}

void Mix::sortClips()
{
    // One write lock covers both sorts, so a reader that takes this lock can't find the
    // transitions in their new order and the clips in their old one.
    const juce::ScopedWriteLock writeLock (lock);
    effectBlocks.sort();
    clipSequence.sort();
}

void Mix::addClip (std::unique_ptr<Clip> clip)
{
    if (clip == nullptr)
        return;

    addSourceToPlaylist (clip->getSource(), true);

    // Taken before the move, after which the pointer is null. The position the sequence returns
    // then serves as the node's child index.
    auto node = clip->getState();
    const auto position = clipSequence.insertClip (std::move (clip));

    {
        const FlagScope suspend (clipSync->suspended, true);
        auto mixClips = state.getChildWithName (ids::mixClips);

        if (mixClips.isValid())
            mixClips.addChild (node, static_cast<int> (position), undoContext.effectiveUndoManager());
    }

    notifyClipsAddedOrRemoved();
}

void Mix::removeClip (size_t index, bool closeGap, bool notify)
{
    // The removal keeps the clip alive to the end of the method, because its node, range and
    // source are still needed after it has left the sequence.
    auto removal = clipSequence.removeClip (index);

    if (removal.clip == nullptr)
        return;

    const auto source = removal.clip->getSource();

    {
        const FlagScope suspend (clipSync->suspended, true);
        auto mixClips = state.getChildWithName (ids::mixClips);

        if (mixClips.isValid())
            mixClips.removeChild (removal.clip->getState(), undoContext.effectiveUndoManager());
    }

    // Moves the clips behind the removed one earlier by its length, whatever their lane. With 32
    // to 64 removed, a clip starting at 64 goes to 32 and one at 100 goes to 68.
    if (closeGap && removal.nextPosition < clipSequence.size())
    {
        const auto removedRange = removal.clip->rangeOnMix.get();
        const auto gap = removedRange.getEnd() - removedRange.getStart();
        const ScopedBatchEditToken batch { *this };

        for (auto i = removal.nextPosition; i < clipSequence.size(); ++i)
        {
            auto& later = clipSequence.getClip (i);
            later.moveRangeOnMix (later.rangeOnMix.get().getStart() - gap);
        }
    }

    removeSourceFromPlaylistIfUnused (source);

    if (notify)
        notifyClipsAddedOrRemoved();

    disposeOfRemovedClip (std::move (removal.clip));
}

// Offset and length are beats counted from the snapshot's start, not from the clip's current
// range. For a snapshot at 64 to 128 on the mix whose song part starts at beat 8, offset 16 and
// length 48 give 80 to 128 on the mix and beats 24 to 72 of the song, which the cloned map turns
// into seconds.
void Mix::applySplitSlice (Clip& clip, const ClipSplitSnapshot& snapshot, units::Beats offset, units::Beats length)
{
    const FlagScope keepPlayers (clip.rangeChangeResetsPlayers, false);

    if (auto* audioClip = clip.getAudioClip(); audioClip != nullptr && snapshot.beatMap != nullptr)
    {
        const auto s = snapshot.audioClipBoundsInBeats.getStart() + offset;
        const auto a = snapshot.beatMap->secAt (s).count();
        const auto b = snapshot.beatMap->secAt (s + length).count();
        audioClip->changeBounds ({ a, std::max (a, b) }, false);
    }

    const auto newStart = snapshot.rangeOnMix.getStart() + offset;
    writeRange (clip, newStart, newStart + length);
}

void Mix::changeClipPlayDuration (Clip& clip, units::Beats duration, bool keepSourceStart)
{
    // Read before anything is written, since the shift of the later clips needs the old length.
    const auto oldRange = clip.rangeOnMix.get();
    const auto oldLength = oldRange.getEnd() - oldRange.getStart();
    const ScopedBatchEditToken batch { *this };

    {
        // Without a usable grid there are no seconds for the new length: the song keeps its
        // bounds and only the range on the mix changes.
        const FlagScope keepPlayers (clip.rangeChangeResetsPlayers, keepSourceStart && clip.rangeChangeResetsPlayers);

        if (const auto tempo = clip.localTempo(); tempo.has_value() && clip.getAudioClip() != nullptr)
        {
            auto& audioClip = *clip.getAudioClip();
            // Beats to seconds at the clip's local tempo: 32 beats at 120 BPM take 16 seconds.
            const auto secs = 60.0 / tempo->beatsPerMinute() * duration.count();
            const auto bounds = audioClip.getBounds();
            // Either the song's start stays and its end moves, or its end stays and the start is
            // counted back: bounds ending at 30 with 16 seconds start at 14. The start on the mix
            // is kept both ways.
            const auto s = keepSourceStart ? bounds.getStart() : bounds.getEnd() - secs;
            audioClip.changeBounds ({ s, std::max (s, s + secs) }, true);
        }

        writeRange (clip, oldRange.getStart(), oldRange.getStart() + duration);
    }

    const auto position = clipSequence.indexOf (&clip);

    // A clip outside the sequence has position -1 and the last clip has no followers, so neither
    // shifts anything.
    if (position >= 0 && static_cast<size_t> (position) + 1 < clipSequence.size())
    {
        // The stored range is read back because writeRange may have clamped it. Growing from 32 to
        // 48 beats gives a delta of 16, so a later clip at 64 moves to 80; shrinking gives a
        // negative delta and pulls later clips forward.
        const auto newRange = clip.rangeOnMix.get();
        const auto delta = (newRange.getEnd() - newRange.getStart()) - oldLength;
        const ScopedBatchEditToken nested { *this };

        for (auto i = static_cast<size_t> (position) + 1; i < clipSequence.size(); ++i)
        {
            auto& later = clipSequence.getClip (i);
            later.moveRangeOnMix (later.rangeOnMix.get().getStart() + delta);
        }
    }
}

void Mix::consolidateClipRangesToAvoidOverlaps (const Clip& kept, bool)
{
    const auto range = kept.rangeOnMix.get();
    const auto a = range.getStart();
    const auto b = range.getEnd();
    const ScopedBatchEditToken batch { *this };
    std::vector<const Clip*> toRemove;

    for (const auto& other : clipSequence.getClips())
    {
        auto& c = *other;

        if (&c == &kept || c.lane.get() != kept.lane.get())
            continue;

        const auto cs = c.rangeOnMix.get().getStart();
        const auto ce = c.rangeOnMix.get().getEnd();

        // Clips that only touch don't overlap: one ending at 16 is left alone beside a kept clip
        // starting at 16.
        if (! (ce > a && cs < b))
            continue;

        if (cs >= a && ce <= b)
        {
            // Only collected here, because removeClip would change the list this loop is walking.
            toRemove.push_back (&c);
            continue;
        }

        auto s = cs;
        auto e = ce;

        // With 16 to 32 kept, a clip at 24 to 48 becomes 32 to 48 and one at 8 to 20 becomes 8 to
        // 16. One at 0 to 48 reaches past both ends and keeps only 32 to 48, since the second test
        // sees the start already moved.
        if (b >= cs && b < ce)
            s = b; // loses its head

        if (a >= s && a < e)
            e = a; // loses its tail

        // Happens when the kept range is empty and lies inside the other clip: 8 to 8 within 0 to
        // 16 moves both ends to 8.
        if (s == e)
        {
            toRemove.push_back (&c);
            continue;
        }

        c.changePlayStart (s);
        c.changePlayEnd (e);
    }

    // Each index is looked up afresh because every removal shifts the ones behind it. The gaps
    // stay open, and the notification is held back so that listeners hear once for the whole
    // batch.
    for (const auto* clip : toRemove)
        if (const auto index = clipSequence.indexOf (clip); index >= 0)
            removeClip (static_cast<size_t> (index), false, false);

    if (! toRemove.empty())
        notifyClipsAddedOrRemoved();
}
} // namespace kelvo::mix
