#include "engine/mix/Project.h"

#include "engine/audio/FileCachePool.h"
#include "engine/core/DataFolders.h"
#include "engine/core/FolderListing.h"
#include "engine/core/Log.h"
#include "engine/core/SafeFileWriter.h"
#include "engine/core/XmlReader.h"
#include "engine/library/AnnotatedAudioFile.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/mix/Clip.h"
#include "engine/mix/Mix.h"
#include "engine/mix/MixIdentifiers.h"
#include "engine/mix/ProjectCompatibility.h"
#include "engine/mix/ProjectFileNames.h"
#include "engine/mix/ProjectUpgrade.h"

namespace kelvo::mix
{
namespace
{
    /** Whether a song's file is missing, so that a relocation may apply to it. */
    bool isMissing (const juce::URL& url)
    {
        if (! url.isLocalFile())
            return true;

        const auto file = url.getLocalFile();
        return file.getFullPathName().isEmpty() || ! file.exists();
    }

    /** Calls `visit (clip, sourceFile, url, relocated)` for every clip of `mix` with an audio
        clip that names a song. A song whose file is missing but that the library found
        elsewhere gets the new place written into its "id" first. Returns whether any "id"
        changed. */
    template <typename Visit>
    bool walkSongs (const juce::ValueTree& mix, const musical::AudioFileLibrary& library, Visit&& visit)
    {
        bool changed = false;

        for (const auto& clip : mix.getChildWithName (ids::mixClips))
        {
            auto source = clip.getChildWithName (ids::audioClip).getChildWithName (ids::sourceFile);

            if (! source.isValid())
                continue;

            auto url = musical::AnnotatedAudioFile::urlFromIdentifier (source.getProperty (ids::id).toString());
            bool relocated = false;

            if (isMissing (url))
            {
                if (const auto newUrl = library.relocatedUrlFor (url.toString (true)); newUrl.isNotEmpty())
                {
                    url = juce::URL (newUrl);
                    source.setProperty (ids::id, musical::AnnotatedAudioFile::identifierFromURL (url), nullptr);
                    relocated = changed = true;
                }
            }

            visit (clip, source, url, relocated);
        }

        return changed;
    }
} // namespace

//==============================================================================
Project::Project (const juce::File& file, audio::FileCachePool& pool) : fileCachePool (pool), mixFile (file)
{
    const auto outer = core::XmlReader::parseOuterElement (mixFile);

    if (outer == nullptr || ! outer->getTagName().equalsIgnoreCase (ids::mixProject.toString()))
    {
        core::logError ("Failed to parse outer element of " + mixFile.getFullPathName());
        invalid = true;
        return;
    }

    name = outer->getStringAttribute (ids::name);
    // Only listed, never rendered: a value no mix can last ("inf", a negative one) reads as 0.
    const auto duration = outer->getDoubleAttribute (ids::durationSecs);
    const auto longest = units::furthestUsableBeat * 60.0 / units::lowestUsableBpm;
    durationSecs = units::Seconds { duration >= 0.0 && duration <= longest ? duration : 0.0 };
}

Project::Project (const juce::File& file, audio::FileCachePool& pool, const juce::String& typedName)
    : fileCachePool (pool), mixFile (file), name (typedName)
{
}

Project::~Project()
{
    // Quitting destroys the projects: the edits of the last moments must reach the file.
    if (isTimerRunning() || needsResave)
    {
        stopTimer();
        saveToFile();
    }

    if (loadedMix != nullptr)
        deleteLoadedMix();
}

juce::File Project::mixLibraryFolder()
{
    return userAssetsRootDirectory().getChildFile ("mix_library");
}

//==============================================================================
std::unique_ptr<Project> Project::createNew (const juce::String& typedName, audio::FileCachePool& pool)
{
    const auto library = mixLibraryFolder();
    library.createDirectory();

    auto base = safeFileNameFor (typedName);

    if (base.isEmpty())
        base = "Untitled Mix";

    const auto folder = nonexistentNumberedSibling (library.getChildFile (base));
    const auto file = folder.getChildFile (folder.getFileName()).withFileExtension (fileExtension);

    std::unique_ptr<Project> project (new Project (file, pool, typedName));
    folder.createDirectory();
    project->saveValueTreeToMixFile (juce::ValueTree (ids::mix), units::Seconds { 0.0 });
    return project;
}

std::unique_ptr<Project> Project::duplicate (const Project& source, const musical::AudioFileLibrary& library)
{
    const auto mixLibrary = mixLibraryFolder();
    mixLibrary.createDirectory();

    // The copy must hold what the user sees, also the edits of the last moments.
    if (source.isTimerRunning())
    {
        auto& writable = const_cast<Project&> (source);
        writable.stopTimer();
        writable.saveToFile();
    }

    // A folder shared with other projects (or the mix library itself) is not the project's
    // to copy: only its file goes into the new folder then.
    const auto sourceFolder = source.mixFile.getParentDirectory();
    const auto copyFolder = isOwnProjectFolder (sourceFolder, source.mixFile, mixLibrary);
    const auto uniqueName = juce::Uuid().toString();
    const auto target = copyFolder ? sourceFolder.getSiblingFile (uniqueName) : mixLibrary.getChildFile (uniqueName);
    const auto copiedFile = target.getChildFile (source.mixFile.getFileName());

    const auto copied = copyFolder ? core::copyFolder (sourceFolder, target)
                                   : target.createDirectory() && source.mixFile.copyFileTo (copiedFile);

    if (! copied)
    {
        core::logError ("Failed to duplicate project to: " + target.getFullPathName());
        core::deleteFolder (target);
        return nullptr;
    }

    // What an interrupted save of the source left is no part of the copy.
    core::removeStaleTemporaries (target, "*", true);

    auto project = std::make_unique<Project> (copiedFile, source.fileCachePool);
    project->loadLightAudioFilesFromFile (library);

    const auto namedAfter = copyFolder ? sourceFolder : mixLibrary.getChildFile (source.mixFile.getFileNameWithoutExtension());
    project->renameTo (nonexistentNumberedSibling (namedAfter).getFileName());
    return project;
}

//==============================================================================
Mix* Project::loadMix (const musical::AudioFileLibrary& library)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (loadedMix != nullptr)
        return loadedMix.get();

