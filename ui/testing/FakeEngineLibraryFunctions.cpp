// The engine's music library, playlist, song query and transition preset functions as the fake
// defines them: each logs "name(args)" and returns what the test scripted. Counts, flags and
// handles may be scripted per index or per handle (its address); records likewise.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

namespace
{
using namespace uitest::fakecalls;

// A function pointer does not convert implicitly to const void*, so the cast lets a callback be
// logged through address like a handle.
const void* entryAddress (void (*entry) (void))
{
    return reinterpret_cast<const void*> (entry);
}

using uitest::fakecalls::keyOf;
// Index overload beside the handle version brought in by the using line. The value itself is the
// key, so index 3 uses key 3; a negative index wraps, -1 becoming the largest 64-bit value.
std::uint64_t keyOf (std::int64_t index)
{
    return static_cast<std::uint64_t> (index);
}

// Builds a single log argument from an array: handles 0x101 and 0x102 give "[0x101 0x102]". A
// count of zero or less gives "[]" without reading songs, so a null array is fine then; otherwise
// songs must hold at least count handles.
std::string handleList (const SongHandle* songs, int32_t count)
{
    std::string list = "[";
    for (int32_t i = 0; i < count; ++i)
        list.append (i == 0 ? "" : " ").append (joined (address (songs[i])));
    return list + "]";
}

// Replaces a null pointer before it reaches the string building, which could not read it. In the
// log a null argument and the literal text "null" look the same.
const char* textOrNull (const char* text)
{
    return text != nullptr ? text : "null";
}

// The name must be the one the test scripted the record under; key picks the entry, either a plain
// index or a value worked out from a handle.
SongInfo songRecordFor (const char* name, std::uint64_t key)
{
    return fake().recordResult<SongInfo> (name, key);
}

// The scripted pointer carries no type, so the caller names the handle type. Nothing checks at run
// time that the test scripted an object of that kind.
template <typename Handle>
Handle handleFor (const char* name, std::uint64_t key)
{
    return static_cast<Handle> (fake().pointerResultFor (name, key));
}
} // namespace

// The music library.
SongInfo musicLibrary_songInfo (int64_t index)
{
    fake().record ("musicLibrary_songInfo", joined (index));
    // Each index can have its own record. The call is logged first, so it shows in the log
    // whatever was scripted.
    return songRecordFor ("musicLibrary_songInfo", keyOf (index));
}

SongInfo musicLibrary_findSongInfoByPath (const char* path)
{
    // Passes the raw pointer, before textOrNull replaces a null for the log line.
    fake().keepTextArgument ("musicLibrary_findSongInfoByPath", path);
    fake().record ("musicLibrary_findSongInfoByPath", joined (textOrNull (path)));
    // Looked up without a key, so the path does not choose the record: two different paths get the
    // same scripted result.
    return fake().recordResult<SongInfo> ("musicLibrary_findSongInfoByPath");
}

void musicLibrary_removeUserImportedSong (SongInfo song)
{
    // Only the handle inside the record is logged, so differences in the other fields of song do
    // not show. No scripted count or record is changed here.
    fake().record ("musicLibrary_removeUserImportedSong", joined (address (song.song)));
}

void musicLibrary_reorderSongs (const SongHandle* songs, int32_t count, SongInfo target, bool after)
{
    // The count is logged again after the list, so a test can check the number passed as well as
    // the handles read with it.
    fake().record ("musicLibrary_reorderSongs", joined (handleList (songs, count), count, address (target.song), after));
}

void musicLibrary_sort (int32_t keyCode, uint8_t direction)
{
    // uint8_t is normally a character type, which streams write as a character; the cast makes
    // direction 1 appear as the digit 1.
    fake().record ("musicLibrary_sort", joined (keyCode, static_cast<int> (direction)));
}

void musicLibrary_queueToImportUserAudioFile (const char* path)
{
    fake().keepTextArgument ("musicLibrary_queueToImportUserAudioFile", path);
    fake().record ("musicLibrary_queueToImportUserAudioFile", joined (textOrNull (path)));
}

void musicLibrary_cancelAndRemoveAllFilesQueuedForAnalysis (void)
{
    // The empty braces stand for an empty argument list, as in the other functions that take no
    // parameters.
    fake().record ("musicLibrary_cancelAndRemoveAllFilesQueuedForAnalysis", {});
}

void musicLibrary_abortAnalysisOf (SongInfo song)
{
    fake().record ("musicLibrary_abortAnalysisOf", joined (address (song.song)));
}

void musicLibrary_moveFileToFrontOfAnalysisQueue (SongInfo song)
{
    fake().record ("musicLibrary_moveFileToFrontOfAnalysisQueue", joined (address (song.song)));
}

