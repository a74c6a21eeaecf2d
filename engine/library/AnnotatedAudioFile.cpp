/*
 * Holds the state of one song under its mutex and atomics, fills it from the file's tags and cover
 * picture, and turns file locations into portable identifiers and back. File reads go to a local
 * value first, and the mutex is taken afterwards just to store the result. Functions ending in
 * Locked expect the caller to hold the mutex, which is not recursive, so code running under it
 * calls those or lock-free accessors. Changes reach listeners through the trigger functions, the
 * notifier and then deliver(); stems pass their disk changes up to the parent song by a forwarder
 * registered with each of them.
 */
#include "engine/library/AnnotatedAudioFile.h"

#include "engine/audio/FileCache.h"
#include "engine/audio/ReaderPlausibility.h"
#include "engine/core/DataFolders.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8Text.h"
#include "engine/library/AnnotatedAudioFileListeners.h"

#include <juce_events/juce_events.h>

#include <taglib/aifffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/tfilestream.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>

namespace kelvo::musical
{
namespace
{
    // A URL that is not a local file counts as not existing, so a song with a remote address
    // reports existsOnDisk as false. A folder gives false too.
    bool isExistingFile (const juce::URL& url)
    {
        if (! url.isLocalFile())
            return false;
        const auto file = url.getLocalFile();
        return file.getFullPathName().isNotEmpty() && file.existsAsFile();
    }

