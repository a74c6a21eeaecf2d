#include "engine/mix/ClipSequence.h"

#include "engine/mix/Clip.h"
#include "engine/mix/Mix.h"

#include <algorithm>

namespace kelvo::mix
{
namespace
{
    units::Beats startOf (const std::unique_ptr<Clip>& clip) noexcept
    {
        return clip->rangeOnMix.get().getStart();
    }
} // namespace

ClipSequence::ClipSequence (Mix& owningMix) : mix (owningMix) {}

ClipSequence::~ClipSequence()
{
    playerListeners.clear();

    while (! clips.empty())
        clips.pop_back();
}

void ClipSequence::sort (bool)
{
    const juce::ScopedWriteLock writeLock (mix.lock);
    std::stable_sort (clips.begin(), clips.end(),
                      [] (const auto& a, const auto& b) { return startOf (a) < startOf (b); });
}

size_t ClipSequence::upperBoundFor (units::Beats start) const noexcept
{
    const auto it = std::upper_bound (clips.begin(), clips.end(), start,
                                      [] (units::Beats value, const auto& clip) { return value < startOf (clip); });
    return static_cast<size_t> (std::distance (clips.begin(), it));
}

size_t ClipSequence::insertClip (std::unique_ptr<Clip> clip)
{
    const juce::ScopedWriteLock writeLock (mix.lock);
    const auto position = upperBoundFor (startOf (clip));
    clips.insert (clips.begin() + static_cast<std::ptrdiff_t> (position), std::move (clip));
    return position;
}

ClipSequence::Removal ClipSequence::removeClip (size_t position)
{
    const juce::ScopedWriteLock writeLock (mix.lock);

    if (position >= clips.size())
        return { nullptr, position };

    auto clip = std::move (clips[position]);
    clips.erase (clips.begin() + static_cast<std::ptrdiff_t> (position));

    playerListeners.call ([this, &clip] (PlayerListener& l) { l.clipRemovedFromSequence (*this, *clip); });

    return { std::move (clip), position };
}

int ClipSequence::indexOf (const Clip* clip) const noexcept
{
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].get() == clip)
            return static_cast<int> (i);

    return -1;
}

int ClipSequence::indexOfNode (const juce::ValueTree& node) const noexcept
{
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i]->getState() == node)
            return static_cast<int> (i);

    return -1;
}
} // namespace kelvo::mix
