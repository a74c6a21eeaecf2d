#pragma once

#include "toolkit/FrameClock.h"
#include "ui/bridge/MasterLevel.h"
#include "ui/bridge/MixPlayerFunctions.h"
#include "ui/bridge/PlayheadTickNotifier.h"
#include "ui/kit/Notifier.h"

#include <memory>

namespace bridge
{
class AudioEngineBridge;

/** The mix player's observed state for the views: the master meter, read every frame while it
    can move (while the player plays, and after a stop until it has fallen to its floor, -60 dB),
    and the notices of the engine's player (play state, loaded project, playhead ticks). A
    stopped player's meter at its floor stays there, so an idle program is not woken for it.

    Its creation binds the mix player's functions (a missing one fails it) and makes the engine
    report to it: the engine's two callbacks are entry points with C linkage that reach the
    model made last; with none alive they log "Mixwell: mix player play-state callback without
    a MixPlayerModel" (or "… loaded-project callback …") and do nothing. The engine keeps one
    listener, so a model made later (a restarted bridge) takes the reports and the meter over.

    GUI thread only. */
class MixPlayerModel
{
public:
    /** The master meter's reading: a new one every frame while the meter can move, told every
        frame even when it equals the last (a meter redraws its decay), so it is not a
        `kit::Value`. */
    class MasterLevelNotifier : public kit::Notifier
    {
    public:
        const MasterLevel& get() const noexcept { return current; }

    private:
        friend class MixPlayerModel;
        void tell (const MasterLevel& level);
        MasterLevel current;
    };

    /** The model, created on the first call for the starting bridge; the same one after. Throws
        EngineSymbolMissing naming the first absent mix player function, keeping nothing. */
    static std::shared_ptr<MixPlayerModel> instance (AudioEngineBridge& bridge);

    /** Binds, hands the engine the two entry points and starts the level ticker on `clock`. */
    explicit MixPlayerModel (toolkit::FrameClock& clock = toolkit::FrameClock::shared());
    ~MixPlayerModel();
    MixPlayerModel (const MixPlayerModel&) = delete;
    MixPlayerModel& operator= (const MixPlayerModel&) = delete;

    /** The loudest master level since the last reset, in dB (-60 at first). */
    double peakHoldDb() const noexcept { return peakHold; }

    /** Clears the engine's clipping flag and sets the peak hold back to -60 dB (a click on the
        master meter's peak readout); the next frame tells the new reading. */
    void resetMasterClipping();

    MasterLevelNotifier masterLevel;
    /** Told when the engine reports a start or a stop. */
    kit::Notifier playStateChanged;
    /** Per-frame ticks while playing, for the views that subscribe. */
    PlayheadTickNotifier playheadTick;
    /** Told when the engine reports that the player holds another project. */
    kit::Notifier loadedProjectChanged;

    /** What the engine's callbacks run (public for the entry points). */
    void playStateEntry();
    void loadedProjectEntry();

private:
    void readLevel();
    void readLevelAndStopAtTheFloor();

    MixPlayerFunctions player;
    double peakHold = -60.0;
    toolkit::FrameTicker levelTicker;
};
} // namespace bridge
