/*
 * Connects a clip's undoable bounds property with two groups of listeners. Changes of the property
 * end in tellListeners, which calls the model listeners first and then, under the player lock if
 * one is set, refreshes the bounds kept for players and calls those. changeBounds mutes the
 * property's own callback meanwhile, so that the players get the caller's syncPhase and hear of
 * the change once.
 */
#include "engine/audio/Clip.h"

#include "engine/audio/Identifiers.h"

namespace kelvo::audio
{
namespace
{
    const juce::Identifier boundsId { "bounds" };
}

const juce::Identifier Clip::ID { core::ids::audioClip() };

Clip::Clip (std::shared_ptr<FileCache> cache, juce::Range<double> initialBounds,
            std::unique_ptr<BeatMapInterface> grid, core::UndoContext* undo)
    : fileCache (std::move (cache)),
      state (ID),
      undoContext (undo),
      bounds (state, boundsId, undo, initialBounds, true),
      beatMap (std::move (grid))
{
    connectBoundsChangeCallbacks();
}

Clip::Clip (const juce::ValueTree& existingState, std::shared_ptr<FileCache> cache,
            std::unique_ptr<BeatMapInterface> grid, core::UndoContext* undo)
    : fileCache (std::move (cache)),
      state (existingState),
      undoContext (undo),
      bounds (state, boundsId, undo, {}, false),
      beatMap (std::move (grid))
{
    jassert (state.hasType (ID));
    connectBoundsChangeCallbacks();
}

Clip::~Clip()
{
    bounds.onChange = nullptr;
}

void Clip::connectBoundsChangeCallbacks()
{
    // No lock is needed here: this runs inside the constructors, before a player can have been
    // added.
    boundsForPlayers = bounds.get();
    bounds.onChange = [this] {
        if (! boundsNotificationsSuspended)
            tellListeners (true);
    };
}

void Clip::changeBounds (juce::Range<double> newBounds, bool syncPhase)
{
    // The old flag is put back rather than cleared, so that a nested call does not end the
    // suspension of the call around it.
    const auto wasSuspended = boundsNotificationsSuspended;
    boundsNotificationsSuspended = true;
    bounds.setValue (newBounds, core::effectiveUndoManager (undoContext));
    boundsNotificationsSuspended = wasSuspended;

    tellListeners (syncPhase);
}

template <typename Call>
void Clip::callPlayerListeners (Call&& call)
{
    if (playerLock == nullptr)
    {
        call();
        return;
    }

    const std::scoped_lock lock (*playerLock);
    call();
}

void Clip::signalPhaseSync()
{
    callPlayerListeners ([this] { playerListeners.call ([this] (PlayerListener& l) { l.audioClipNeedsPhaseSync (*this); }); });
}

void Clip::tellListeners (bool syncPhase)
{
    listeners.call ([this] (Listener& l) { l.audioClipBoundsChanged (*this); });
    callPlayerListeners ([this, syncPhase] {
        boundsForPlayers = bounds.get();
        playerListeners.call ([this, syncPhase] (PlayerListener& l) { l.audioClipBoundsChanged (*this, syncPhase); });
    });
}
} // namespace kelvo::audio
