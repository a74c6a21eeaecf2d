#pragma once

namespace kelvo::mix
{
class Mix;

/** What the project library and the mix generator need of the mix player: the mix it plays
    and a way to give it another. The engine's mix player provides it. Message thread. */
class AssignedMixPlayer
{
public:
    virtual ~AssignedMixPlayer() = default;

    /** The mix the player plays, or null. */
    virtual const Mix* getAssignedMix() const = 0;

    /** Makes `mix` (or none) the player's mix and hands it to the audio thread. */
    virtual void assignMix (const Mix* mix) = 0;
};
} // namespace kelvo::mix
