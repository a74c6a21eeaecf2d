/*
 * Reads a song's properties and changes its sample flag, stems, file location and artwork use.
 * Handles are turned back into song pointers, and a null one gets a neutral answer such as false,
 * 0 or an empty record. Readers need only the song, while work that involves the library, its
 * analysis pool or the audio formats also needs a current engine. The two relocation functions
 * check the new files before they change any song's location, so a refusal leaves the old location
 * in force.
 */
#include "engine/capi/EngineLifecycle.h"
#include "engine/capi/EngineText.h"
#include "engine/capi/SongInfoRecord.h"
#include "engine/capi/kelvo_song_info.h"

#include "engine/audio/AudioFileDetails.h"
#include "engine/audio/BookmarkStore.h"
#include "engine/core/Log.h"
#include "engine/library/AnalysisStage.h"

#include <cmath>
#include <limits>

using kelvo::capi::currentEngine;
using kelvo::capi::songOf;
using kelvo::musical::AnnotatedAudioFile;

namespace
{
bool lengthsMatch (double candidateSecs, double referenceSecs)
{
    // With 180.0 as reference, 180.005 matches and 180.02 does not.
    if (std::isfinite (candidateSecs) && std::isfinite (referenceSecs))
        return std::abs (candidateSecs - referenceSecs) <= 0.01;
    // Reached when at least one length is not finite. Infinity minus infinity is NaN and would
    // fail the tolerance test, so equality is used: two equal infinities match, and NaN matches
    // nothing.
    return candidateSecs == referenceSecs;
}

bool isExistingRegularFile (const juce::File& file)
{
    // exists() is also true for a folder, so folders are ruled out separately.
    return file.exists() && ! file.isDirectory();
}
} // namespace

SongInfo songInfo_fromSongHandle (SongHandle handle)
{
    return kelvo::capi::songInfoRecordOf (songOf (handle));
}

const char* songInfo_path (SongHandle handle)
{
    const auto* song = songOf (handle);
    // The text is handed out through ownedTextCopy because a bare pointer into a string obtained
    // within this expression could dangle.
    return song == nullptr ? nullptr : kelvo::capi::ownedTextCopy (song->getLocalFile().getFullPathName());
}

const char* songInfo_fileName (SongHandle handle)
{
    const auto* song = songOf (handle);
    return song == nullptr ? nullptr : kelvo::capi::ownedTextCopy (song->getLocalFile().getFileName());
}

bool songInfo_existsOnDisk (SongHandle handle)
{
    const auto* song = songOf (handle);
    return song != nullptr && song->existsOnDisk();
}

const char* songInfo_key (SongHandle handle)
{
    auto* song = songOf (handle);
    if (song == nullptr)
        return "";
    // The kept text never changes once made, and the returned copy shares its buffer.
    return song->keyDisplayText().toRawUTF8();
}

double songInfo_bpm (SongHandle handle)
{
    const auto* song = songOf (handle);
    if (song == nullptr)
        return 0.0;
    const auto grid = song->beatMap();
    // Without a grid the last known tempo stands in, or 0.0 if there is none. Once a grid exists,
    // that remembered value is ignored.
    if (! grid)
        return song->lastBpm() ? song->lastBpm()->beatsPerMinute() : 0.0;
    return grid->tempoIfConstant().beatsPerMinute();
}

uint8_t songInfo_annotationStatus (SongHandle handle)
{
    const auto* song = songOf (handle);
    // The enum's number itself goes to the caller, so renumbering its values changes what callers
    // read.
    return song == nullptr ? uint8_t { 0 } : static_cast<uint8_t> (song->annotationStatus());
}

bool songInfo_analysisFailed (SongHandle handle)
{
    const auto* song = songOf (handle);
    return song != nullptr && song->analysisFailed();
}

bool songInfo_isSample (SongHandle handle)
{
    const auto* song = songOf (handle);
    return song != nullptr && song->isSample();
}