int64_t musicLibrary_numberOfFilesThatCouldNotBeImported (void)
{
    fake().record ("musicLibrary_numberOfFilesThatCouldNotBeImported", {});
    // The count is scripted on its own and is not derived from the texts or changed by the clear
    // function below, so a test has to script a new value to show an emptied list.
    return fake().intResult ("musicLibrary_numberOfFilesThatCouldNotBeImported");
}

const char* musicLibrary_fileThatCouldNotBeImported (int64_t index)
{
    fake().record ("musicLibrary_fileThatCouldNotBeImported", joined (index));
    // The index appears only in the log; the text is looked up by function name alone, so each
    // index gives the same file.
    return fake().borrowedText ("musicLibrary_fileThatCouldNotBeImported");
}

void musicLibrary_clearFilesThatCouldNotBeImported (void)
{
    fake().record ("musicLibrary_clearFilesThatCouldNotBeImported", {});
}

int64_t musicLibrary_numberOfAlreadyImportedSongs (void)
{
    fake().record ("musicLibrary_numberOfAlreadyImportedSongs", {});
    return fake().intResult ("musicLibrary_numberOfAlreadyImportedSongs");
}

SongInfo musicLibrary_alreadyImportedSong (int64_t index)
{
    fake().record ("musicLibrary_alreadyImportedSong", joined (index));
    // Unlike the file texts above, these records are keyed by index, so index 0 and index 1 can
    // name different songs.
    return songRecordFor ("musicLibrary_alreadyImportedSong", keyOf (index));
}

void musicLibrary_clearAlreadyImportedSongs (void)
{
    fake().record ("musicLibrary_clearAlreadyImportedSongs", {});
}

int64_t musicLibrary_numberOfSongsQueuedForAnalysis (void)
{
    fake().record ("musicLibrary_numberOfSongsQueuedForAnalysis", {});
    return fake().intResult ("musicLibrary_numberOfSongsQueuedForAnalysis");
}

void musicLibrary_assignLibraryUpdateCallback (void (*libraryUpdated) (void))
{
    // Logs the address only. The pointer is neither stored nor called here, so no library change
    // in the fake triggers it through this function.
    fake().record ("musicLibrary_assignLibraryUpdateCallback", joined (entryAddress (libraryUpdated)));
}

void musicLibrary_clearLibraryUpdateCallback (void)
{
    fake().record ("musicLibrary_clearLibraryUpdateCallback", {});
}

void musicLibrary_saveToDisk (void)
{
    fake().record ("musicLibrary_saveToDisk", {});
}

void musicLibrary_rescanTags (void)
{
    fake().record ("musicLibrary_rescanTags", {});
}

void musicLibrary_completeFileRelocation (void)
{
    fake().record ("musicLibrary_completeFileRelocation", {});
}

// Song queries.
bool songInfo_existsOnDisk (SongHandle song)
{
    fake().record ("songInfo_existsOnDisk", joined (address (song)));
    // Keyed by the song's address, so each song can answer differently; any nonzero scripted
    // number reads as true.
    return fake().intResultFor ("songInfo_existsOnDisk", keyOf (song)) != 0;
}

bool songInfo_isSample (SongHandle song)
{
    fake().record ("songInfo_isSample", joined (address (song)));
    return fake().intResultFor ("songInfo_isSample", keyOf (song)) != 0;
}

// Scripted per song handle and kind: key = handle address * 8 + kind.
SongInfo songInfo_stem (SongHandle song, uint8_t stemType)
{
    fake().record ("songInfo_stem", joined (address (song), static_cast<int> (stemType)));
    // For song 0x101 (257) and kind 2 the key is 257 * 8 + 2 = 2058. Keys stay distinct for kinds
    // 0 to 7; kind 8 would give 2064, the same key as kind 0 of song 0x102.
    return songRecordFor ("songInfo_stem", keyOf (song) * 8 + stemType);
}

// The playlist library and single playlists.
int64_t playlistLibrary_nrOfPlaylists (void)
{
    fake().record ("playlistLibrary_nrOfPlaylists", {});
    return fake().intResult ("playlistLibrary_nrOfPlaylists");
}

PlaylistHandle playlistLibrary_playlist (int64_t index)
{
    fake().record ("playlistLibrary_playlist", joined (index));
    // The handle returned here is what the playlist functions below take, and its address then
    // keys playlist_nrOfSongs.
    return handleFor<PlaylistHandle> ("playlistLibrary_playlist", keyOf (index));
}

void playlistLibrary_createNewPlaylist (void)
{
    fake().record ("playlistLibrary_createNewPlaylist", {});
}