    // JUCE makes a file URL's path by decoding its escapes into bytes that it takes for UTF-8
    // unchecked. Invalid UTF-8 alone is harmless (a file named in Latin-1 still opens), but with
    // a double separator after it the path normalising never ends: its search steps over the
    // bytes after a bad lead byte and finds the "//" its replacement cannot. A URL made from a
    // path never has "//" past its scheme, so refusing invalid UTF-8 with "//" anywhere there
    // turns away no file the engine named.
    bool makesEndlessPath (const juce::String& urlText)
    {
        // The scheme's own "://" is cut off first, because its "//" would otherwise match in each
        // URL. Text without "://" leaves nothing to search and is not refused.
        const auto text = urlText.fromFirstOccurrenceOf ("://", false, false).toStdString();
        // Gives -1 past the end as well as for a character that is no hex digit, so an escape cut
        // short at the end of the text needs no bounds check of its own. The cast to unsigned char
        // keeps bytes above 127 from turning negative.
        const auto hexAt = [&text] (size_t i) {
            return i < text.size() ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) text[i]) : -1;
        };
        std::string bytes;
        bytes.reserve (text.size());
        for (size_t i = 0; i < text.size(); ++i)
        {
            // Only a complete escape is decoded: "%C3" becomes (12 << 4) | 3 = 195, while "%4" at
            // the end or "%zz" stays as it is written.
            if (text[i] == '%' && hexAt (i + 1) >= 0 && hexAt (i + 2) >= 0)
            {
                bytes.push_back (static_cast<char> ((hexAt (i + 1) << 4) | hexAt (i + 2)));
                i += 2;
            }
            else
            {
                bytes.push_back (text[i]);
            }
        }
        // Both tests run on the decoded bytes, since the separators may be escaped themselves:
        // "/a%FF%2F%2Fb" has no visible "//" after its scheme but decodes to one behind the
        // invalid byte 255, and is refused. Valid UTF-8 with "//" passes, and so does invalid
        // UTF-8 without it.
        return bytes.find ("//") != std::string::npos && ! core::isValidUtf8 (bytes.data(), bytes.size());
    }

    // readTags checks tag lengths against the constant of this class; the assertion stops the
    // build if one of the two limits is changed alone.
    static_assert (AnnotatedAudioFile::longestSongSeconds == audio::ReaderPlausibility::longestSeconds,
                   "a song's length is believed as far as its reader believes it");

    juce::File factoryMusicFolder() { return factoryAssetsRootDirectory().getChildFile ("factory_music"); }
    juce::File importedAudioFolder() { return userAssetsRootDirectory().getChildFile ("imported_audio"); }

    juce::MemoryBlock bytesOf (const TagLib::ByteVector& data)
    {
        // Copies the bytes, which TagLib's objects own and free when the reading function returns.
        return { data.data(), data.size() };
    }

    // Looks at the first APIC frame alone, whatever picture type it declares. A null tag is
    // allowed, so callers can pass on what TagLib returned.
    std::optional<juce::MemoryBlock> firstAttachedPicture (TagLib::ID3v2::Tag* tag)
    {
        if (tag == nullptr)
            return std::nullopt;

        const auto& frames = tag->frameListMap()["APIC"];
        if (frames.isEmpty() || frames.front() == nullptr)
            return std::nullopt;

        // The frame list holds base class pointers, and a frame stored under this id need not have
        // been parsed into the picture class; the cast then gives null and the result is no
        // picture.
        if (auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*> (frames.front()))
            return bytesOf (picture->picture());

        return std::nullopt;
    }

    // Gives the embedded picture's bytes as stored, without decoding the image. A missing or
    // unreadable file, an unsupported extension and a file without a picture all give nullopt, so
    // callers cannot tell them apart.
    std::optional<juce::MemoryBlock> readCoverPicture (const juce::File& file)
    {
        // TagLib would open a folder as an empty file.
        if (! file.existsAsFile())
            return std::nullopt;

        // Opened read-only. The stream is declared before the TagLib file objects that use it and
        // so outlives them; they read through the pointer and do not own it.
        TagLib::FileStream stream (file.getFullPathName().toRawUTF8(), true);
        if (! stream.isOpen())
            return std::nullopt;

        // The extension is compared exactly: "X.MP3" loads no picture.
        const auto extension = file.getFileExtension();
        constexpr auto accuracy = TagLib::AudioProperties::Average;

        if (extension == ".mp3")
        {
            TagLib::MPEG::File mpeg (&stream, TagLib::ID3v2::FrameFactory::instance(), true, accuracy);
            if (! mpeg.isValid())
                return std::nullopt;
            return firstAttachedPicture (mpeg.ID3v2Tag());
        }

        if (extension == ".flac")
        {
            TagLib::FLAC::File flac (&stream, TagLib::ID3v2::FrameFactory::instance(), true, accuracy);
            if (! flac.isValid())
                return std::nullopt;

            // Three places are tried in turn: the FLAC picture blocks, the Vorbis comment's
            // pictures if there are no blocks, and at the end an ID3v2 tag.
            auto pictures = flac.pictureList();
            if (pictures.isEmpty() && flac.xiphComment() != nullptr)
                pictures = flac.xiphComment()->pictureList();

            // Only pictures marked as front cover count here. The loop does not stop at the first,
            // so of several front covers the last one is taken; a file with only other picture
            // types goes on to the ID3v2 tag.
            std::optional<juce::MemoryBlock> frontCover;
            for (auto* picture : pictures)
                if (picture != nullptr && picture->type() == TagLib::FLAC::Picture::FrontCover)
                    frontCover = bytesOf (picture->data());

            if (frontCover)
                return frontCover;

            return firstAttachedPicture (flac.ID3v2Tag());
        }

        if (extension == ".m4a")
        {
            TagLib::MP4::File mp4 (&stream, true, accuracy);
            // Asking contains() first separates a tag without a cover from one whose cover item is
            // unusable; the checks below handle the second case. Of several covers the first is
            // returned.
            if (! mp4.isValid() || mp4.tag() == nullptr || ! mp4.tag()->contains ("covr"))
                return std::nullopt;

            const auto item = mp4.tag()->item ("covr");
            if (! item.isValid())
                return std::nullopt;

            const auto covers = item.toCoverArtList();
            if (covers.isEmpty())
                return std::nullopt;
            return bytesOf (covers.front().data());
        }

        return std::nullopt;
    }

    // What one read of the tags found. An absent length means that TagLib gave no audio properties
    // or that the value was implausible; parseTags then leaves the song's length at 0.
    struct ReadTags
    {
        juce::String artist, title;
        std::optional<int> lengthInSeconds;
    };

    /** The bytes of one frame of a WAV or AIFF file, or 0 for a compressed format. */
    int bytesPerUncompressedFrame (const TagLib::AudioProperties& properties)
    {
        // Stays 0 for other formats and for a header that states no bit depth, which sends
        // readTags to its estimate for compressed files.
        int bits = 0;
        if (const auto* wav = dynamic_cast<const TagLib::RIFF::WAV::Properties*> (&properties))
            bits = wav->bitsPerSample();
        else if (const auto* aiff = dynamic_cast<const TagLib::RIFF::AIFF::Properties*> (&properties))
            bits = aiff->bitsPerSample();
        // Bits are rounded up to whole bytes per sample: 24-bit stereo gives 2 * ((24 + 7) / 8) =
        // 6 bytes, and 12-bit mono gives 19 / 8 = 2 bytes.
        return bits > 0 ? properties.channels() * ((bits + 7) / 8) : 0;
    }

    // Returns nullopt only if the file cannot be read as audio with a tag. An implausible length
    // does not discard artist and title, which are still returned.
    std::optional<ReadTags> readTags (const juce::File& file)
    {
        if (! file.existsAsFile())
            return std::nullopt;

        TagLib::FileRef ref (file.getFullPathName().toRawUTF8(), true, TagLib::AudioProperties::Average);
        if (ref.isNull() || ref.tag() == nullptr)
            return std::nullopt;

        ReadTags tags;
        // TagLib passes on a lone surrogate of a UTF-16 tag in its UTF-8.
        tags.artist = core::withReplacementCharacters (ref.tag()->artist().toCString (true));
        tags.title = core::withReplacementCharacters (ref.tag()->title().toCString (true));
        if (const auto* properties = ref.audioProperties())
        {
            // The readers' own rules (ReaderPlausibility): no song beyond a day, and no more
            // frames than the file's bytes can hold: for WAV and AIFF the bytes over the frame
            // size, otherwise however well compressed.
            // (For a compressed file a rate the readers refuse counts as their lowest.)
            const auto seconds = properties->lengthInSeconds();
            const auto bytes = static_cast<double> (file.getSize());
            const auto frameBytes = bytesPerUncompressedFrame (*properties);
            const auto rate = static_cast<double> (properties->sampleRate());
            // The longest play time in seconds that the file's size allows. A 16-bit stereo WAV at
            // 44100 Hz with 1,764,000 bytes gives 1,764,000 / 4 / 44100 = 10 s, so a header
            // claiming 11 s is not believed. The whole file size is used, headers included, which
            // makes the limit slightly generous. In the other branch std::max also keeps a rate of
            // 0 from being the divisor.
            const auto capacity = frameBytes > 0 && rate > 0.0
                                    ? bytes / frameBytes / rate
                                    : bytes * static_cast<double> (audio::ReaderPlausibility::maxFramesPerCompressedByte)
                                          / std::max (rate, audio::ReaderPlausibility::minSampleRate);
            // A negative length is refused along with the too long ones; a length of exactly 0 is
            // accepted and stored.
            if (seconds >= 0 && seconds <= AnnotatedAudioFile::longestSongSeconds && seconds <= capacity)
                tags.lengthInSeconds = seconds;
            else
                core::logError ("Ignored the implausible length in the tags of " + file.getFullPathName() + ": "
                                + juce::String (seconds) + " s");
        }
        return tags;
    }

    /** A relative path of an identifier that stays inside its folder. */
    bool isContainedRelativePath (const juce::String& path)
    {
        // getChildFile lets an absolute path replace the folder instead of extending it, and "~"
        // stands for a home directory, so neither may begin a relative path.
        if (path.startsWithChar ('/') || path.startsWithChar ('~'))
            return false;

        // Whole components are compared, so "a..b/song.wav" is accepted while "x/../song.wav" is
        // refused, even though that one would end up inside the folder again.
        juce::StringArray components;
        components.addTokens (path, "/", {});
        return ! components.contains ("..");
    }

    juce::String relativePathInside (const juce::File& file, const juce::File& folder)
    {
        return file.getRelativePathFrom (folder);
    }
} // namespace