void songInfo_setIsSampleState (SongHandle handle, bool value)
{
    auto* song = songOf (handle);
    if (song == nullptr)
        return;
    // The flag changes even without an engine; only the save is skipped then.
    song->setIsSample (value);
    if (auto* engine = currentEngine())
        engine->musicLibrary.saveToDisk();
}

bool songInfo_isStem (SongHandle handle)
{
    const auto* song = songOf (handle);
    return song != nullptr && song->isStem();
}

uint8_t songInfo_stemType (SongHandle handle)
{
    const auto* song = songOf (handle);
    if (song == nullptr)
        return 0;
    const auto type = song->stemType();
    // 0 is returned both for a null song and for a song without a stem type.
    return type ? static_cast<uint8_t> (*type) : uint8_t { 0 };
}

SongInfo songInfo_stem (SongHandle handle, uint8_t stemType)
{
    const auto* song = songOf (handle);
    if (song == nullptr)
        return kelvo::capi::noSongInfo();
    // Null entries and stems without a type are passed over, and the first stem of the wanted type
    // wins. If none matches, the caller gets the empty record.
    for (const auto& stem : song->stems())
        if (stem != nullptr && stem->stemType() && static_cast<int> (*stem->stemType()) == stemType)
            return kelvo::capi::songInfoRecordOf (stem);
    return kelvo::capi::noSongInfo();
}

void songInfo_analyseStems (SongHandle handle)
{
    auto* engine = currentEngine();
    const auto* song = songOf (handle);
    if (engine == nullptr || song == nullptr)
        return;

    // A song outside both lists is not the library's to analyse: nothing is queued or told.
    auto shared = engine->musicLibrary.findShared (song);
    if (shared == nullptr)
        return;

    // The pool receives its own shared pointer to the song. Listeners are told afterwards, when
    // the work is already queued.
    engine->musicLibrary.getAnalysisPool().add (std::move (shared), kelvo::musical::plans::stemSeparation());
    engine->musicLibrary.notifyChange();
}

bool songInfo_isAnalysingStems (SongHandle handle)
{
    const auto* song = songOf (handle);
    return song != nullptr && song->isAnalysingStems();
}

float songInfo_stemsAnalysisProgress (SongHandle handle)
{
    const auto* song = songOf (handle);
    return song == nullptr ? 0.0f : song->annotationProgress();
}

bool songInfo_hasAnalysedStems (SongHandle handle)
{
    const auto* song = songOf (handle);
    return song != nullptr && song->hasAnalysedStems();
}

bool songInfo_areStemsAvailable (SongHandle handle)
{
    const auto* song = songOf (handle);
    return song != nullptr && song->stemsAvailable();
}

bool songInfo_hasMissingStems (SongHandle handle)
{
    const auto* song = songOf (handle);
    return song != nullptr && song->hasMissingStems();
}

void songInfo_clearStemsAvailable (SongHandle handle)
{
    // Only the folder name is forgotten; the song's stem list is not touched here.
    if (auto* song = songOf (handle))
        song->setStemsDirName (std::nullopt);
}

bool songInfo_relocateStemsFolder (SongHandle handle, const char* folderPath)
{
    auto* engine = currentEngine();
    auto* song = songOf (handle);
    const auto folder = kelvo::capi::fileFromAbsolutePath (folderPath);
    if (engine == nullptr || song == nullptr || folder == juce::File() || ! folder.isDirectory())
        return false;

    const auto stems = song->stems();
    // Relocation works on a full set of four stems; any other number is refused before the folder
    // is searched.
    if (stems.size() != 4)
        return false;

    // The first pass only collects files. If three stems are found and the fourth is not, the
    // function returns with none of them moved.
    std::vector<juce::File> newFiles;
    for (const auto& stem : stems)
    {
        if (stem == nullptr)
            return false;
        // Stems are matched by file name, so files renamed in the new folder are not found.
        const auto candidate = folder.getChildFile (stem->getLocalFile().getFileName());
        if (! isExistingRegularFile (candidate))
            return false;
        newFiles.push_back (candidate);
    }

    auto& library = engine->musicLibrary;
    {
        // Held across all the updates, so code that takes the same lock cannot see some stems
        // moved and others not.
        const juce::ScopedLock lock (library.lock);
        // newFiles has one entry per stem in the same order, so a single index serves both.
        for (size_t i = 0; i < stems.size(); ++i)
        {
            library.setSongURL (*stems[i], juce::URL (newFiles[i]));
            stems[i]->refreshExistsOnDisk();
        }
        // Stores just the folder's own name, not its full path.
        song->setStemsDirName (folder.getFileName());
    }
    library.saveLater();
    return true;
}

