#pragma once

#include "engine/audio/File.h"
#include "engine/core/Units.h"
#include "engine/library/BeatMap.h"
#include "engine/library/BeatMapOwner.h"
#include "engine/library/Key.h"
#include "engine/library/Phrase.h"
#include "engine/library/StemType.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace kelvo::audio
{
class FileCache;
}

namespace kelvo::musical
{
class AnnotatedAudioFileListeners;
class AnnotatedAudioFileNotifier;

/** How loud a song gets: the highest short-term and momentary loudness (LUFS) and the highest
    sample peak (dB). */
struct LoudnessSummary
{
    float maxSLUFS = -300.0f;
    float maxMLUFS = -300.0f;
    float maxPeakdB = -300.0f;

    bool operator== (const LoudnessSummary&) const = default;
};

/** Where a song's analysis stands. */
enum class AnnotationStatus : int32_t
{
    notQueued = 0,
    queued = 1,
    analysing = 2,
    aborted = 3
};

/** The analysis step being worked on. 0 to 3 belong to the musical analysis, 4 to the stem
    separation. */
enum class AnnotationStage : int32_t
{
    loudness = 0,
    beatTracking = 1,
    keyDetection = 2,
    phraseDetection = 3,
    stemSeparation = 4
};

/** One song known to the engine: an audio file with its tags, cover picture, analysis results,
    stems and the live state of its analysis. Shared (by shared pointer) among the library,
    playlists, mix clips, players and analysis jobs.

    Threads. Analysis workers write the results while the message thread, UI workers and the
    audio thread read them, so every member is either atomic or guarded by the song's one
    mutex; accessors hand out copies. A change of the analysis stage takes the same mutex, so
    whatever is read under it (the derived queries, snapshot(), the stored forms) sees the stage
    together with the results that belong to it. The loudness is also readable without any lock,
    for the audio thread. No listener is ever called with the mutex held.

    Notifications go through four asynchronous updaters that deliver on the message thread;
    triggering is allowed from any thread and several triggers before a delivery give one call.
    A delivery keeps the song alive while it runs, so a song may be released last on any
    thread; deliveries reach only songs owned by a shared pointer. */
class AnnotatedAudioFile : public audio::File,
                           public BeatMapOwner,
                           public std::enable_shared_from_this<AnnotatedAudioFile>
{
public:
    /** Told about changes of a song. Called on the message thread for the four updater
        callbacks, and on the calling thread for removeFileFromAllPlaylists. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void annotationStatusChanged() {}
        virtual void annotationStageChanged() {}
        virtual void annotationProgressChanged() {}
        virtual void existsOnDiskChanged() {}
        virtual void removeFileFromAllPlaylists (AnnotatedAudioFile&) {}
    };

    /** Everything a song stores, read in one hold of the song's mutex. */
    struct Snapshot
    {
        std::optional<AnnotationStage> annotationStage;
        juce::String artist, title;
        units::Seconds lengthSecs { 0.0 };
        std::optional<bool> light;
        std::optional<units::Seconds> lastDuration;
        std::optional<units::Tempo> lastBpm;
        std::optional<Key> analysedKey, taggedKey;
        std::optional<BeatMap> beatMap;
        std::optional<PhraseSequence> phrases;
        std::optional<LoudnessSummary> loudness;
        bool isSample = false;
        bool missingAlertSeen = false;
        bool analysisFailed = false;
        std::optional<StemType> stemType;
        std::optional<juce::String> stemsDirName;
        std::vector<std::shared_ptr<AnnotatedAudioFile>> stems;

        /** Not analysing: the stage is absent or the stem separation. */
        bool analysisWritten() const noexcept;
    };

    /** A song of a file or URL; `existsOnDisk` is taken from the disk, tags are not read. */
    explicit AnnotatedAudioFile (const audio::File& file);
    explicit AnnotatedAudioFile (const juce::URL& url);
    ~AnnotatedAudioFile() override;

    AnnotatedAudioFile (const AnnotatedAudioFile&) = delete;
    AnnotatedAudioFile& operator= (const AnnotatedAudioFile&) = delete;

    //==============================================================================
    /** Tags. parseTags reads artist, title and length from the file inside its bookmark
        scope; a file that cannot be read keeps artist and title and gets length 0. The length
        is the one the audio reader would believe of the file: TagLib takes it from the header
        as it stands, and a length beyond longestSongSeconds or beyond what the file's bytes
        can hold is read as 0, with one error line. Any thread. */
    void parseTags();

    /** The longest song the engine reads (the audio readers refuse a longer one). */
    static constexpr double longestSongSeconds = 24.0 * 60.0 * 60.0;
    juce::String artist() const;
    juce::String title() const;
    void setArtistAndTitle (const juce::String& artist, const juce::String& title);
    /** Play length in whole seconds as reported with the tags; 0 until parseTags read it. */
    units::Seconds lengthSecs() const;

    /** Reads the embedded cover picture (".mp3", ".flac", ".m4a", case-sensitive) inside the
        file's bookmark scope into artworkData; with no picture found the data stays as it
        was. Any thread. */
    void loadArtwork();
    juce::MemoryBlock artworkData() const;
    void clearArtworkData();

    /** Counted use of the cover picture for callers that borrow its bytes (the C interface):
        a use with no bytes held reads the embedded picture as loadArtwork does, without the mutex;
        the bytes stay valid until the matching last release, also across retireArtwork.
        A release without a use does nothing. Any thread. */
    const juce::MemoryBlock& acquireArtwork();
    void releaseArtwork();

    /** After the file changed: the next use reads the new file; bytes borrowed now stay until
        their last release. Also empties artworkData. Any thread. */
    void retireArtwork();

    /** The number of outstanding artwork uses. */
    int artworkUsers() const;

    //==============================================================================
    /** Light-record members: whether the song came from a playlist or project rather than
        the library, and the length and tempo such a record remembered. */
    std::optional<bool> light() const;
    void setLight (std::optional<bool>);
    std::optional<units::Seconds> lastDuration() const;
    /** A duration that is not a number from 0 to longestSongSeconds (a damaged record) leaves
        lastDuration absent. */
    void setLastDuration (std::optional<units::Seconds>);
    std::optional<units::Tempo> lastBpm() const;
    /** Keeps only a tempo above 0; any other value leaves lastBpm absent. */
    void setLastBpm (std::optional<units::Tempo>);

    //==============================================================================
    /** Analysis results. Copies; any thread. */
    std::optional<Key> analysedKey() const;
    void setAnalysedKey (std::optional<Key>);
    std::optional<Key> taggedKey() const;
    void setTaggedKey (std::optional<Key>);
    std::optional<BeatMap> beatMap() const;
    void setBeatMap (std::optional<BeatMap>);
    std::optional<BeatMap> beatMapCopy() const override { return beatMap(); }
    /** Edits the grid in place under the song's mutex. */
    bool editBeatMap (const std::function<void (BeatMap&)>& edit) override;
    std::optional<PhraseSequence> phrases() const;
    void setPhrases (std::optional<PhraseSequence>);

    /** Lock-free and wait-free in practice: the audio thread reads it for the automatic gain. */
    std::optional<LoudnessSummary> loudness() const noexcept;
    void setLoudness (std::optional<LoudnessSummary>);

    /** The key the song shows: the tagged key, else the analysed key. A stored key that
        cannot be read (a damaged or hand-edited library file) counts as none, so a tag that
        says nothing does not hide the analysed key. Any thread. */
    std::optional<Key> effectiveKey() const;

    /** The alphanumeric text of the effective key, remembered from the first call that found
        a key; the empty text while the song has none. */
    juce::String keyDisplayText();

    bool isSample() const noexcept { return sample.load(); }
    void setIsSample (bool isSample) noexcept { sample.store (isSample); }
    bool missingAlertSeen() const noexcept { return alertSeen.load(); }
    void setMissingAlertSeen (bool seen) noexcept { alertSeen.store (seen); }

    //==============================================================================
    /** Stems. A stem song never points to its parent: the relation is found by name. */
    std::optional<StemType> stemType() const;
    void setStemType (std::optional<StemType>);
    /** Name (one path component) of the folder that holds this song's stem files. */
    std::optional<juce::String> stemsDirName() const;
    void setStemsDirName (std::optional<juce::String>);
    std::vector<std::shared_ptr<AnnotatedAudioFile>> stems() const;

    /** Replaces the stems; the song then listens to each present stem once, so that a stem
        appearing or vanishing on disk reaches this song's listeners as an exists-on-disk
        change. Empty entries are kept and skipped. Any thread. */
    void setStems (std::vector<std::shared_ptr<AnnotatedAudioFile>> newStems);

    /** Whether the folder holding this file has exactly the name of parent's stemsDirName. */
    bool isStemOf (const AnnotatedAudioFile& parent) const;

    //==============================================================================
    /** Live analysis state; atomic, any thread. Whoever changes one triggers its updater. */
    AnnotationStatus annotationStatus() const noexcept;
    void setAnnotationStatus (AnnotationStatus) noexcept;
    std::optional<AnnotationStage> annotationStage() const noexcept;
    /** Sets the stage (and its presence) in one step and resets the progress to 0. */
    void setAnnotationStage (std::optional<AnnotationStage>);
    float annotationProgress() const noexcept { return progress.load(); }
    void setAnnotationProgress (float fraction) noexcept { progress.store (fraction); }
    bool analysisFailed() const noexcept { return failed.load(); }
    void setAnalysisFailed (bool hasFailed) noexcept { failed.store (hasFailed); }

    /** Whether the local file of the URL exists and is not a folder. */
    bool existsOnDisk() const noexcept { return onDisk.load(); }

    /** Looks at the disk again. When the answer changed: marks existsOnDiskDirty and, when the
        song has listeners, triggers the exists-on-disk updater. Returns whether it changed. */
    bool refreshExistsOnDisk();

    /** Reads and clears the mark set whenever existsOnDisk changes. */
    bool takeExistsOnDiskDirty() noexcept { return onDiskDirty.exchange (false); }

    /** Keeps a share of the file cache whose thumbnail the UI draws, so that the cache lives
        as long as the song (or until the next one is kept) whatever the pool purges. Caches
        must not outlive their pool: the engine's songs go before its file cache pool. */
    void keepThumbnailCache (std::shared_ptr<audio::FileCache> cache);

    //==============================================================================
    /** Listeners are called in the order they were added; one may remove itself (or another)
        during a call. Any thread; a listener removed on another thread is not called after
        removeListener returned. */
    void addListener (Listener*);
    void removeListener (Listener*);

    void triggerAnnotationStatusUpdate();
    void triggerAnnotationStageUpdate();
    void triggerAnnotationProgressUpdate();
    void triggerExistsOnDiskUpdate();

    /** Calls removeFileFromAllPlaylists with this song on every listener, now, on this thread. */
    void removeFileFromAllPlaylists();

    //==============================================================================
    /** Derived queries, each read in one hold of the song's mutex. */
    bool isStem() const;
    bool isAnalysing() const noexcept;
    bool isAnalysingStems() const noexcept;
    bool hasBeenAnalysed() const;
    bool hasAnalysedStems() const;
    bool stemsAvailable() const;
    bool hasMissingStems() const;
    bool isLight() const;
    std::optional<Key> shownKey() const;

    Snapshot snapshot() const;

    //==============================================================================
    /** Whether a file lies (at any depth) inside the imported-audio folder of the user data. */
    static bool isCopiedImportedFile (const juce::File& file);

    /** The portable name of a song's location: "FACTORY_MUSIC_DIR|" or "IMPORTED_AUDIO_DIR|"
        with a "/"-separated path relative to that folder, else "CUSTOM_MUSIC_DIR|" with the
        URL's full text. */
    static juce::String identifierFromURL (const juce::URL& url);

    /** The URL an identifier names; an empty URL for an unknown prefix, for a relative path
        that is absolute or climbs out of its folder (".."), and for a URL whose path decodes
        to invalid UTF-8 and holds a double separator (JUCE cannot make a path of it). */
    static juce::URL urlFromIdentifier (const juce::String& identifier);

    //==============================================================================
    /** Stored forms: the library file's song record (heavy), a playlist entry (light JSON) and
        a mix clip's "SourceFile" record (light tree). The readers accept any value: a missing
        member reads as its default. Results of a running analysis are not written. */
    juce::var toHeavyJSON() const;
    /** The heavy record of a snapshot taken earlier, for a writer on another thread. */
    static juce::var toHeavyJSON (const juce::String& identifier, const Snapshot& song);
    juce::var toLightJSON() const;
    static std::unique_ptr<AnnotatedAudioFile> fromHeavyJSON (const juce::var& record);
    /** Also reads the file's tags. */
    static std::unique_ptr<AnnotatedAudioFile> fromLightJSON (const juce::var& entry);
    static std::unique_ptr<AnnotatedAudioFile> fromLightValueTree (const juce::ValueTree& sourceFile);

private:
    // Delivers the updaters' callbacks through deliver().
    friend class AnnotatedAudioFileNotifier;
    class StemDiskStateForwarder;

    bool isAnalysingLocked() const noexcept;
    bool stemsAvailableLocked() const;
    void storeLoudnessLocked (std::optional<LoudnessSummary>) noexcept;
    Snapshot snapshotLocked() const;
    void deliver (int updaterKind);

    // Guards every member below that is not atomic. Never held while a listener runs.
    mutable std::mutex mutex;

    juce::String artistText, titleText;
    units::Seconds length { 0.0 };
    juce::MemoryBlock artwork;
    // Counted artwork (acquireArtwork): the bytes handed out, bytes retired while borrowed,
    // and a generation that tells a load outside the mutex that the file changed meanwhile.
    std::shared_ptr<const juce::MemoryBlock> borrowedArtwork;
    std::vector<std::shared_ptr<const juce::MemoryBlock>> retiredArtwork;
    int artworkUseCount = 0;
    uint32_t artworkGeneration = 0;
    std::shared_ptr<audio::FileCache> thumbnailCache;
    std::optional<bool> lightFlag;
    std::optional<units::Seconds> rememberedDuration;
    std::optional<units::Tempo> rememberedBpm;
    std::optional<Key> analysed, tagged;
    std::optional<juce::String> keyText;
    std::optional<BeatMap> grid;
    std::optional<PhraseSequence> phraseList;
    std::optional<StemType> ownStemType;
    std::optional<juce::String> stemsFolderName;
    std::vector<std::shared_ptr<AnnotatedAudioFile>> stemList;

    // The loudness as a sequence lock: the writer (holding `mutex`) makes the counter odd while
    // it writes; a reader retries until it read the same even count before and after.
    std::atomic<uint32_t> loudnessSequence { 0 };
    std::atomic<bool> loudnessPresent { false };
    std::atomic<float> loudnessS { -300.0f }, loudnessM { -300.0f }, loudnessPeak { -300.0f };

    std::atomic<bool> sample { false }, alertSeen { false }, failed { false };
    std::atomic<int32_t> status { 0 };
    static constexpr int32_t noStage = -1;
    std::atomic<int32_t> stage { noStage };
    std::atomic<float> progress { 0.0f };
    std::atomic<bool> onDisk { false }, onDiskDirty { false };

    std::unique_ptr<AnnotatedAudioFileListeners> listeners;
    std::shared_ptr<AnnotatedAudioFileNotifier> notifier;
    std::unique_ptr<StemDiskStateForwarder> stemDiskStateForwarder;
    std::mutex stemsEditMutex; // serialises setStems' listener registrations
};
} // namespace kelvo::musical