//==============================================================================
/** Registered with each stem: a stem's exists-on-disk change becomes one of its parent. */
class AnnotatedAudioFile::StemDiskStateForwarder : public Listener
{
public:
    explicit StemDiskStateForwarder (AnnotatedAudioFile& parentSong) : parent (parentSong) {}

    void existsOnDiskChanged() override { parent.triggerExistsOnDiskUpdate(); }
    void annotationStatusChanged() override {}

private:
    // A plain reference is enough because the song owns its forwarder and takes it off its stems
    // at the start of its destructor.
    AnnotatedAudioFile& parent;
};

//==============================================================================
AnnotatedAudioFile::AnnotatedAudioFile (const audio::File& file) : AnnotatedAudioFile (file.getURL())
{
}

// The notifier receives a reference to a song still under construction, so it may do no more than
// keep it here.
AnnotatedAudioFile::AnnotatedAudioFile (const juce::URL& url)
    : audio::File (url),
      listeners (std::make_unique<AnnotatedAudioFileListeners>()),
      notifier (std::make_shared<AnnotatedAudioFileNotifier> (*this)),
      stemDiskStateForwarder (std::make_unique<StemDiskStateForwarder> (*this))
{
    // Stored directly, without setting the dirty mark: the first look at the disk is the starting
    // point with which refreshExistsOnDisk compares, not a change.
    onDisk.store (isExistingFile (url));
}

// The order matters. The stems are shared and may outlive this song, so the forwarder leaves them
// first and no stem can call into a half-destroyed parent. Then the notifier is detached from the
// song, and only after that is its ownership handed to the message thread.
AnnotatedAudioFile::~AnnotatedAudioFile()
{
    for (auto& stem : stemList)
        if (stem != nullptr)
            stem->removeListener (stemDiskStateForwarder.get());

    notifier->detach();

    // The updaters must die on the message thread (and never inside their own delivery);
    // without a message manager no delivery can run and they may go at once.
    juce::MessageManager::callAsync ([doomed = std::move (notifier)] {});
}

//==============================================================================
void AnnotatedAudioFile::parseTags()
{
    {
        // The reset has its own short hold so that the mutex is free while the file is read. Until
        // the new tags arrive, readers see length 0 beside the old artist and title.
        const std::scoped_lock lock (mutex);
        length = units::Seconds { 0.0 };
    }

    std::optional<ReadTags> tags;
    performWithSecurityScopeIfPresent ([&] { tags = readTags (getLocalFile()); });

    if (! tags)
        return;

    // Artist, title and length are stored in one hold, so a snapshot cannot pair the new artist
    // with the old title.
    const std::scoped_lock lock (mutex);
    artistText = tags->artist;
    titleText = tags->title;
    if (tags->lengthInSeconds)
        length = units::Seconds { static_cast<double> (*tags->lengthInSeconds) };
}