bool songInfo_relocateFile (SongHandle handle, const char* newFilePath)
{
    auto* engine = currentEngine();
    auto* song = songOf (handle);
    const auto newFile = kelvo::capi::fileFromAbsolutePath (newFilePath);
    if (engine == nullptr || song == nullptr || newFile == juce::File())
        return false;

    const juce::URL newUrl (newFile);
    const auto oldUrl = song->getURL();
    auto& bookmarks = kelvo::audio::BookmarkStore::current();
    const auto newPath = newFile.getFullPathName();

    // Remembered so that a later refusal removes only a bookmark this call created, not one that
    // was there before.
    const bool bookmarkExisted = bookmarks.dataFor (newPath).has_value();
    if (! bookmarkExisted && ! kelvo::audio::File::createAndStoreBookmark (newFile))
        return false;

    // Read through the new location before the song is changed, so the length can still lead to a
    // refusal.
    const auto details = kelvo::audio::readDetails (kelvo::audio::File (newUrl), engine->formatManager);
    const auto grid = song->beatMap();
    const double referenceSecs = grid ? grid->getTotalDurationSecs().count() : 0.0;

    // The file must be readable and as long as the song's grid within the tolerance of
    // lengthsMatch; otherwise the beats would not fit the audio.
    if (! details || ! lengthsMatch (details->lengthInSeconds, referenceSecs))
    {
        if (! bookmarkExisted)
            bookmarks.remove (newPath);
        return false;
    }

    // The URL changes first, because the disk check and the tags that follow must concern the new
    // file. The old artwork is retired for the same reason.
    engine->musicLibrary.setSongURL (*song, newUrl);
    song->refreshExistsOnDisk();
    song->parseTags();
    song->retireArtwork();

    const auto oldPath = oldUrl.getLocalFile().getFullPathName();
    // When the song is relocated to the file it already uses, both paths are the same and removing
    // the old bookmark would remove the one still needed.
    if (oldUrl != newUrl && bookmarks.dataFor (oldPath).has_value())
        bookmarks.remove (oldPath);

    engine->musicLibrary.recordRelocation (oldUrl.toString (true), newUrl.toString (true));
    return true;
}

ArtworkData songInfo_loadArtwork (SongHandle handle)
{
    auto* song = songOf (handle);
    if (song == nullptr)
        return ArtworkData { nullptr, 0 };
    // The caller gets a pointer to bytes the song holds, not a copy, and pairs this call with
    // songInfo_unloadArtwork when it no longer needs them.
    const auto& bytes = song->acquireArtwork();
    if (bytes.getSize() == 0)
        return ArtworkData { nullptr, 0 };
    // The record's size has 32 bits, so larger data is capped, not wrapped: 5000000000 bytes are
    // reported as 4294967295.
    const auto size = std::min<size_t> (bytes.getSize(), std::numeric_limits<uint32_t>::max());
    return ArtworkData { static_cast<const uint8_t*> (bytes.getData()), static_cast<uint32_t> (size) };
}

void songInfo_unloadArtwork (SongHandle handle)
{
    // Gives back what songInfo_loadArtwork acquired; the pointer from that call should not be used
    // afterwards.
    if (auto* song = songOf (handle))
        song->releaseArtwork();
}
