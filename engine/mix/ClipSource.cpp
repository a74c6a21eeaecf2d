// The side of the mix clip that ties it to its song: finding the song, building the audio clip
// and the stem caches, writing the song's identity and the grid into the clip's state, and
// rebuilding all of them when the song, its analysis or the clip's "AudioClip" node changes.
#include "engine/audio/FileCachePool.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/library/BeatMap.h"
#include "engine/mix/Clip.h"

#include "engine/core/Log.h"
#include "engine/mix/Mix.h"
#include "engine/mix/MixIdentifiers.h"

#include <algorithm>

namespace kelvo::mix
{
namespace
{
    using FlagScope = juce::ScopedValueSetter<bool>;

    /** A one-region grid from a "LocalBeatMap" node. A missing tempo reads 120 BPM; so does a
        stored tempo that cannot drive a grid (0, negative, not a number), which would make
        every conversion divide by it. */
    std::unique_ptr<audio::BeatMapInterface> localBeatMapFrom (const juce::ValueTree& node)
    {
        auto tempo = units::Tempo { static_cast<double> (node.getProperty (ids::tempo, 120.0)) };

        if (! musical::BeatMap::isUsableTempo (tempo))
            tempo = units::Tempo { 120.0 };

        return std::make_unique<musical::BeatMap> (
            tempo, units::Seconds { static_cast<double> (node.getProperty (ids::originSecs, 0.0)) },
            units::Seconds { static_cast<double> (node.getProperty (ids::totalDurationSecs, 0.0)) });
    }

    /** The "LocalBeatMap" node of a grid; every grid this clip builds is a song beat map. */
    juce::ValueTree localBeatMapNode (const audio::BeatMapInterface& grid)
    {
        if (const auto* beatMap = dynamic_cast<const musical::BeatMap*> (&grid))
            return beatMap->toValueTree (ids::localBeatMap);

        return {};
    }

