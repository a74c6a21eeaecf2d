#pragma once

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "toolkit/PluginRegistry.h"
#include "toolkit/ViewController.h"
#include "ui/bridge/Handle.h"

#include <QTemporaryDir>
#include <QWidget>

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

class QImage;

namespace bridge
{
class AudioEngineBridge;
}

namespace editor
{
class MixEditorCanvas;
struct CanvasLayerSlots;
}

namespace kelvo
{
class AudioEngine;
}

namespace realtests
{
/** The real engine under the UI, once per test process: a temporary data folder (named by
    MIXWELL_DATA_DIR) whose music library holds three analysed songs saved by the engine's own
    library, JUCE's message manager pumped from Qt's event loop, and the engine started
    through `AudioEngineBridge` like the program starts it. The engine's data are not loaded:
    that is the start-up's business. GUI thread. */
class EngineFixture
{
public:
    /** Prepares the folder and JUCE on the first call; the same fixture after. */
    static EngineFixture& instance();

    /** The bridge, started on the first call (a failed start fails the calling test). */
    bridge::AudioEngineBridge* startedBridge();

    /** The data folder and the three songs' files in it. */
    juce::File dataFolder() const;
    /** The WAV file of song `index` (0 to songCount - 1), as the library names it. */
    juce::File songFile (int index) const;
    static constexpr int songCount = 3;

private:
    EngineFixture();
    struct Juce;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<Juce> juce;
};

/** The audio device's thread: pulls one 512-frame block after another from the engine with a
    short pause, until stopped (at the latest when it goes, so that a failed assertion cannot
    leave it running). */
class DeviceThread
{
public:
    explicit DeviceThread (kelvo::AudioEngine& engine);
    ~DeviceThread();

    DeviceThread (const DeviceThread&) = delete;
    DeviceThread& operator= (const DeviceThread&) = delete;

    void stop();
    int blocks() const { return rendered.load(); }

private:
    std::atomic<bool> stopped { false };
    std::atomic<int> rendered { 0 };
    std::thread thread;
};

/** Prepares the engine's players for stereo blocks of 512 frames at 44.1 kHz and loads
    `project` into the mix player, which then plays on past the mix's end: what a device's start
    does before a `DeviceThread` renders. */
void loadProjectToRender (kelvo::AudioEngine& engine, ProjectHandle project);
/** Stops `device` and the mix player, releases the engine's resources and unloads the project,
    handling the events that leaves. */
void stopRendering (kelvo::AudioEngine& engine, DeviceThread& device);

/** Writes `seconds` of a mono 16-bit WAV at 22,050 Hz: a kick on every beat at 120 BPM over a
    low tone, something the analysis finds a grid in. Returns whether the file was written. */
bool writeBeatPatternWav (const juce::File& file, double seconds);

/** The window the toolkit gives the UI library, for calling `mixwell_app_main` in a test: the
    test app's runtime, a plug-in registry and a content widget, shown when the UI asks. */
class TestAppHost : public toolkit::AppHost
{
public:
    TestAppHost();

    QWidget& window() override { return mainWindow; }
    QWidget& contentArea() override { return mainWindow; }
    toolkit::Runtime& runtime() override;
    toolkit::PluginRegistry& plugins() override { return registry; }
    void showWindow() override;

    bool shown() const { return wasShown; }

private:
    QWidget mainWindow;
    toolkit::PluginRegistry registry;
    bool wasShown = false;
};

/** The running engine, its bridge started, for a test that renders on a `DeviceThread` of its
    own; null where this machine has an audio device, which renders already (the test skips),
    and, with a failed expectation, where no engine runs. */
kelvo::AudioEngine* engineWithoutDevice();

/** A new project and its mix with four lanes and no clips, the engine's data loaded first when
    its library is empty; expected over the library's three songs only, or over any songs beyond
    them too. The mix is null (with a failed expectation) when the engine made none. */
struct FourLaneProject
{
    bridge::Handle<ProjectHandle> project;
    bridge::Handle<MixHandle> mix;
};
FourLaneProject newFourLaneProject (const char* name, bool onlyTheThreeSongs);
/** The mix of `newFourLaneProject` over the library's three songs. */
bridge::Handle<MixHandle> newFourLaneMix (const char* name);
/** As `newFourLaneMix`, with whatever songs the library holds beyond the three (tests that
    add songs of their own, or that other tests imported, in one process). */
bridge::Handle<MixHandle> newFourLaneMixOverAnyLibrary (const char* name);
/** `newFourLaneMixOverAnyLibrary` with the library's three songs placed `rounds` times over,
    long enough for an export that is still rendering while a test acts on it. */
bridge::Handle<MixHandle> newLongMix (const char* name, int rounds = 12);
/** A song of `beats` beats at `bpm` added to the engine's library as an analysed song of the
    user's (its grid, loudness and phrases set, so nothing is analysed); its WAV (a sine, by the
    song's length and its place among the songs added) is written once per process and reused.
    Take the songs out again with `removeAddedSongs`: a new four-lane mix expects the library's
    three songs. */
bridge::Handle<SongHandle> addAnalysedSong (int beats, double bpm = 120.0);
/** The library's record of `song` (as `mix_cueSong` takes it); a zero record when the library
    does not hold it. */
SongInfo songInfoOf (bridge::Handle<SongHandle> song);
/** Inserts a new analysed song of 32 beats at the start of lane 0 of `mix` and returns the
    mix's first transition (its intro or outro), or null when it holds none. */
bridge::Handle<MixClipTransitionHandle> transitionOverOneSong (bridge::Handle<MixHandle> mix);
/** Takes every song `addAnalysedSong` added out of the engine's library. */
void removeAddedSongs();
/** Paints the canvas's display list as its widget would, into `strip` a strip of lines at a
    time, so that no fill is large enough for Qt to hand it to its pool threads (which the thread
    checker does not see into). */
/** The canvas's row bands and markers, and a navigation layer that counts in `builds` each build
    of the stack (the count must outlive the layers). */
editor::CanvasLayerSlots countingCanvasLayers (int& builds);
void paintCanvasInStrips (editor::MixEditorCanvas& view, QImage& strip);
/** The engine's own view of a mix: the description of its last undo step, its state tree. */
std::string lastUndoName (bridge::Handle<MixHandle> mix);
std::string stateTreeOf (bridge::Handle<MixHandle> mix);
} // namespace realtests
