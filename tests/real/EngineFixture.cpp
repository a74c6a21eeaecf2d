#include "tests/real/EngineFixture.h"

#include "engine/capi/EngineLifecycle.h"
#include "engine/library/AnnotatedAudioFile.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/library/BeatMap.h"
#include "engine/mix/Mix.h"
#include "engine/testing/AudioFileFixtures.h"
#include "host/JuceMessagePump.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineData.h"
#include "ui/editing/SongListModel.h"
#include "ui/editing/SongPlacementCommands.h"
#include "ui/editor/CanvasLayers.h"
#include "ui/editor/MixEditorCanvas.h"
#include "ui/kit/LayerCanvas.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <QImage>
#include <QPainter>

#include <chrono>
#include <functional>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace realtests
{
namespace
{
    // Three songs as the engine's library saves them after analysis: a beat grid, loudness and
    // phrases stored, so that loading them needs no analysis.
    void saveThreeAnalysedSongs (const juce::File& musicFolder)
    {
        kelvo::musical::AudioFileLibrary library;
        for (int i = 0; i < EngineFixture::songCount; ++i)
        {
            const auto file = musicFolder.getChildFile ("Song " + juce::String (i + 1) + ".wav");
            EXPECT_TRUE (kelvo::testing::audiofixtures::writeSine (file, 2.0)) << file.getFullPathName();
            auto song = std::make_shared<kelvo::musical::AnnotatedAudioFile> (juce::URL (file));
            // Tempos differ by one so that songs can be told apart: Song 1 has 120 BPM and Song 3
            // has 122. At 120 BPM the 2 seconds hold four beats.
            song->setBeatMap (kelvo::musical::BeatMap (kelvo::units::Tempo { 120.0 + i }, kelvo::units::Seconds { 0.0 },
                                                       kelvo::units::Seconds { 2.0 }));
            song->setLoudness (kelvo::musical::LoudnessSummary { -8.0f, -6.0f, -1.0f });
            song->setPhrases (kelvo::musical::PhraseSequence {});
            library.userFiles.push_back (std::move (song));
        }
        library.saveToDisk();
    }
} // namespace

// The pump is made first, since member initialisers run before the constructor's body. The body
// then makes sure a message manager exists; if this call creates it, the current thread becomes
// JUCE's message thread.
struct EngineFixture::Juce
{
    Juce() { juce::MessageManager::getInstance(); }
    std::unique_ptr<mixwell::host::JuceMessagePump> pump = std::make_unique<mixwell::host::JuceMessagePump>();
};

EngineFixture& EngineFixture::instance()
{
    // Lives until the process ends: the engine is tied to the bridge, which the runtime keeps.
    static EngineFixture* fixture = new EngineFixture();
    return *fixture;
}

// The folder comes first because dataFolder() reads its path. The variable is set, replacing any
// value it had, before the engine's library code runs.
EngineFixture::EngineFixture() : folder (std::make_unique<QTemporaryDir>())
{
    ::setenv ("MIXWELL_DATA_DIR", dataFolder().getFullPathName().toRawUTF8(), 1);
    juce = std::make_unique<Juce>();
    saveThreeAnalysedSongs (juce::File (folder->path().toStdString()).getChildFile ("music"));
}

juce::File EngineFixture::dataFolder() const
{
    return juce::File (folder->path().toStdString()).getChildFile ("data");
}

// The index counts from zero while the names count from one, so index 0 is "Song 1.wav". The names
// must match those written by saveThreeAnalysedSongs.
juce::File EngineFixture::songFile (int index) const
{
    return juce::File (folder->path().toStdString()).getChildFile ("music").getChildFile ("Song " + juce::String (index + 1) + ".wav");
}

bridge::AudioEngineBridge* EngineFixture::startedBridge()
{
    // A failed start is recorded with its message and null is returned. GoogleTest's ASSERT macros
    // need a void function, so callers that cannot go on must check the result themselves.
    std::string failure;
    auto* started = bridge::AudioEngineBridge::instance (&failure);
    EXPECT_NE (started, nullptr) << failure;
    return started;
}

TestAppHost::TestAppHost() = default;

toolkit::Runtime& TestAppHost::runtime()
{
    return uitest::UiTestApp::instance().runtime();
}

void TestAppHost::showWindow()
{
    wasShown = true;
    mainWindow.show();
}

// Null has two meanings: without an engine the test has also failed, while with an open audio
// device nothing is recorded and the caller may skip. An open device would render alongside the
// test's own thread.
kelvo::AudioEngine* engineWithoutDevice()
{
    EXPECT_NE (EngineFixture::instance().startedBridge(), nullptr);
    auto* engine = kelvo::capi::currentEngine();
    EXPECT_NE (engine, nullptr);
    if (engine == nullptr || engine->deviceManager.getCurrentAudioDevice() != nullptr)
        return nullptr;
    return engine;
}

FourLaneProject newFourLaneProject (const char* name, bool onlyTheThreeSongs)
{
    EXPECT_NE (EngineFixture::instance().startedBridge(), nullptr);
    // Loading happens only while the library is empty, so songs added by earlier tests stay. That
    // is why the exact count of three is checked only when the caller asks for it.
    if (MIXWELL_ENGINE (musicLibrary_numberOfSongs)() == 0)
        bridge::loadEngineDataFromDisk();
    if (onlyTheThreeSongs)
        EXPECT_EQ (MIXWELL_ENGINE (musicLibrary_numberOfSongs)(), EngineFixture::songCount);
    else
        EXPECT_GE (MIXWELL_ENGINE (musicLibrary_numberOfSongs)(), EngineFixture::songCount);
    FourLaneProject made;
    made.project = MIXWELL_ENGINE (mixProjectLibrary_createNewProject) (name);
    made.mix = MIXWELL_ENGINE (mixProject_loadMix) (made.project);
    EXPECT_FALSE (made.mix.isNull());
    // A null mix is returned as it is, for the caller to check; asking it for lanes would be
    // pointless. A mix that already has four or more lanes gets none added.
    if (! made.mix.isNull())
        while (MIXWELL_ENGINE (mix_numLanes) (made.mix) < 4)
            MIXWELL_ENGINE (mix_addNewLane) (made.mix);
    return made;
}

bridge::Handle<MixHandle> newFourLaneMix (const char* name)
{
    return newFourLaneProject (name, true).mix;
}

bridge::Handle<MixHandle> newFourLaneMixOverAnyLibrary (const char* name)
{
    return newFourLaneProject (name, false).mix;
}

bridge::Handle<MixHandle> newLongMix (const char* name, int rounds)
{
    const auto mix = newFourLaneMixOverAnyLibrary (name);
    if (mix.isNull())
        return mix;
    editing::SongListModel list (mix);
    std::vector<bridge::Handle<SongHandle>> songs;
    // The library's first three songs repeat in order, so two rounds give 1, 2, 3, 1, 2, 3, all
    // inserted by one call.
    for (int round = 0; round < rounds; ++round)
        for (int i = 0; i < EngineFixture::songCount; ++i)
            songs.push_back (bridge::Handle<SongHandle> (MIXWELL_ENGINE (musicLibrary_songInfo) (i).song));
    editing::insertSongs (mix, list, 0, songs);
    return mix;
}

namespace
{
    std::vector<SongHandle>& addedSongs()
    {
        static std::vector<SongHandle> songs;
        return songs;
    }
} // namespace

bridge::Handle<SongHandle> addAnalysedSong (int beats, double bpm)
{
    auto* engine = kelvo::capi::currentEngine();
    EXPECT_NE (engine, nullptr);
    if (engine == nullptr)
        return {};
    // Beats become seconds through the tempo: 32 beats at 120 BPM last 32 * 60 / 120 = 16 seconds.
    const double seconds = beats * 60.0 / bpm;
    const auto folder = EngineFixture::instance().dataFolder().getSiblingFile ("generated");
    folder.createDirectory();
    // The list's size numbers the file, so two songs of equal length and tempo get different
    // paths. Numbering restarts once the list is cleared, and a file found under the same name is
    // used again, since its name fixes its length.
    const auto file = folder.getChildFile ("Beats " + juce::String (beats) + " at " + juce::String (bpm) + " "
                                           + juce::String (static_cast<int> (addedSongs().size())) + ".wav");
    if (! file.existsAsFile())
    {
        EXPECT_TRUE (kelvo::testing::audiofixtures::writeSine (file, seconds)) << file.getFullPathName();
    }

    auto song = std::make_shared<kelvo::musical::AnnotatedAudioFile> (juce::URL (file));
    song->setBeatMap (kelvo::musical::BeatMap (kelvo::units::Tempo { bpm }, kelvo::units::Seconds { 0.0 }, kelvo::units::Seconds { seconds }));
    song->setLoudness (kelvo::musical::LoudnessSummary { -8.0f, -6.0f, -1.0f });
    song->setPhrases (kelvo::musical::PhraseSequence {});
    auto& library = engine->musicLibrary;
    {
        // The lock covers only the insertion and is released before listeners are told, so they
        // are not called while it is held.
        const juce::ScopedLock hold (library.lock);
        library.userFiles.push_back (song);
    }
    library.notifyChange();
    // Looking the song up by its path gives the handle the engine's own interface uses for it.
    const auto handle = MIXWELL_ENGINE (musicLibrary_findSongInfoByPath) (file.getFullPathName().toRawUTF8()).song;
    EXPECT_NE (handle, nullptr) << file.getFullPathName();
    addedSongs().push_back (handle);
    return bridge::Handle<SongHandle> (handle);
}

editor::CanvasLayerSlots countingCanvasLayers (int& builds)
{
    editor::CanvasLayerSlots table;
    editor::addRowBandAndMarkerBuilders (table);
    // The builder returns no elements and only counts its calls. It keeps a reference to the
    // counter, which must therefore outlive every canvas that uses this table.
    table[editor::CanvasLayer::navigation] = [&builds] (editor::CanvasState&, const editor::CanvasFrame&) {
        ++builds;
        return std::vector<kit::CanvasElement> {};
    };
    return table;
}

// The strip is reused for each band of the view and must have a height above zero, or the loop
// would not advance. A view 600 high with a strip of 256 is painted from 0, 256 and 512; the strip
// ends up holding the last band.
void paintCanvasInStrips (editor::MixEditorCanvas& view, QImage& strip)
{
    auto& layerCanvas = view.layerCanvas();
    // An element is painted before its children, so they lie on top of it. The function captures
    // itself by reference to be able to recurse.
    const std::function<void (QPainter&, const kit::CanvasElement&)> paint = [&paint] (QPainter& painter, const kit::CanvasElement& element) {
        if (element.paint)
            element.paint (painter, element);
        for (const auto& child : element.children)
            paint (painter, child);
    };
    for (int top = 0; top < view.height(); top += strip.height())
    {
        strip.fill (Qt::black);
        QPainter painter (&strip);
        // Shifts the canvas so that this band starts at the strip's top: with top = 256, content
        // at y = 300 lands on row 44.
        painter.translate (-layerCanvas.scrollX().get(), -top);
        for (std::size_t index = 0; index < editor::canvasLayerCount; ++index)
            if (const auto* layer = layerCanvas.elementFor (editor::canvasLayerKey (static_cast<editor::CanvasLayer> (index))))
                paint (painter, *layer);
    }
}

// Searches the library by handle, since records are read by index. A song that is not there gives
// an empty record.
SongInfo songInfoOf (bridge::Handle<SongHandle> song)
{
    const auto count = MIXWELL_ENGINE (musicLibrary_numberOfSongs)();
    for (std::int64_t i = 0; i < count; ++i)
        if (const auto info = MIXWELL_ENGINE (musicLibrary_songInfo) (i); info.song == song.get())
            return info;
    return {};
}

// Relies on the insertion making an effect block for the song, and returns a null handle if it
// made none. The song stays in the library until removeAddedSongs is called.
bridge::Handle<MixClipTransitionHandle> transitionOverOneSong (bridge::Handle<MixHandle> mix)
{
    editing::SongListModel list (mix);
    const std::vector<bridge::Handle<SongHandle>> songs { addAnalysedSong (32) };
    editing::insertSongs (mix, list, 0, songs);
    if (MIXWELL_ENGINE (mix_nrOfEffectBlocks) (mix) < 1)
        return {};
    return MIXWELL_ENGINE (mix_effectBlock) (mix, 0);
}

void removeAddedSongs()
{
    auto& songs = addedSongs();
    if (! songs.empty())
        MIXWELL_ENGINE (musicLibrary_removeUserImportedSongs) (songs.data(), static_cast<int32_t> (songs.size()));
    // Cleared so that a second call does not hand the engine songs it has already removed.
    songs.clear();
}

// Reads the undo manager behind the handle directly; the text is empty when there is nothing to
// undo.
std::string lastUndoName (bridge::Handle<MixHandle> mix)
{
    return reinterpret_cast<kelvo::mix::Mix*> (mix.get())->undoContext.undoManager.getUndoDescription().toStdString();
}

std::string stateTreeOf (bridge::Handle<MixHandle> mix)
{
    return reinterpret_cast<kelvo::mix::Mix*> (mix.get())->state.toXmlString().toStdString();
}
// The thread starts inside the initialiser list, so the flag and the counter it uses must be
// declared before it. The engine is held by reference and must outlive the thread.
DeviceThread::DeviceThread (kelvo::AudioEngine& engine)
    : thread ([this, &engine] {
          juce::AudioBuffer<float> buffer (2, 512);
          while (! stopped.load())
          {
              buffer.clear();
              engine.getNextAudioBlock ({ &buffer, 0, 512 });
              ++rendered;
              // A block of 512 frames is about 11.6 ms at 44100 Hz, so with a pause of 2 ms
              // playback can run faster than real time.
              std::this_thread::sleep_for (std::chrono::milliseconds (2));
          }
      })
{
}

DeviceThread::~DeviceThread()
{
    stop();
}

// May be called more than once: after the first join the thread is no longer joinable. The
// destructor relies on this, as destroying a joinable std::thread would end the process.
void DeviceThread::stop()
{
    stopped = true;
    if (thread.joinable())
        thread.join();
}

void loadProjectToRender (kelvo::AudioEngine& engine, ProjectHandle project)
{
    // The block size and channel count match the buffer DeviceThread renders into. Both players
    // are prepared here, before the thread starts.
    const juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };
    engine.mixPlayer.prepare (spec);
    engine.songPlayer.prepare (spec);
    mixPlayer_loadProject (project);
    mixPlayer_setAutoStop (false);
}