juce::String AnnotatedAudioFile::artist() const
{
    const std::scoped_lock lock (mutex);
    return artistText;
}

juce::String AnnotatedAudioFile::title() const
{
    const std::scoped_lock lock (mutex);
    return titleText;
}

void AnnotatedAudioFile::setArtistAndTitle (const juce::String& newArtist, const juce::String& newTitle)
{
    const std::scoped_lock lock (mutex);
    artistText = newArtist;
    titleText = newTitle;
}

units::Seconds AnnotatedAudioFile::lengthSecs() const
{
    const std::scoped_lock lock (mutex);
    return length;
}

// Fills the copy that artworkData() hands out. The bytes lent by acquireArtwork are kept
// separately and are not touched here.
void AnnotatedAudioFile::loadArtwork()
{
    std::optional<juce::MemoryBlock> picture;
    performWithSecurityScopeIfPresent ([&] { picture = readCoverPicture (getLocalFile()); });

    if (! picture)
        return;

    const std::scoped_lock lock (mutex);
    artwork = std::move (*picture);
}

juce::MemoryBlock AnnotatedAudioFile::artworkData() const
{
    const std::scoped_lock lock (mutex);
    return artwork;
}

void AnnotatedAudioFile::clearArtworkData()
{
    const std::scoped_lock lock (mutex);
    artwork.reset();
}

// Each call adds one use and needs one releaseArtwork, even if the block returned is empty. The
// first use reads the file and later ones share its bytes. Two first uses at the same time may
// both read the file; whichever stores its bytes first wins and the other returns those.
const juce::MemoryBlock& AnnotatedAudioFile::acquireArtwork()
{
    uint32_t generation = 0;
    {
        const std::scoped_lock lock (mutex);
        // Counted before the file is read, so that a release by another caller during the read
        // cannot bring the count to 0 and drop bytes this caller is about to receive.
        ++artworkUseCount;
        if (borrowedArtwork != nullptr)
            return *borrowedArtwork;
        generation = artworkGeneration;
    }

    // The tags are read without the mutex: other readers of the song must not wait for a file.
    std::optional<juce::MemoryBlock> picture;
    performWithSecurityScopeIfPresent ([&] { picture = readCoverPicture (getLocalFile()); });
    // A file without a picture gives an empty block instead of a null pointer. It is kept like any
    // other, so further uses do not read the file again.
    auto bytes = std::make_shared<const juce::MemoryBlock> (picture ? std::move (*picture) : juce::MemoryBlock());

    const std::scoped_lock lock (mutex);
    // Example: the generation was 3 when the read began and retireArtwork made it 4 meanwhile. The
    // bytes go to the retired list, whose share keeps the returned reference valid, and
    // borrowedArtwork stays free for a read of the new file.
    if (generation != artworkGeneration)
    {
        // The file changed while it was read: these bytes belong to no current file, but this
        // caller borrows them until its release.
        retiredArtwork.push_back (bytes);
        return *bytes;
    }
    // Another caller may have stored its bytes since the first hold. Replacing them would free a
    // block that caller already refers to.
    if (borrowedArtwork == nullptr)
        borrowedArtwork = std::move (bytes);
    return *borrowedArtwork;
}

void AnnotatedAudioFile::releaseArtwork()
{
    // Declared outside the locked block so that the picture memory is freed after the mutex is
    // unlocked.
    std::shared_ptr<const juce::MemoryBlock> released;
    std::vector<std::shared_ptr<const juce::MemoryBlock>> releasedRetired;
    {
        const std::scoped_lock lock (mutex);
        // At 0 the first test stops the decrement, so an unmatched release cannot make the count
        // negative. With two uses the first release goes from 2 to 1 and returns; the second
        // reaches 0 and drops everything. One count covers current and retired bytes, so retired
        // ones also wait for the last user.
        if (artworkUseCount == 0 || --artworkUseCount > 0)
            return;
        released = std::move (borrowedArtwork);
        releasedRetired = std::move (retiredArtwork);
        borrowedArtwork = nullptr;
        retiredArtwork.clear();
    }
}

void AnnotatedAudioFile::retireArtwork()
{
    const std::scoped_lock lock (mutex);
    // Raised even when nothing is borrowed, because a read may be under way whose bytes would
    // otherwise be stored as current.
    ++artworkGeneration;
    artwork.reset();
    // Moving the share, not the bytes, keeps the block at its address, so references handed out by
    // acquireArtwork stay valid.
    if (borrowedArtwork != nullptr && artworkUseCount > 0)
        retiredArtwork.push_back (std::move (borrowedArtwork));
    borrowedArtwork = nullptr;
}

int AnnotatedAudioFile::artworkUsers() const
{
    const std::scoped_lock lock (mutex);
    return artworkUseCount;
}

