#include "engine/core/DataFolders.h"
#include "engine/core/FolderListing.h"
#include "engine/core/Log.h"
#include "engine/library/AnnotationAnalysis.h"
#include "engine/library/AnnotationAnalysisPool.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/mir/StemSeparation.h"

#include <algorithm>
#include <exception>

namespace kelvo::musical
{
namespace
{
    using SongList = std::vector<std::shared_ptr<AnnotatedAudioFile>>;

    // Inside the stems root, so that moving a finished folder into place is a rename on one
    // disk. Never given to a song's stems folder.
    const juce::String workAreaName = ".separating";

    juce::File stemsRoot()
    {
        return userAssetsRootDirectory().getChildFile ("stems");
    }

    juce::File modelFile()
    {
        return factoryAssetsRootDirectory().getChildFile ("demucs").getChildFile ("htdemucs.ort");
    }

    /** A stored folder name is used only as one plain path component: the folder it names is
        replaced, so ".." or a path would reach outside the stems root. */
    bool isUsableFolderName (const juce::String& name)
    {
        return name.isNotEmpty() && name != "." && name != ".." && name != workAreaName && ! name.containsAnyOf ("/\\");
    }

    /** The song's own stems folder when it has one; else its file name unless a song of the
        library records that name (two songs "01 Intro.mp3" in different folders would share
        it), else the first free "<name> (2)", "<name> (3)" ... Empty when there is no name. */
    juce::String stemsFolderNameFor (const AnnotatedAudioFile& song, const AudioFileLibrary* library)
    {
        if (const auto own = song.stemsDirName(); own.has_value() && isUsableFolderName (*own))
            return *own;

        const auto fileName = song.getLocalFile().getFileName();
        if (! isUsableFolderName (fileName))
            return {};

        juce::StringArray taken;
        taken.add (workAreaName);
        if (library != nullptr)
        {
            const juce::ScopedLock hold (library->lock);
            for (const auto* list : { &library->userFiles, &library->removedFiles })
                for (const auto& other : *list)
                    if (other != nullptr && other.get() != &song)
                        if (const auto name = other->stemsDirName())
                            taken.add (*name);
        }

        auto candidate = fileName;
        for (int number = 2; taken.contains (candidate); ++number)
            candidate = fileName + " (" + juce::String (number) + ")";
        return candidate;
    }

    /** A fresh folder that the separation writes into, so that the song's stems folder changes
        only once four complete stems exist: `replace` puts it in the folder's place. Whatever
        the work area holds when it is made was left by a run that never ended (one separation
        runs at a time); the area goes again with this object, whichever way the stage ends. */
    class StemWorkFolder
    {
    public:
        explicit StemWorkFolder (const juce::File& root)
            : area (root.getChildFile (workAreaName)), folder (area.getChildFile ("new")), previous (area.getChildFile ("previous"))
        {
            core::deleteFolder (area);
            folder.createDirectory();
        }

        ~StemWorkFolder() { core::deleteFolder (area); }

        StemWorkFolder (const StemWorkFolder&) = delete;
        StemWorkFolder& operator= (const StemWorkFolder&) = delete;

        const juce::File& get() const noexcept { return folder; }

        /** Moves the finished folder to `target`; what was there before is moved aside first and
            put back when the move fails. */
        bool replace (const juce::File& target) const
        {
            if (target.exists() && ! target.moveFileTo (previous))
                return false;
            if (folder.moveFileTo (target))
                return true;
            if (previous.exists())
                previous.moveFileTo (target);
            return false;
        }

    private:
        const juce::File area, folder, previous;
    };

    bool isAt (const AnnotatedAudioFile& song, const juce::File& file)
    {
        return song.getURL().isLocalFile() && song.getLocalFile() == file;
    }