    int stemOrderOf (const musical::AnnotatedAudioFile& stem)
    {
        const auto type = stem.stemType();
        const auto& order = musical::allStemTypes();

        if (type.has_value())
            for (size_t i = 0; i < order.size(); ++i)
                if (order[i] == *type)
                    return static_cast<int> (i);

        return static_cast<int> (order.size());
    }
} // namespace

//==============================================================================
std::shared_ptr<musical::AnnotatedAudioFile> Clip::buildSourceFromState (const juce::ValueTree& sourceFileNode) const
{
    if (! sourceFileNode.isValid())
        return {};

    std::shared_ptr<musical::AnnotatedAudioFile> light = musical::AnnotatedAudioFile::fromLightValueTree (sourceFileNode);
    auto foundInRemoved = false;

    if (auto known = mix.library.findAudioFileByUrl (light->getURL(), foundInRemoved))
        return known;

    return light;
}

std::unique_ptr<audio::Clip> Clip::buildAudioClipFromState (const juce::ValueTree& audioClipNode,
                                                            const std::shared_ptr<musical::AnnotatedAudioFile>& song) const
{
    // A light record (a song the library does not know) has no file to play.
    std::shared_ptr<audio::FileCache> fileCache;

    if (song != nullptr && song->existsOnDisk() && ! song->isLight())
        fileCache = mix.fileCachePool.addFile (*song); // a file its reader refuses has its line there
    else if (song != nullptr && song->existsOnDisk() && song->analysisFailed())
        // A song whose file no reader took was never analysed, so it stays light: the clip
        // cannot play, and the user should learn why.
        core::logError ("Cannot play a clip of " + song->getLocalFile().getFullPathName() + ": its file could not be read");

    std::unique_ptr<audio::BeatMapInterface> grid;

    if (const auto localNode = audioClipNode.getChildWithName (ids::localBeatMap); localNode.isValid())
        grid = localBeatMapFrom (localNode);
    else if (source != nullptr)
        if (const auto songGrid = source->beatMap())
            grid = std::make_unique<musical::BeatMap> (*songGrid);

    auto built = std::make_unique<audio::Clip> (audioClipNode, std::move (fileCache), std::move (grid), undoContext);
    built->setPitchOffset (pitchOffset.get());
    // The layers are assigned to the audio clip on the loader thread under this lock.
    built->setPlayerLock (&playbackLock);
    return built;
}

std::vector<std::shared_ptr<musical::AnnotatedAudioFile>>
    Clip::sortedStems (std::vector<std::shared_ptr<musical::AnnotatedAudioFile>> stems)
{
    std::sort (stems.begin(), stems.end(), [] (const auto& a, const auto& b) {
        const auto orderA = a != nullptr ? stemOrderOf (*a) : 4;
        const auto orderB = b != nullptr ? stemOrderOf (*b) : 4;
        return orderA < orderB;
    });

    return stems;
}

std::vector<std::shared_ptr<audio::FileCache>> Clip::buildStemCachesFromSource (const musical::AnnotatedAudioFile& song) const
{
    if (! song.stemsDirName().has_value())
        return {};

    const auto stems = song.stems();

    if (stems.size() != 4)
        return {};

    for (const auto& stem : stems)
        if (stem == nullptr || ! stem->existsOnDisk())
            return {};

    std::vector<std::shared_ptr<audio::FileCache>> caches;

    for (const auto& stem : sortedStems (stems))
    {
        auto cache = mix.fileCachePool.addFile (*stem);

        if (cache == nullptr)
            return {};

        caches.push_back (std::move (cache));
    }

    return caches;
}

//==============================================================================
void Clip::swapAudioClip (std::unique_ptr<audio::Clip>& newAudioClip)
{
    const std::scoped_lock lock (playbackLock);
    audioClip.swap (newAudioClip);
    playerListeners.call ([this] (PlayerListener& l) { l.mixClipAudioClipChanged (*this); });
}

juce::ValueTree Clip::makeSourceFileNode() const
{
    const auto song = source->snapshot();
    juce::ValueTree node { ids::sourceFile };

    node.setProperty (ids::id, musical::AnnotatedAudioFile::identifierFromURL (source->getURL()), nullptr);
    node.setProperty (ids::light, true, nullptr);
    node.setProperty (ids::artist, song.artist, nullptr);
    node.setProperty (ids::title, song.title, nullptr);

    const auto duration = song.lengthSecs.count() > 0.0 ? song.lengthSecs.count()
                                                        : song.lastDuration.value_or (units::Seconds { 0.0 }).count();

    if (duration > 0.0)
        node.setProperty (ids::lastDuration, duration, nullptr);

    // The grid of a song whose musical analysis is still running is not yet the final one.
    const auto inMusicalAnalysis = song.annotationStage.has_value()
                                   && *song.annotationStage != musical::AnnotationStage::stemSeparation;

    if (song.beatMap.has_value() && ! inMusicalAnalysis)
        node.setProperty (ids::lastBpm, song.beatMap->tempoIfConstant().beatsPerMinute(), nullptr);

    return node;
}

void Clip::initialiseAudioClipValueTreeAndLocalProperties (audio::Clip& clipToInitialise)
{
    auto node = clipToInitialise.getState();

    if (const auto old = node.getChildWithName (ids::sourceFile); old.isValid())
        node.removeChild (old, nullptr);

    if (source != nullptr)
        node.appendChild (makeSourceFileNode(), nullptr);

    if (const auto old = node.getChildWithName (ids::localBeatMap); old.isValid())
        node.removeChild (old, nullptr);

    if (const auto* currentGrid = audioClip != nullptr ? audioClip->getBeatMap() : nullptr)
    {
        if (auto gridNode = localBeatMapNode (*currentGrid); gridNode.isValid())
            node.appendChild (gridNode, nullptr);
    }
    else if (source != nullptr)
    {
        if (const auto songGrid = source->beatMap())
        {
            node.appendChild (songGrid->toValueTree (ids::localBeatMap), nullptr);

            if (audioClip != nullptr)
            {
                // The player may be reading the current clip's grid.
                const std::scoped_lock lock (playbackLock);
                audioClip->setBeatMap (std::make_unique<musical::BeatMap> (*songGrid));
            }
        }
    }
}

//==============================================================================
void Clip::setSource (std::shared_ptr<musical::AnnotatedAudioFile> newSource)
{
    // The player reads the song's loudness for the clip's gain while it renders: the pointer
    // it reads changes only while it cannot be rendering.
    const std::scoped_lock lock (playbackLock);
    source.swap (newSource);
    sourceForRendering.store (source.get());
}

void Clip::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    if (suppressAudioClipRebuild || ! child.isValid() || ! child.hasType (audio::Clip::ID) || parent != state)
        return;

    const auto previous = source;

    if (previous != nullptr)
        previous->removeListener (this);

    auto newSource = buildSourceFromState (child.getChildWithName (ids::sourceFile));
    std::vector<std::shared_ptr<audio::FileCache>> newStems;

