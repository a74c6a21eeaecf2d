/*
 * Forwards edits and lookups to a list sorted by the start that startOf reads and guarded by the
 * mix's lock, handing it a callback that tells the players when a clip is taken out.
 */
#include "engine/mix/ClipSequence.h"

#include "engine/mix/Clip.h"
#include "engine/mix/Mix.h"

namespace kelvo::mix
{
units::Beats ClipSequence::startOf (const Clip& clip) noexcept
{
    return clip.rangeOnMix.get().getStart();
}

ClipSequence::ClipSequence (Mix& owningMix) : mix (owningMix), clips (owningMix.lock) {}

ClipSequence::~ClipSequence()
{
    playerListeners.clear();
}

void ClipSequence::sort (bool)
{
    clips.sort();
}

size_t ClipSequence::insertClip (std::unique_ptr<Clip> clip)
{
    return clips.insert (std::move (clip));
}

ClipSequence::Removal ClipSequence::removeClip (size_t position)
{
    const auto tellPlayers = [this] (const Clip& removed)
    {
        playerListeners.call ([this, &removed] (PlayerListener& l) { l.clipRemovedFromSequence (*this, removed); });
    };

    // The position goes back unchanged: with the clip at 2 gone, the one that stood at 3 now
    // stands at 2.
    return { clips.takeOut (position, tellPlayers), position };
}

int ClipSequence::indexOfNode (const juce::ValueTree& node) const noexcept
{
    return clips.indexOfNode (node);
}
} // namespace kelvo::mix