void playlistLibrary_removePlaylist (int32_t index)
{
    // Logging is the only effect: the playlist count and the handles by index stay as scripted.
    fake().record ("playlistLibrary_removePlaylist", joined (index));
}

void playlistLibrary_assignLibraryUpdateCallback (void (*libraryUpdated) (void))
{
    fake().record ("playlistLibrary_assignLibraryUpdateCallback", joined (entryAddress (libraryUpdated)));
}

void playlistLibrary_clearLibraryUpdateCallback (void)
{
    fake().record ("playlistLibrary_clearLibraryUpdateCallback", {});
}

void playlist_changeName (PlaylistHandle playlist, const char* name)
{
    // Kept under the function's name without the playlist; the log line is what ties the new name
    // to a handle.
    fake().keepTextArgument ("playlist_changeName", name);
    fake().record ("playlist_changeName", joined (address (playlist), textOrNull (name)));
}

int64_t playlist_nrOfSongs (PlaylistHandle playlist)
{
    fake().record ("playlist_nrOfSongs", joined (address (playlist)));
    // Keyed by the playlist's address, so two playlists can have different lengths.
    return fake().intResultFor ("playlist_nrOfSongs", keyOf (playlist));
}

SongInfo playlist_song (PlaylistHandle playlist, int32_t index)
{
    fake().record ("playlist_song", joined (address (playlist), index));
    // Keyed by index alone, so two playlists share the same record at the same index, though their
    // lengths may differ.
    return songRecordFor ("playlist_song", keyOf (static_cast<int64_t> (index)));
}

void playlist_addSong (PlaylistHandle playlist, SongInfo song, bool notify)
{
    // The notify flag is logged as passed; no update callback is run here.
    fake().record ("playlist_addSong", joined (address (playlist), address (song.song), notify));
}

void playlist_addSongFromUserMusicLibrary (PlaylistHandle playlist, int64_t index, bool notify)
{
    fake().record ("playlist_addSongFromUserMusicLibrary", joined (address (playlist), index, notify));
}

void playlist_removeSong (PlaylistHandle playlist, int32_t index)
{
    fake().record ("playlist_removeSong", joined (address (playlist), index));
}

void playlist_removeSongs (PlaylistHandle playlist, const SongHandle* songs, int32_t count)
{
    fake().record ("playlist_removeSongs", joined (address (playlist), handleList (songs, count), count));
}

void playlist_reorderSongs (PlaylistHandle playlist, const SongHandle* songs, int32_t count, SongInfo target, bool after)
{
    // Same argument order as musicLibrary_reorderSongs with the playlist put first, so the two
    // logs can be told apart by name and read alike.
    fake().record ("playlist_reorderSongs",
                   joined (address (playlist), handleList (songs, count), count, address (target.song), after));
}

void playlist_sort (PlaylistHandle playlist, int32_t keyCode, uint8_t direction)
{
    fake().record ("playlist_sort", joined (address (playlist), keyCode, static_cast<int> (direction)));
}

// Clip transition presets.
ClipTransitionPresetLibraryHandle clipTransitionPresetLibrary_instance (void)
{
    fake().record ("clipTransitionPresetLibrary_instance", {});
    return static_cast<ClipTransitionPresetLibraryHandle> (fake().pointerResult ("clipTransitionPresetLibrary_instance"));
}

int64_t clipTransitionPresetLibrary_numPresets (ClipTransitionPresetLibraryHandle library)
{
    fake().record ("clipTransitionPresetLibrary_numPresets", joined (address (library)));
    // The library handle is only logged; the count is the same for whichever library is passed.
    return fake().intResult ("clipTransitionPresetLibrary_numPresets");
}

ClipTransitionPresetHandle clipTransitionPresetLibrary_preset (ClipTransitionPresetLibraryHandle library, int64_t index)
{
    fake().record ("clipTransitionPresetLibrary_preset", joined (address (library), index));
    // The index picks the preset, whatever the library. Its address then keys the flags, length
    // and texts read below.
    return handleFor<ClipTransitionPresetHandle> ("clipTransitionPresetLibrary_preset", keyOf (index));
}

ClipTransitionPresetHandle clipTransitionPresetLibrary_createPreset (ClipTransitionPresetLibraryHandle library, const char* name,
                                                                    float length, bool isEffectBlock,
                                                                    const char* introStateXml, const char* outroStateXml)
{
    // Only the name is kept as a text argument; both state XML texts are found in the log line,
    // written out in full or as "null".
    fake().keepTextArgument ("clipTransitionPresetLibrary_createPreset", name);
    fake().record ("clipTransitionPresetLibrary_createPreset",
                   joined (address (library), textOrNull (name), length, isEffectBlock, textOrNull (introStateXml),
                           textOrNull (outroStateXml)));
    // Each call returns the pointer scripted for this name, so creating twice gives the same
    // handle unless the test scripts another in between.
    return static_cast<ClipTransitionPresetHandle> (fake().pointerResult ("clipTransitionPresetLibrary_createPreset"));
}