    if (newSource != nullptr)
    {
        newStems = buildStemCachesFromSource (*newSource);
        newSource->addListener (this);
    }

    setSource (std::move (newSource));

    {
        const std::scoped_lock lock (playbackLock);
        stemCaches.swap (newStems);
    }

    auto newAudioClip = buildAudioClipFromState (child, source);
    newAudioClip->addListener (this);
    swapAudioClip (newAudioClip);
    newAudioClip.reset();

    if (source != nullptr && source->beatMap().has_value())
        recomputeAudioClipBoundsInBeats();

    // Undo and redo of a song replacement arrive here: the used songs follow the clip.
    mix.addSourceToPlaylist (source, false);

    if (previous != source)
        mix.removeSourceFromPlaylistIfUnused (previous);

    notifyClipChanged();
    mix.notifyClipsAddedOrRemoved();
}

void Clip::rebuildStemCachesAndTellPlayers()
{
    // The new caches open before the old ones are released, so files in use stay open.
    auto newStems = buildStemCachesFromSource (*source);

    const std::scoped_lock lock (playbackLock);
    stemCaches.swap (newStems);
    playerListeners.call ([this] (PlayerListener& l) { l.mixClipStemPlaybackChanged (*this); });
}

void Clip::annotationStageChanged()
{
    if (source == nullptr || source->annotationStage() == musical::AnnotationStage::stemSeparation
        || ! source->stemsDirName().has_value())
        return;

    rebuildStemCachesAndTellPlayers();
}

void Clip::existsOnDiskChanged()
{
    if (source != nullptr && source->annotationStage() != musical::AnnotationStage::stemSeparation
        && source->stemsDirName().has_value())
        rebuildStemCachesAndTellPlayers();

    if (source != nullptr && audioClip != nullptr && audioClip->getFileCache() == nullptr)
        openReappearedFile();

    notifyClipChanged();
}

void Clip::openReappearedFile()
{
    // The audio clip was built while the song's file was missing, so it has no file to play.
    // A new one on the same node takes the file, and the grid, loop and bounds of the old one
    // (the grid may hold edits that are not in the node yet).
    auto reopened = buildAudioClipFromState (audioClip->getState(), source);
    if (reopened->getFileCache() == nullptr)
        return;

    {
        // A grid view may be replacing the grid on another thread.
        const std::scoped_lock lock (playbackLock);
        if (const auto* grid = audioClip->getBeatMap())
            reopened->setBeatMap (grid->clone());
    }
    reopened->setLoop (audioClip->getLoopRange(), audioClip->isLoopEnabled());

    audioClip->removeListener (this);
    reopened->addListener (this);
    swapAudioClip (reopened);
}

//==============================================================================
void Clip::replaceSourceFile (std::shared_ptr<musical::AnnotatedAudioFile> newSong)
{
    // A clip without an audio clip (a node that never had "AudioClip") has no bounds or grid
    // to carry over.
    if (audioClip == nullptr)
        return;

    auto newAudioClip = buildAudioClipFromState (audioClip->getState().createCopy(), newSong);
    audioClip->removeListener (this);
    newAudioClip->addListener (this);

    auto newStems = newSong != nullptr ? buildStemCachesFromSource (*newSong)
                                       : std::vector<std::shared_ptr<audio::FileCache>> {};

    const auto previous = source;

    if (previous != nullptr && previous != newSong)
        previous->removeListener (this);

    setSource (newSong);

    if (newSong != nullptr && newSong != previous)
        newSong->addListener (this);

    {
        const std::scoped_lock lock (playbackLock);
        stemCaches.swap (newStems);
    }

    initialiseAudioClipValueTreeAndLocalProperties (*newAudioClip);

    {
        const FlagScope suppress (suppressAudioClipRebuild, true);
        auto* undoManager = core::effectiveUndoManager (undoContext);

        if (const auto old = state.getChildWithName (audio::Clip::ID); old.isValid())
            state.removeChild (old, undoManager);

        state.appendChild (newAudioClip->getState(), undoManager);
    }

    swapAudioClip (newAudioClip);
    newAudioClip.reset();

    if (newSong != nullptr)
    {
        if (newSong->beatMap().has_value())
            recomputeAudioClipBoundsInBeats();

        mix.addSourceToPlaylist (newSong, true);
    }

    if (previous != nullptr)
        mix.removeSourceFromPlaylistIfUnused (previous);

    notifyClipChanged();
    mix.notifyClipsAddedOrRemoved();
}
} // namespace kelvo::mix
