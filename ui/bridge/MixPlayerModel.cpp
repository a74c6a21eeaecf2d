#include "ui/bridge/MixPlayerModel.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace bridge
{
namespace
{
    // The model the engine reports to: the one made last, while it lives.
    MixPlayerModel* reportingModel = nullptr;

    void reportMissingModel (const char* callback)
    {
        std::fprintf (stderr, "Mixwell: mix player %s callback without a MixPlayerModel\n", callback);
        std::fflush (stderr);
    }

    extern "C" {
    static void mixPlayerPlayStateChanged (void)
    {
        if (reportingModel == nullptr)
            return reportMissingModel ("play-state");
        reportingModel->playStateEntry();
    }

    static void mixPlayerLoadedProjectChanged (void)
    {
        if (reportingModel == nullptr)
            return reportMissingModel ("loaded-project");
        reportingModel->loadedProjectEntry();
    }
    }
} // namespace

void MixPlayerModel::MasterLevelNotifier::tell (const MasterLevel& level)
{
    current = level;
    notify();
}

std::shared_ptr<MixPlayerModel> MixPlayerModel::instance (AudioEngineBridge& bridge)
{
    // One model per bridge; the program has one bridge, tests start several in turn.
    static std::shared_ptr<MixPlayerModel> model;
    static const AudioEngineBridge* modelBridge = nullptr;
    if (model == nullptr || modelBridge != &bridge)
    {
        model = std::make_shared<MixPlayerModel>();
        modelBridge = &bridge;
    }
    return model;
}

MixPlayerModel::MixPlayerModel (toolkit::FrameClock& clock)
    : playheadTick ([this] { return player.isPlaying(); }, clock), levelTicker ([this] { readLevelAndStopAtTheFloor(); }, clock)
{
    if (reportingModel != nullptr)
        reportingModel->levelTicker.stop();
    reportingModel = this;

    player.assignChangeCallbacks (&mixPlayerPlayStateChanged, &mixPlayerLoadedProjectChanged);
    levelTicker.start();
}

MixPlayerModel::~MixPlayerModel()
{
    if (reportingModel == this)
        reportingModel = nullptr;
}

void MixPlayerModel::resetMasterClipping()
{
    player.clearClipping();
    peakHold = -60.0;
    // A stopped meter's ticker may have ended: the next frame shows the reset.
    levelTicker.start();
}

void MixPlayerModel::readLevel()
{
    const double level = player.lastLeveldB();

    // Not std::max: a NaN on either side holds NaN, and an equal level (0 after -0) replaces
    // the hold, so the readout shows what the engine last gave.
    if (std::isnan (peakHold) || std::isnan (level))
        peakHold = std::numeric_limits<double>::quiet_NaN();
    else if (level >= peakHold)
        peakHold = level;

    const bool clipping = player.wasClipping();
    masterLevel.tell ({ level, peakHold, clipping });
}

void MixPlayerModel::readLevelAndStopAtTheFloor()
{
    readLevel();

    // Only a playing mix moves the meter up; stopped, it falls to its floor and stays there.
    if (! player.isPlaying() && masterLevel.get().levelDb <= -60.0)
        levelTicker.stop();
}

void MixPlayerModel::playStateEntry()
{
    playStateChanged.notify();
    playheadTick.playStateChanged();
    levelTicker.start();
}

void MixPlayerModel::loadedProjectEntry()
{
    loadedProjectChanged.notify();
}
} // namespace bridge
