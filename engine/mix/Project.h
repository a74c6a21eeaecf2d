#pragma once

#include "engine/core/Units.h"

#include "engine/core/SafeFileWriter.h"
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <vector>

namespace kelvo::audio
{
class FileCachePool;
}

namespace kelvo::musical
{
class AnnotatedAudioFile;
class AudioFileLibrary;
} // namespace kelvo::musical

namespace kelvo::mix
{
class Mix;

/** One mix stored on disk: a ".kel" file, normally in a folder of its own under the data
    folder's "mix_library". The project lists its name, duration and songs without building the
    mix, loads the mix on request, saves it 2000 ms after the last change of its tree (and when
    it is unloaded or destroyed with a save pending), renames its file and folder, rewrites song
    references whose files moved, and reads files of versions 1 to 3 through the format
    upgrades. A file of a newer version, or one it cannot read, is never overwritten.

    The file: an XML document whose root "MixProject" has "format_version" (4), "name" and
    "durationSecs", and the mix's "Mix" tree as its only child.

    Threads. Everything runs on the message thread, except unloadMix, which may be called from
    any thread: it takes the message-manager lock for its whole run. The project can be
    referred to weakly (juce::WeakReference). */
class Project : public juce::Timer,
                public juce::ValueTree::Listener
{
public:
    /** A project over an existing file: reads only the envelope ("name", "durationSecs"). A
        file without a "MixProject" root (letter case aside) writes "Failed to parse outer
        element of " and the path, and the project is invalid. */
    Project (const juce::File& mixFile, audio::FileCachePool& fileCachePool);

    /** Writes a pending save (edits of the last 2000 ms, a rename's new name), then deletes the
        loaded mix and purges the pool. A deleted project writes nothing. */
    ~Project() override;

    Project (const Project&) = delete;
    Project& operator= (const Project&) = delete;

    static constexpr int saveDelayMs = 2000;
    static constexpr int renameSaveDelayMs = 500;
    static constexpr const char* fileExtension = ".kel";

    /** The data folder's "mix_library" (not created). */
    static juce::File mixLibraryFolder();

    //==============================================================================
    /** A new project named `name` (as typed) with an empty mix, in a new folder of the mix
        library named by the legal file name of `name`, numbered when taken ("Untitled Mix"
        for a name that makes no file name); the file is named after the folder. */
    static std::unique_ptr<Project> createNew (const juce::String& name, audio::FileCachePool& fileCachePool);

    /** A copy of the project's folder (or, for a project that shares its folder, of its file
        alone) in a new folder, listed against the library and renamed to the first free
        numbered name of the source ("Mix" gives "Mix (2)"). Null, with "Failed to duplicate
        project to: " and the target path, when the copy fails; nothing of the copy is left. */
    static std::unique_ptr<Project> duplicate (const Project& source, const musical::AudioFileLibrary& library);

    //==============================================================================
    /** The loaded mix; otherwise reads the file (upgrading it in memory) and builds the mix on
        it, cancelling a pending re-save. Null, with the project marked invalid, when the file
        cannot be read or is of a newer version. The project owns the mix. */
    Mix* loadMix (const musical::AudioFileLibrary& library);

    /** Writes a pending save, remembers the mix's duration and songs, then deletes the mix and
        purges the pool. Without a loaded mix it does nothing. Any thread (takes the
        message-manager lock). */
    void unloadMix();

    /** Installs another mix in place of the loaded one (or of none) and returns the one it
        replaced; the project follows the new mix's changes from now on, and saves the new mix
        as after an edit. Used by the mix generator. */
    std::unique_ptr<Mix> exchangeLoadedMix (std::unique_ptr<Mix> newMix);

    //==============================================================================
    /** With a loaded mix, writes a copy of its tree; without one, rewrites the file (upgraded)
        when a rename asked for it and the file can be read; otherwise does nothing. */
    void saveToFile();

    /** Writes the envelope around `mixState` into a hidden temporary file beside the project
        file and moves it over the file only when every byte was written. On failure the old
        file stays as it was, the temporary file is removed, and one error line is written.
        Returns success. */
    bool saveValueTreeToMixFile (const juce::ValueTree& mixState, units::Seconds duration);

    /** The file's "Mix" tree, brought up to the current version in memory; an invalid tree
        when the file cannot be read (with an error line) or is of a newer version (silently). */
    juce::ValueTree readValueTreeFromMixFile() const;

    /** Lists the songs of the file's clips without building the mix: the library's song for
        each clip's source, else a light song made from the clip's record. A source whose file
        is missing but that the library found elsewhere is pointed there, and the file is
        rewritten (never a file of a newer version). A file that cannot be read writes an
        error line and marks the project invalid. */
    void loadLightAudioFilesFromFile (const musical::AudioFileLibrary& library);

    /** Takes the new display name, moves the file to its legal file name (numbered when taken)
        and the project's own folder after it, and rewrites the file 500 ms later; a file that
        cannot be moved is left as it is, path and content. A name that
        makes no file name ("???", "..", "~") changes the display name only; a folder that is
        not the project's own (the mix library itself, or one holding other projects) stays. */
    void renameTo (const juce::String& newName);

    /** Points the clips whose song files moved to the songs' new places (see
        loadLightAudioFilesFromFile) and saves when anything changed. */
    void relocateFiles (const musical::AudioFileLibrary& library);

    /** Taken out of the project library: drops a pending save; the project never writes again. */
    void markDeleted();

    //==============================================================================
    const juce::String& getName() const noexcept { return name; }
    const juce::File& getMixFile() const noexcept { return mixFile; }
    /** The loaded mix's total duration, else the one last known. */
    units::Seconds getDurationSecs() const;
    /** One song per clip: the loaded mix's clips' songs, else the listed songs. */
    size_t getNumSongs() const;
    std::shared_ptr<musical::AnnotatedAudioFile> getSong (size_t index) const;
    bool isValid() const noexcept { return ! invalid; }
    bool isDeleted() const noexcept { return deleted; }
    Mix* getLoadedMix() const noexcept { return loadedMix.get(); }
    const std::vector<std::shared_ptr<musical::AnnotatedAudioFile>>& getLightAudioFiles() const noexcept
    {
        return lightAudioFiles;
    }

    /** Opens the stream a save writes through; null when it cannot be opened. Tests replace it
        to make saves fail; empty means a file stream. */
    using OutputStreamOpener = core::OutputStreamOpener;
    OutputStreamOpener openOutputStream;

private:
    /** A project of a file about to be written, with the name the user typed. */
    Project (const juce::File& mixFile, audio::FileCachePool& fileCachePool, const juce::String& typedName);

    void timerCallback() override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { changed(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { changed(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { changed(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { changed(); }
    void changed();

    void reportListingError (const juce::String& message);
    void rebuildLightAudioFilesFromMix();
    void deleteLoadedMix();

    audio::FileCachePool& fileCachePool;
    juce::File mixFile;
    juce::String name;
    units::Seconds durationSecs { 0.0 };
    std::unique_ptr<Mix> loadedMix;
    bool needsResave = false;
    bool invalid = false;
    bool deleted = false;
    std::vector<std::shared_ptr<musical::AnnotatedAudioFile>> lightAudioFiles;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Project)
};
} // namespace kelvo::mix