//==============================================================================
std::optional<bool> AnnotatedAudioFile::light() const
{
    const std::scoped_lock lock (mutex);
    return lightFlag;
}

void AnnotatedAudioFile::setLight (std::optional<bool> isLightRecord)
{
    const std::scoped_lock lock (mutex);
    lightFlag = isLightRecord;
}

std::optional<units::Seconds> AnnotatedAudioFile::lastDuration() const
{
    const std::scoped_lock lock (mutex);
    return rememberedDuration;
}

void AnnotatedAudioFile::setLastDuration (std::optional<units::Seconds> duration)
{
    // Written as a negated range so that NaN, for which both comparisons are false, is dropped
    // too. 86400 s is kept and 86401 s is not.
    if (duration.has_value() && ! (duration->count() >= 0.0 && duration->count() <= longestSongSeconds))
        duration.reset();

    const std::scoped_lock lock (mutex);
    rememberedDuration = duration;
}

std::optional<units::Tempo> AnnotatedAudioFile::lastBpm() const
{
    const std::scoped_lock lock (mutex);
    return rememberedBpm;
}

void AnnotatedAudioFile::setLastBpm (std::optional<units::Tempo> tempo)
{
    const std::scoped_lock lock (mutex);
    // NaN fails the comparison as well and is stored as absent, like 0 and negative tempos.
    rememberedBpm = tempo && tempo->beatsPerMinute() > 0.0 ? tempo : std::nullopt;
}

//==============================================================================
std::optional<Key> AnnotatedAudioFile::analysedKey() const
{
    const std::scoped_lock lock (mutex);
    return analysed;
}

void AnnotatedAudioFile::setAnalysedKey (std::optional<Key> key)
{
    const std::scoped_lock lock (mutex);
    analysed = key;
}

std::optional<Key> AnnotatedAudioFile::taggedKey() const
{
    const std::scoped_lock lock (mutex);
    return tagged;
}

void AnnotatedAudioFile::setTaggedKey (std::optional<Key> key)
{
    const std::scoped_lock lock (mutex);
    tagged = key;
}

std::optional<BeatMap> AnnotatedAudioFile::beatMap() const
{
    const std::scoped_lock lock (mutex);
    return grid;
}

void AnnotatedAudioFile::setBeatMap (std::optional<BeatMap> map)
{
    const std::scoped_lock lock (mutex);
    grid = std::move (map);
}

// The callback runs with the song's mutex held, so it must not call this song's locking accessors,
// such as beatMap(), which would lock the same mutex again. Without a grid the callback is not run
// and the result is false.
bool AnnotatedAudioFile::editBeatMap (const std::function<void (BeatMap&)>& edit)
{
    const std::scoped_lock lock (mutex);
    if (! grid)
        return false;
    edit (*grid);
    return true;
}

std::optional<PhraseSequence> AnnotatedAudioFile::phrases() const
{
    const std::scoped_lock lock (mutex);
    return phraseList;
}

void AnnotatedAudioFile::setPhrases (std::optional<PhraseSequence> sequence)
{
    const std::scoped_lock lock (mutex);
    phraseList = std::move (sequence);
}

std::optional<LoudnessSummary> AnnotatedAudioFile::loudness() const noexcept
{
    // The values are loaded with acquire order, so the second look at the counter cannot move
    // before them: a reader that saw any new value also sees the counter changed and retries.
    for (;;)
    {
        // An odd count means a write is in progress, so the loop starts over. A count of 4 both
        // before and after accepts the values; 4 before and 6 after means a whole write went by,
        // and they are read again.
        const auto before = loudnessSequence.load (std::memory_order_acquire);
        if ((before & 1u) != 0)
            continue;

        const bool present = loudnessPresent.load (std::memory_order_acquire);
        const LoudnessSummary summary { loudnessS.load (std::memory_order_acquire),
                                        loudnessM.load (std::memory_order_acquire),
                                        loudnessPeak.load (std::memory_order_acquire) };

        if (loudnessSequence.load (std::memory_order_relaxed) == before)
            return present ? std::optional<LoudnessSummary> (summary) : std::nullopt;
    }
}

// Needs the song's mutex. Two writers at once could start from the same count and make it even
// while one of them is still storing.
void AnnotatedAudioFile::storeLoudnessLocked (std::optional<LoudnessSummary> summary) noexcept
{
    // The odd count is published before any value (each value store releases it), the even
    // count after all of them.
    const auto sequence = loudnessSequence.load (std::memory_order_relaxed);
    loudnessSequence.store (sequence + 1, std::memory_order_relaxed);

    // An absent summary still overwrites the numbers with their defaults; loudnessPresent alone
    // tells readers whether they count.
    const auto values = summary.value_or (LoudnessSummary {});
    loudnessPresent.store (summary.has_value(), std::memory_order_release);
    loudnessS.store (values.maxSLUFS, std::memory_order_release);
    loudnessM.store (values.maxMLUFS, std::memory_order_release);
    loudnessPeak.store (values.maxPeakdB, std::memory_order_release);

    loudnessSequence.store (sequence + 2, std::memory_order_release);
}