    stopTimer();
    lightAudioFiles.clear();

    const auto tree = readValueTreeFromMixFile();

    if (! tree.isValid())
    {
        invalid = true;
        return nullptr;
    }

    loadedMix = std::make_unique<Mix> (library, fileCachePool, tree);
    loadedMix->state.addListener (this);
    return loadedMix.get();
}

void Project::unloadMix()
{
    // Also waits until no timer save or edit runs on the message thread; a no-op there.
    const juce::MessageManagerLock messageManagerLock;

    if (loadedMix == nullptr)
        return;

    durationSecs = loadedMix->totalDurationInSecs();

    if (isTimerRunning() || needsResave)
    {
        stopTimer();
        saveToFile();
    }

    rebuildLightAudioFilesFromMix();
    deleteLoadedMix();
}

std::unique_ptr<Mix> Project::exchangeLoadedMix (std::unique_ptr<Mix> newMix)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (loadedMix != nullptr)
        loadedMix->state.removeListener (this);

    auto replaced = std::move (loadedMix);
    loadedMix = std::move (newMix);

    if (loadedMix != nullptr)
    {
        lightAudioFiles.clear();
        loadedMix->state.addListener (this);
        // The file still holds the replaced mix (or none): the installed one is a change that
        // no edit of its tree announced, and an unload must not drop it.
        changed();
    }
    else if (replaced != nullptr)
    {
        durationSecs = replaced->totalDurationInSecs();

        for (const auto& clip : replaced->clipSequence.getClips())
            lightAudioFiles.push_back (clip->getSource());
    }

    return replaced;
}