    /** Lists the new stems in the library, each in the place of the entry at its file if there
        is one. Entries left at those files by earlier runs, and the song's previous stems (whose
        folder was just replaced), leave both lists: a duplicate would give the song eight stems
        at the next start, and a removed song at a stem's file would have that file deleted by
        the next purge. */
    void listStems (AudioFileLibrary& library, const SongList& newStems, const SongList& previousStems)
    {
        const auto isNew = [&newStems] (const std::shared_ptr<AnnotatedAudioFile>& entry) {
            return std::find (newStems.begin(), newStems.end(), entry) != newStems.end();
        };
        const auto isSuperseded = [&] (const std::shared_ptr<AnnotatedAudioFile>& entry) {
            if (entry == nullptr || isNew (entry))
                return false;
            if (std::find (previousStems.begin(), previousStems.end(), entry) != previousStems.end())
                return true;
            return std::any_of (newStems.begin(), newStems.end(),
                                [&entry] (const auto& stem) { return isAt (*entry, stem->getLocalFile()); });
        };

        const juce::ScopedLock hold (library.lock);
        auto& userFiles = library.userFiles;
        for (const auto& stem : newStems)
        {
            const auto found = std::find_if (userFiles.begin(), userFiles.end(), [&] (const auto& entry) {
                return isSuperseded (entry) && isAt (*entry, stem->getLocalFile());
            });
            if (found != userFiles.end())
                userFiles.replace (found, stem);
            else
                userFiles.push_back (stem);
        }

        userFiles.eraseIf (isSuperseded);
        library.removedFiles.eraseIf (isSuperseded);
    }
} // namespace

bool AnnotationAnalysis::performStemSeparation (const juce::ThreadPoolJob* job, AnnotationAnalysisPool* pool)
{
    if (loadedAudio == nullptr)
        return false;

    stemOutputs = std::make_unique<StemOutputs>();
    stemOutputs->modelPath = modelFile().getFullPathName();
    struct Release
    {
        std::unique_ptr<StemOutputs>& outputs;
        ~Release() { outputs.reset(); }
    } release { stemOutputs };

    auto* library = pool != nullptr ? &pool->getLibrary() : nullptr;
    const auto folderName = stemsFolderNameFor (*file, library);
    if (folderName.isEmpty())
    {
        core::logError ("Stem separation: no stems folder name for " + file->getURL().toString (false));
        return false;
    }

    const auto root = stemsRoot();
    if (! root.isDirectory())
        root.createDirectory();
    const StemWorkFolder work (root);

    bool succeeded = false;
    const auto separate = [this, &succeeded, job, pool, outputFolder = work.get()] {
        const auto song = file;
        auto progress = [song, pool] (float fraction) {
            if (pool != nullptr)
                pool->showProgress (*song, fraction);
        };
        auto shouldAbort = [job] { return job != nullptr && job->shouldExit(); };

        mir::StemSeparation separation { juce::File (stemOutputs->modelPath) };
        try
        {
            succeeded = separation.runSeparation (*loadedAudio, outputFolder, song->getLocalFile().getFileNameWithoutExtension().toStdString(),
                                                  std::move (progress), std::move (shouldAbort));
        }
        catch (const std::exception& error)
        {
            // A missing or unreadable model, or a failed inference: without this line the job
            // loop's failure line would be the user's only clue.
            core::logError (juce::String ("Stem separation: ") + error.what());
            succeeded = false;
        }

        for (const auto& written : separation.getStemFiles())
            stemOutputs->stems.push_back ({ written.file.getFullPathName(), written.type });
    };
    file->performWithSecurityScopeIfPresent (separate);

    if (! succeeded || stemOutputs->stems.size() != 4)
        return false;

    const auto folder = root.getChildFile (folderName);
    if (! work.replace (folder))
    {
        core::logError ("Stem separation: cannot move the stems into " + folder.getFullPathName());
        return false;
    }

    // The parent's analysis read once, so that all four stems get the same one.
    const auto parent = file->snapshot();
    SongList stems;
    for (const auto& written : stemOutputs->stems)
    {
        auto stem = std::make_shared<AnnotatedAudioFile> (juce::URL (folder.getChildFile (juce::File (written.path).getFileName())));
        stem->parseTags();
        stem->setAnalysedKey (parent.analysedKey);
        stem->setPhrases (parent.phrases);
        stem->setBeatMap (parent.beatMap);
        stem->setLoudness (parent.loudness);
        stem->setIsSample (false);
        stem->setStemType (written.type);
        stems.push_back (std::move (stem));
    }

    const auto previousStems = file->stems();
    file->setStems (stems);
    file->setStemsDirName (folderName);

    if (library != nullptr)
        listStems (*library, stems, previousStems);
    return true;
}
} // namespace kelvo::musical
