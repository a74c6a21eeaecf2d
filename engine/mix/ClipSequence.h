#pragma once

#include "engine/core/Units.h"
#include "engine/mix/SortedSequence.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <vector>

namespace kelvo::mix
{
class Clip;
class Mix;

/** The clips of a mix in one list, sorted by the start of their range on the mix (clips that
    start together keep their insertion order).

    Every change of the list takes the mix's lock for writing; the mix player reads the list on
    the audio thread under the read lock. Everything else runs on the message thread. The
    sequence owns its clips.
*/
class ClipSequence
{
public:
    /** The players that render this sequence. */
    class PlayerListener
    {
    public:
        virtual ~PlayerListener() = default;

        /** Called with the mix's lock held for writing, before anyone may delete the clip:
            the player must stop using it before it returns. */
        virtual void clipRemovedFromSequence (const ClipSequence& sequence, const Clip& clip) = 0;
    };

    /** A clip taken out of the list, and the position that now follows it. */
    struct Removal
    {
        std::unique_ptr<Clip> clip;
        size_t nextPosition = 0;
    };

    explicit ClipSequence (Mix& owningMix);

    /** Tells no player; deletes the clips, the last first. */
    ~ClipSequence();

    ClipSequence (const ClipSequence&) = delete;
    ClipSequence& operator= (const ClipSequence&) = delete;

    /** Stable sort by start, under the write lock. The flag has no effect. */
    void sort (bool unused = false);

    /** Inserts after every clip that starts at or before it, under the write lock, and returns
        its position. */
    size_t insertClip (std::unique_ptr<Clip> clip);

    /** Takes the clip at `position` out under the write lock and tells the players while the
        lock is held. A position outside the list changes nothing and gives an empty clip. */
    Removal removeClip (size_t position);

    /** Where a clip starting at `start` would be inserted. */
    size_t upperBoundFor (units::Beats start) const noexcept { return clips.upperBoundFor (start); }

    size_t size() const noexcept { return clips.size(); }
    bool isEmpty() const noexcept { return clips.isEmpty(); }

    /** The clip at a position; the sequence owns it. Message thread, or under the read lock. */
    Clip& getClip (size_t position) const { return clips.get (position); }
    const std::vector<std::unique_ptr<Clip>>& getClips() const noexcept { return clips.getItems(); }

    /** The position of a clip, or -1 when the sequence does not hold it. */
    int indexOf (const Clip* clip) const noexcept { return clips.indexOf (clip); }

    /** The position of the clip built on `node`, or -1. */
    int indexOfNode (const juce::ValueTree& node) const noexcept;

    Mix& getMix() const noexcept { return mix; }

    /** The start of the clip's "rangeOnMix", which orders the list. */
    static units::Beats startOf (const Clip& clip) noexcept;

    juce::ListenerList<PlayerListener> playerListeners;

private:
    Mix& mix;
    SortedSequence<Clip, &ClipSequence::startOf> clips;
};
} // namespace kelvo::mix