void Project::rebuildLightAudioFilesFromMix()
{
    lightAudioFiles.clear();

    for (const auto& clip : loadedMix->clipSequence.getClips())
        lightAudioFiles.push_back (clip->getSource());
}

void Project::deleteLoadedMix()
{
    loadedMix->state.removeListener (this);
    loadedMix.reset();
    fileCachePool.purgeUnused();
}

//==============================================================================
void Project::saveToFile()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (deleted)
        return;

    if (loadedMix != nullptr)
    {
        // The loaded mix's save writes the current name as well.
        needsResave = ! saveValueTreeToMixFile (loadedMix->state.createCopy(), loadedMix->totalDurationInSecs())
                      && needsResave;
        return;
    }

    if (! needsResave)
        return;

    // A file that cannot be read (damaged, or of a newer version) is kept as it is rather than
    // replaced by an envelope without its mix.
    const auto tree = readValueTreeFromMixFile();
    needsResave = tree.isValid() && ! saveValueTreeToMixFile (tree, durationSecs);
}

bool Project::saveValueTreeToMixFile (const juce::ValueTree& mixState, units::Seconds duration)
{
    juce::ValueTree root (ids::mixProject);
    ProjectCompatibility::stampFormatVersion (root, ProjectCompatibility::currentVersion);
    root.setProperty (ids::name, name, nullptr);
    root.setProperty (ids::durationSecs, duration.count(), nullptr);
    root.appendChild (mixState.getParent().isValid() ? mixState.createCopy() : mixState, nullptr);

    const auto xml = root.createXml();
    const auto path = mixFile.getFullPathName();

    if (xml == nullptr)
    {
        core::logError ("Could not write mix file: " + path);
        return false;
    }

    const auto result = core::writeFileSafely (
        mixFile, [&xml] (juce::OutputStream& out) { xml->writeTo (out); }, openOutputStream);

    if (result == core::SafeWriteResult::couldNotWrite)
    {
        core::logError ("Could not write mix file: " + path);
        return false;
    }
    if (result == core::SafeWriteResult::couldNotReplace)
    {
        core::logError ("Could not overwrite mix file: " + path);
        return false;
    }

    return true;
}

juce::ValueTree Project::readValueTreeFromMixFile() const
{
    const auto xml = core::XmlReader::parse (mixFile);

    if (xml == nullptr)
    {
        core::logError ("Failed to parse outer element of " + mixFile.getFullPathName());
        return {};
    }

    auto root = juce::ValueTree::fromXml (*xml);

    if (! root.isValid() || ! root.hasType (ids::mixProject))
    {
        core::logError ("Failed to parse ValueTree from XML " + xml->toString());
        return {};
    }

    if (! upgrade::toCurrentVersion (root))
        return {};

    return root.getChildWithName (ids::mix);
}

//==============================================================================
void Project::reportListingError (const juce::String& message)
{
    core::logError (message + ": " + mixFile.getFullPathName());
    invalid = true;
}

void Project::loadLightAudioFilesFromFile (const musical::AudioFileLibrary& library)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    const auto xml = core::XmlReader::parse (mixFile);
    lightAudioFiles.clear();

    if (xml == nullptr)
        return reportListingError ("Failed to parse outer xml element");

    auto root = juce::ValueTree::fromXml (*xml);

    if (! root.isValid() || ! root.hasType (ids::mixProject))
        return reportListingError ("Failed to parse ValueTree from xmlElement.\n" + xml->toString() + "\n");

    // Songs are listed from the tree as the current version lays it out; a file of a newer
    // version is listed as it stands and never written back.
    const auto writable = upgrade::toCurrentVersion (root);
    const auto mix = root.getChildWithName (ids::mix);

    if (! mix.isValid())
        return reportListingError ("No mix::Mix::ID found");

    const auto changed = walkSongs (mix, library, [this, &library] (const juce::ValueTree&, const juce::ValueTree& source,
                                                                  const juce::URL& url, bool) {
        bool foundInRemoved = false;

        if (auto song = library.findAudioFileByUrl (url, foundInRemoved))
            lightAudioFiles.push_back (std::move (song));
        else
            lightAudioFiles.push_back (musical::AnnotatedAudioFile::fromLightValueTree (source));
    });

    if (changed && writable)
        saveValueTreeToMixFile (mix.createCopy(), durationSecs);
}