void stopRendering (kelvo::AudioEngine& engine, DeviceThread& device)
{
    // The thread is joined first, so that no block is being rendered while the player stops,
    // resources are released and the project is unloaded.
    device.stop();
    mixPlayer_stop();
    engine.releaseResources();
    mixPlayer_loadProject (nullptr);
    uitest::UiTestApp::processEvents();
}

bool writeBeatPatternWav (const juce::File& file, double seconds)
{
    constexpr double sampleRate = 22050.0;
    const auto pattern = [] (int, juce::int64 frame)
    {
        const double time = static_cast<double> (frame) / sampleRate;
        // Time since the last beat restarts every 0.5 seconds, which makes 120 BPM. The kick fades
        // fast: 0.1 seconds after a beat its envelope is e^-3, about 0.05.
        const double sinceBeat = std::fmod (time, 0.5);
        const double kick = std::exp (-sinceBeat * 30.0) * std::sin (2.0 * juce::MathConstants<double>::pi * 60.0 * sinceBeat);
        const double tone = 0.1 * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * time);
        // The kick stays within 0.7 and the tone within 0.1, so the sum cannot exceed 0.8 and
        // never clips.
        return static_cast<float> (0.7 * kick + tone);
    };
    return kelvo::testing::audiofixtures::writeWithJuce (file, pattern, sampleRate, 1, static_cast<int> (seconds * sampleRate), 16);
}
} // namespace realtests