void AnnotatedAudioFile::setLoudness (std::optional<LoudnessSummary> summary)
{
    const std::scoped_lock lock (mutex);
    storeLoudnessLocked (summary);
}

namespace
{
    // Works on the values passed in and takes no lock, so that effectiveKey and keyDisplayText can
    // both use it while holding the mutex. An invalid tagged key gives way to a valid analysed
    // one; if neither is valid there is no key.
    std::optional<Key> effectiveKeyOf (const std::optional<Key>& tagged, const std::optional<Key>& analysed)
    {
        if (tagged && tagged->isValid)
            return tagged;
        if (analysed && analysed->isValid)
            return analysed;
        return std::nullopt;
    }
} // namespace

std::optional<Key> AnnotatedAudioFile::effectiveKey() const
{
    const std::scoped_lock lock (mutex);
    return effectiveKeyOf (tagged, analysed);
}

juce::String AnnotatedAudioFile::keyDisplayText()
{
    const std::scoped_lock lock (mutex);
    if (! keyText)
    {
        const auto shown = effectiveKeyOf (tagged, analysed);
        // Returns without filling keyText, so a song that gets its key later is looked at again on
        // the next call.
        if (! shown)
            return {};
        keyText = juce::String (shown->toAlphaNumericFormatString());
    }
    return *keyText;
}

//==============================================================================
std::optional<StemType> AnnotatedAudioFile::stemType() const
{
    const std::scoped_lock lock (mutex);
    return ownStemType;
}

void AnnotatedAudioFile::setStemType (std::optional<StemType> type)
{
    const std::scoped_lock lock (mutex);
    ownStemType = type;
}

std::optional<juce::String> AnnotatedAudioFile::stemsDirName() const
{
    const std::scoped_lock lock (mutex);
    return stemsFolderName;
}

void AnnotatedAudioFile::setStemsDirName (std::optional<juce::String> name)
{
    const std::scoped_lock lock (mutex);
    stemsFolderName = std::move (name);
}

std::vector<std::shared_ptr<AnnotatedAudioFile>> AnnotatedAudioFile::stems() const
{
    const std::scoped_lock lock (mutex);
    return stemList;
}

// Takes stemsEditMutex first and the song's mutex only for short moments inside it. The forwarder
// leaves the old stems, the lists are exchanged, and the forwarder joins the new stems. Without
// the outer mutex two calls could interleave and leave the forwarder on a stem that is no longer
// in the list.
void AnnotatedAudioFile::setStems (std::vector<std::shared_ptr<AnnotatedAudioFile>> newStems)
{
    // The stems' listener lists are changed without holding `mutex`: a stem's delivery may be
    // calling a listener that reads this song at that very moment.
    const std::scoped_lock edit (stemsEditMutex);

    // Works on a copy of the list, so the song's mutex is already free when a stem's listener list
    // is changed.
    auto oldStems = stems();
    for (auto& stem : oldStems)
        if (stem != nullptr)
            stem->removeListener (stemDiskStateForwarder.get());

    {
        const std::scoped_lock lock (mutex);
        std::swap (stemList, newStems);
    }

    for (auto& stem : stems())
        if (stem != nullptr)
            stem->addListener (stemDiskStateForwarder.get());

    // The old list (now in newStems and oldStems) may hold the last shares of stems; they go
    // here, outside the song's mutex.
}

// Compares only the name of the folder directly above the file, not where that folder lies. A
// parent without a stems folder name gives false, as does a song whose URL is not local.
bool AnnotatedAudioFile::isStemOf (const AnnotatedAudioFile& parent) const
{
    const auto parentsFolderName = parent.stemsDirName();
    if (! parentsFolderName || ! getURL().isLocalFile())
        return false;

    // Byte for byte: a folder whose name differs only in letter case is another folder.
    return getLocalFile().getParentDirectory().getFileName().compare (*parentsFolderName) == 0;
}

//==============================================================================
AnnotationStatus AnnotatedAudioFile::annotationStatus() const noexcept
{
    return static_cast<AnnotationStatus> (status.load());
}

void AnnotatedAudioFile::setAnnotationStatus (AnnotationStatus newStatus) noexcept
{
    status.store (static_cast<int32_t> (newStatus));
}

std::optional<AnnotationStage> AnnotatedAudioFile::annotationStage() const noexcept
{
    const auto value = stage.load();
    // noStage is -1, outside the values of the enum, so stage and presence fit in one atomic and
    // are read together without a lock.
    return value == noStage ? std::nullopt : std::optional<AnnotationStage> (static_cast<AnnotationStage> (value));
}

void AnnotatedAudioFile::setAnnotationStage (std::optional<AnnotationStage> newStage)
{
    // Under the mutex, so that a reader of the results never sees a stage that does not
    // belong to them.
    const std::scoped_lock lock (mutex);
    stage.store (newStage ? static_cast<int32_t> (*newStage) : noStage);
    progress.store (0.0f);
}