void Project::relocateFiles (const musical::AudioFileLibrary& library)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    struct LoadedClipRelocation
    {
        juce::ValueTree clipState;
        std::shared_ptr<musical::AnnotatedAudioFile> song;
    };

    const auto tree = loadedMix != nullptr ? loadedMix->state : readValueTreeFromMixFile();

    if (! tree.isValid())
        return;

    std::vector<LoadedClipRelocation> relocations;

    const auto changed = walkSongs (tree, library, [this, &library, &relocations] (const juce::ValueTree& clip,
                                                                                  const juce::ValueTree&,
                                                                                  const juce::URL& url, bool relocated) {
        bool foundInRemoved = false;

        if (relocated && loadedMix != nullptr)
            if (auto song = library.findAudioFileByUrl (url, foundInRemoved))
                relocations.push_back ({ clip, std::move (song) });
    });

    if (! changed)
        return;

    if (loadedMix != nullptr)
    {
        for (const auto& relocation : relocations)
        {
            for (const auto& clip : loadedMix->clipSequence.getClips())
            {
                if (clip->getState() == relocation.clipState)
                {
                    clip->replaceSourceFile (relocation.song);
                    break;
                }
            }
        }

        fileCachePool.purgeUnused();
    }

    saveValueTreeToMixFile (tree.createCopy(), loadedMix != nullptr ? loadedMix->totalDurationInSecs() : durationSecs);
}

//==============================================================================
void Project::renameTo (const juce::String& newName)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    name = newName;

    // A name that makes no file name only renames the project as the user sees it.
    if (const auto base = safeFileNameFor (newName); base.isNotEmpty())
    {
        const auto target = nonexistentNumberedSibling (mixFile.getSiblingFile (base).withFileExtension (fileExtension));

        if (mixFile.moveFileTo (target))
        {
            mixFile = target;
            const auto folder = mixFile.getParentDirectory();

            // Only the project's own folder follows its file; moving the mix library, or a folder
            // other projects live in, would take them along.
            if (isOwnProjectFolder (folder, mixFile, mixLibraryFolder()))
            {
                const auto newFolder = nonexistentNumberedSibling (folder.getSiblingFile (target.getFileNameWithoutExtension()));

                if (folder.moveFileTo (newFolder))
                    mixFile = newFolder.getChildFile (target.getFileName());
                else
                    core::logError ("Failed to rename mix dir to: " + newFolder.getFullPathName());
            }
        }
        else
        {
            // The file keeps its path and its content; only the name in memory changed.
            core::logError ("Failed to rename mix file to: " + target.getFullPathName());
            return;
        }
    }

    // Whatever happened to the paths, the file must learn the new name.
    needsResave = true;
    startTimer (renameSaveDelayMs);
}

void Project::markDeleted()
{
    stopTimer();
    deleted = true;
    needsResave = false;
}

//==============================================================================
void Project::timerCallback()
{
    stopTimer();
    saveToFile();
}

void Project::changed()
{
    if (! deleted)
        startTimer (saveDelayMs);
}

//==============================================================================
units::Seconds Project::getDurationSecs() const
{
    return loadedMix != nullptr ? loadedMix->totalDurationInSecs() : durationSecs;
}

size_t Project::getNumSongs() const
{
    return loadedMix != nullptr ? loadedMix->clipSequence.size() : lightAudioFiles.size();
}

std::shared_ptr<musical::AnnotatedAudioFile> Project::getSong (size_t index) const
{
    if (loadedMix != nullptr)
        return index < loadedMix->clipSequence.size() ? loadedMix->clipSequence.getClip (index).getSource() : nullptr;

    return index < lightAudioFiles.size() ? lightAudioFiles[index] : nullptr;
}
} // namespace kelvo::mix