ClipTransitionPresetHandle clipTransitionPresetLibrary_duplicatePreset (ClipTransitionPresetLibraryHandle library,
                                                                       ClipTransitionPresetHandle preset)
{
    fake().record ("clipTransitionPresetLibrary_duplicatePreset", joined (address (library), address (preset)));
    // Hands back the source handle instead of a scripted one, so whatever is scripted for the
    // original by address also answers for the duplicate.
    return preset;
}

void clipTransitionPresetLibrary_removePreset (ClipTransitionPresetLibraryHandle library, ClipTransitionPresetHandle preset)
{
    fake().record ("clipTransitionPresetLibrary_removePreset", joined (address (library), address (preset)));
}

bool mixClipTransitionPreset_isFactory (ClipTransitionPresetHandle preset)
{
    fake().record ("mixClipTransitionPreset_isFactory", joined (address (preset)));
    return fake().intResultFor ("mixClipTransitionPreset_isFactory", keyOf (preset)) != 0;
}

// A preset's name and id: the text scripted under "<name>@<preset handle>" when there is one,
// else the one scripted for every preset.
static const char* presetText (const char* name, ClipTransitionPresetHandle preset)
{
    const std::string keyed = std::string (name) + "@" + joined (address (preset));
    // Both branches are made string_view so that the conditional has one type. The view may point
    // into keyed, which is a named local and so outlives the freshText call.
    return fake().freshText (fake().hasText (keyed) ? std::string_view (keyed) : std::string_view (name));
}

const char* mixClipTransitionPreset_name (ClipTransitionPresetHandle preset)
{
    fake().record ("mixClipTransitionPreset_name", joined (address (preset)));
    // For preset 0x201 this tries "mixClipTransitionPreset_name@0x201" first, then the plain
    // function name.
    return presetText ("mixClipTransitionPreset_name", preset);
}

const char* mixClipTransitionPreset_id (ClipTransitionPresetHandle preset)
{
    fake().record ("mixClipTransitionPreset_id", joined (address (preset)));
    return presetText ("mixClipTransitionPreset_id", preset);
}

int64_t mixClipTransitionPreset_numTags (ClipTransitionPresetHandle preset)
{
    fake().record ("mixClipTransitionPreset_numTags", joined (address (preset)));
    // The count is independent of the tags scripted below, so a test that adds tags for a preset
    // sets this number to match.
    return fake().intResultFor ("mixClipTransitionPreset_numTags", keyOf (preset));
}

const char* mixClipTransitionPreset_tag (ClipTransitionPresetHandle preset, int64_t index)
{
    fake().record ("mixClipTransitionPreset_tag", joined (address (preset), index));
    // A preset's own tag ("mixClipTransitionPreset_tag@<address>#<index>") wins over the shared one.
    const auto own = "mixClipTransitionPreset_tag@" + joined (address (preset)) + "#" + std::to_string (index);
    // For preset 0x201 and index 1 the own name is "mixClipTransitionPreset_tag@0x201#1". Without
    // it, each index of the preset falls back to the same shared text.
    return fake().borrowedText (fake().hasText (own) ? own : std::string ("mixClipTransitionPreset_tag"));
}

bool mixClipTransitionPreset_hasLength (ClipTransitionPresetHandle preset)
{
    fake().record ("mixClipTransitionPreset_hasLength", joined (address (preset)));
    return fake().intResultFor ("mixClipTransitionPreset_hasLength", keyOf (preset)) != 0;
}

double mixClipTransitionPreset_length (ClipTransitionPresetHandle preset)
{
    fake().record ("mixClipTransitionPreset_length", joined (address (preset)));
    // Scripted apart from mixClipTransitionPreset_hasLength and returned without consulting it, so
    // a length can be read even where that flag is false.
    return fake().realResultFor ("mixClipTransitionPreset_length", keyOf (preset));
}

void mixClipTransitionPreset_renameTo (ClipTransitionPresetHandle preset, const char* newName)
{
    fake().keepTextArgument ("mixClipTransitionPreset_renameTo", newName);
    // The new name goes to the log only; mixClipTransitionPreset_name keeps returning its scripted
    // text after a rename.
    fake().record ("mixClipTransitionPreset_renameTo", joined (address (preset), textOrNull (newName)));
}