void AnnotatedAudioFile::keepThumbnailCache (std::shared_ptr<audio::FileCache> cache)
{
    // Declared before the lock, so it is destroyed after the lock is released: if this was the
    // last share, the old cache is torn down outside the song's mutex.
    std::shared_ptr<audio::FileCache> previous;
    const std::scoped_lock lock (mutex);
    previous = std::exchange (thumbnailCache, std::move (cache));
}

bool AnnotatedAudioFile::refreshExistsOnDisk()
{
    const bool nowOnDisk = isExistingFile (getURL());
    // Exchanging in one step means that of two threads noticing the same change only one gets the
    // old value, and only that one marks and triggers it.
    if (onDisk.exchange (nowOnDisk) == nowOnDisk)
        return false;

    // The mark is set before the trigger, so a listener reached by the delivery already finds it.
    // It is also set when nobody listens, for code that polls takeExistsOnDiskDirty.
    onDiskDirty.store (true);
    if (! listeners->isEmpty())
        triggerExistsOnDiskUpdate();
    return true;
}

//==============================================================================
void AnnotatedAudioFile::addListener (Listener* listener)
{
    // A null listener stops a debug build here; in a release build it is ignored.
    jassert (listener != nullptr);
    if (listener != nullptr)
        listeners->add (listener);
}

void AnnotatedAudioFile::removeListener (Listener* listener)
{
    listeners->remove (listener);
}

void AnnotatedAudioFile::triggerAnnotationStatusUpdate() { notifier->trigger (AnnotatedAudioFileNotifier::statusUpdate); }
void AnnotatedAudioFile::triggerAnnotationStageUpdate() { notifier->trigger (AnnotatedAudioFileNotifier::stageUpdate); }
void AnnotatedAudioFile::triggerAnnotationProgressUpdate() { notifier->trigger (AnnotatedAudioFileNotifier::progressUpdate); }
void AnnotatedAudioFile::triggerExistsOnDiskUpdate() { notifier->trigger (AnnotatedAudioFileNotifier::existsOnDiskUpdate); }

// Last step of a trigger: the notifier calls this with the kind of its updater, and each listener
// gets the matching callback. An unknown kind calls nothing.
void AnnotatedAudioFile::deliver (int kind)
{
    listeners->call ([kind] (Listener& listener) {
        switch (kind)
        {
            case AnnotatedAudioFileNotifier::statusUpdate: listener.annotationStatusChanged(); break;
            case AnnotatedAudioFileNotifier::stageUpdate: listener.annotationStageChanged(); break;
            case AnnotatedAudioFileNotifier::progressUpdate: listener.annotationProgressChanged(); break;
            case AnnotatedAudioFileNotifier::existsOnDiskUpdate: listener.existsOnDiskChanged(); break;
            default: break;
        }
    });
}

void AnnotatedAudioFile::removeFileFromAllPlaylists()
{
    listeners->call ([this] (Listener& listener) { listener.removeFileFromAllPlaylists (*this); });
}

//==============================================================================
bool AnnotatedAudioFile::Snapshot::analysisWritten() const noexcept
{
    // The stem separation comes after the four stages of the musical analysis, so those results
    // count as complete while it runs.
    return ! annotationStage || *annotationStage == AnnotationStage::stemSeparation;
}

bool AnnotatedAudioFile::isAnalysingLocked() const noexcept
{
    const auto value = stage.load();
    // noStage has to be excluded by itself, because -1 is also below stemSeparation (4) and an
    // idle song would otherwise count as analysing.
    return value != noStage && value < static_cast<int32_t> (AnnotationStage::stemSeparation);
}

bool AnnotatedAudioFile::stemsAvailableLocked() const
{
    // The count is tested first because all_of is true for an empty list. Each stem is asked only
    // for its atomic disk state, so no stem's mutex is taken while this song's is held.
    return stemsFolderName.has_value() && stemList.size() == 4
           && std::all_of (stemList.begin(), stemList.end(), [] (const auto& stem) { return stem != nullptr && stem->existsOnDisk(); });
}

bool AnnotatedAudioFile::isStem() const
{
    const std::scoped_lock lock (mutex);
    return ownStemType.has_value();
}

bool AnnotatedAudioFile::isAnalysing() const noexcept
{
    return isAnalysingLocked();
}

bool AnnotatedAudioFile::isAnalysingStems() const noexcept
{
    return stage.load() == static_cast<int32_t> (AnnotationStage::stemSeparation);
}

bool AnnotatedAudioFile::hasBeenAnalysed() const
{
    const std::scoped_lock lock (mutex);
    // The beat map stands for a finished analysis. While a new analysis runs the answer is false,
    // even if the old grid is still there.
    return ! isAnalysingLocked() && grid.has_value();
}

