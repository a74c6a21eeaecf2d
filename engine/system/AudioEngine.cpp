#include "engine/system/AudioEngine.h"

#include "engine/core/DataFolders.h"
#include "engine/core/EngineDataFolder.h"
#include "engine/core/FolderListing.h"
#include "engine/core/Log.h"
#include "engine/library/Playlist.h"
#include "engine/library/PlaylistFile.h"
#include "engine/mix/Mix.h"
#include "engine/mix/Project.h"

#include <csignal>

namespace kelvo
{
AudioEngine::AudioEngine()
{
    core::trace (":: creating AudioEngine");
    audioSourcePlayer.setSource (this);
    deviceManager.addAudioCallback (&audioSourcePlayer);
    // The error text is not looked at: an engine without a working device is still complete.
    deviceManager.initialiseWithDefaultDevices (0, 2);
}

AudioEngine::~AudioEngine()
{
    core::trace (":: deleting AudioEngine");
    // The mixes, which own the exporters, die after the export thread.
    exportThread.reset();
    deviceManager.removeAudioCallback (&audioSourcePlayer);
    deviceManager.closeAudioDevice();
    audioSourcePlayer.setSource (nullptr);
}

void AudioEngine::loadDataFromDisk()
{
    migrateOlderDataFolder (olderUserAssetsRootDirectory(), userAssetsRootDirectory());

    const auto factorySongs = musicLibrary.loadFromDisk();

    if (! factorySongs.empty())
    {
        const auto mixLibrary = mix::Project::mixLibraryFolder();
        mixLibrary.createDirectory();
        const auto factoryMixes = factoryAssetsRootDirectory().getChildFile ("factory_mixes");
        for (const auto& file : core::listFolder (factoryMixes, true, "*.kel", juce::File::findFiles))
        {
            const auto folder = file.getParentDirectory();
            if (! core::copyFolder (folder, mixLibrary.getChildFile (folder.getFileName())))
                core::logError ("Failed to copy factory mix: " + folder.getFileName());
        }
    }
    projectLibrary.fill (musicLibrary);

    playlistLibrary.clear();
    for (const auto& file : mix::listPlaylistFiles (mix::playlistLibraryFolder()))
        if (auto playlist = mix::Playlist::readFromFile (file, musicLibrary))
            playlistLibrary.addPlaylist (std::move (playlist));

    if (! factorySongs.empty())
    {
        auto& bundled = playlistLibrary.addPlaylist (std::make_unique<mix::Playlist> ("Bundled Songs"));
        bundled.saveToFile (true);
        for (const auto& song : factorySongs)
            bundled.add (song, false);
    }

    musicLibrary.purgeRemovedAndUnusedFiles();
    transitionPresetLibrary.fill();
}

void AudioEngine::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    juce::uint32 channels = 0;
    if (auto* device = deviceManager.getCurrentAudioDevice())
        channels = (juce::uint32) device->getActiveOutputChannels().countNumberOfSetBits();

    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) juce::jmax (0, samplesPerBlockExpected), channels };
    mixPlayer.prepare (spec);
    mixPlayer.masterLimiter.setSettings (mix::MasterLimiter::playbackSettings);
    songPlayer.prepare (spec);
}

void AudioEngine::releaseResources()
{
    mixPlayer.getSequencePlayer().reset();
    songPlayer.releaseResources();
}

void AudioEngine::prepareExporter (mix::Mix& mix)
{
    if (exportThread != nullptr)
        return;

    exportThread = std::make_unique<mix::ExportThread>();
    exportThread->startThread();
    mix.exporter = std::make_unique<mix::AudioExporter> (mix, *exportThread);
}

void AudioEngine::clearExporter (mix::Mix& mix)
{
    if (mix.exporter == nullptr)
        return;

    mix.exporter.reset();
    if (exportThread != nullptr)
        exportThread->stopThread (5000);
    exportThread.reset();
}

void AudioEngine::endExportOf (mix::Mix& mix)
{
    if (mix.exporter == nullptr)
        return;

    // Only the prepared mix has an exporter, so the thread is this mix's. A dying export
    // thread stops its clients' exports as an abort does; the exporter itself would close
    // the writer and keep the partial file.
    exportThread.reset();
    mix.exporter.reset();
}

void AudioEngine::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    if (testCrashRequested.exchange (false))
        std::raise (SIGSEGV);   // ends the process as a crash of the audio thread

    if (info.buffer == nullptr || info.numSamples <= 0)
        return;

    info.buffer->setNotClear();
    juce::dsp::AudioBlock<float> block (info.buffer->getArrayOfWritePointers(),
                                        (size_t) info.buffer->getNumChannels(),
                                        (size_t) info.startSample, (size_t) info.numSamples);
    // The mix player renders every block, playing or not; a playing song replaces its output.
    mixPlayer.process (block);
    songPlayer.renderIfPlaying (block);
}
} // namespace kelvo