bool AnnotatedAudioFile::hasAnalysedStems() const
{
    const std::scoped_lock lock (mutex);
    return ! isAnalysingStems() && stemsFolderName.has_value();
}

bool AnnotatedAudioFile::stemsAvailable() const
{
    const std::scoped_lock lock (mutex);
    return stemsAvailableLocked();
}

bool AnnotatedAudioFile::hasMissingStems() const
{
    const std::scoped_lock lock (mutex);
    // True for a song that names a stems folder but has, say, only three of its four stems on
    // disk. During the separation it stays false, as the files are still to come.
    return ! isAnalysingStems() && stemsFolderName.has_value() && ! stemsAvailableLocked();
}

bool AnnotatedAudioFile::isLight() const
{
    const std::scoped_lock lock (mutex);
    // An explicit flag decides, whichever way it points. Without one, a song lacking loudness or
    // phrases counts as light.
    if (lightFlag)
        return *lightFlag;
    // loudnessPresent can be read without the sequence counter here, since its writer holds the
    // same mutex.
    return ! loudnessPresent.load() || ! phraseList.has_value();
}

std::optional<Key> AnnotatedAudioFile::shownKey() const
{
    const std::scoped_lock lock (mutex);
    // Unlike effectiveKey, this takes a tagged key whenever one is set, without asking whether it
    // is valid.
    return tagged ? tagged : analysed;
}

AnnotatedAudioFile::Snapshot AnnotatedAudioFile::snapshot() const
{
    const std::scoped_lock lock (mutex);
    return snapshotLocked();
}

// Needs the mutex, and so copies the members directly. annotationStage() and loudness() may be
// called because they take no lock; loudness() cannot have to wait, as its writers need the mutex
// held here. The stems are copied as shared pointers, so the snapshot refers to the live stem
// songs.
AnnotatedAudioFile::Snapshot AnnotatedAudioFile::snapshotLocked() const
{
    Snapshot s;
    s.annotationStage = annotationStage();
    s.artist = artistText;
    s.title = titleText;
    s.lengthSecs = length;
    s.light = lightFlag;
    s.lastDuration = rememberedDuration;
    s.lastBpm = rememberedBpm;
    s.analysedKey = analysed;
    s.taggedKey = tagged;
    s.beatMap = grid;
    s.phrases = phraseList;
    s.loudness = loudness();
    s.isSample = sample.load();
    s.missingAlertSeen = alertSeen.load();
    s.analysisFailed = failed.load();
    s.stemType = ownStemType;
    s.stemsDirName = stemsFolderName;
    s.stems = stemList;
    return s;
}

//==============================================================================
bool AnnotatedAudioFile::isCopiedImportedFile (const juce::File& file)
{
    return file.isAChildOf (importedAudioFolder());
}

// A file directly in the imported-audio folder becomes "IMPORTED_AUDIO_DIR|song.wav", which still
// fits when the user data folder lies elsewhere. Local files outside both folders keep their full
// URL and depend on their place on disk.
juce::String AnnotatedAudioFile::identifierFromURL (const juce::URL& url)
{
    if (url.isLocalFile())
    {
        const auto file = url.getLocalFile();

        if (const auto factoryMusic = factoryMusicFolder(); file.isAChildOf (factoryMusic))
            return "FACTORY_MUSIC_DIR|" + relativePathInside (file, factoryMusic);

        if (isCopiedImportedFile (file))
            return "IMPORTED_AUDIO_DIR|" + relativePathInside (file, importedAudioFolder());
    }

    // The argument true keeps the URL's parameters in the text, so a remote address that needs
    // them can be restored.
    return "CUSTOM_MUSIC_DIR|" + url.toString (true);
}

juce::URL AnnotatedAudioFile::urlFromIdentifier (const juce::String& identifier)
{
    // Resolves the path against the folder as it is now. "IMPORTED_AUDIO_DIR|../song.wav" gives an
    // empty URL, because its path has a ".." component.
    const auto inFolder = [&identifier] (const juce::String& prefix, const juce::File& folder) {
        const auto relative = identifier.fromFirstOccurrenceOf (prefix, false, false);
        return isContainedRelativePath (relative) ? juce::URL (folder.getChildFile (relative)) : juce::URL();
    };

    if (identifier.startsWith ("FACTORY_MUSIC_DIR|"))
        return inFolder ("FACTORY_MUSIC_DIR|", factoryMusicFolder());

    if (identifier.startsWith ("IMPORTED_AUDIO_DIR|"))
        return inFolder ("IMPORTED_AUDIO_DIR|", importedAudioFolder());

    if (identifier.startsWith ("CUSTOM_MUSIC_DIR|"))
    {
        const auto urlText = identifier.fromFirstOccurrenceOf ("CUSTOM_MUSIC_DIR|", false, false);
        // The check works on the text alone, before a URL exists whose path somebody could ask
        // for.
        return makesEndlessPath (urlText) ? juce::URL() : juce::URL (urlText);
    }

    return {};
}
} // namespace kelvo::musical
