#include "engine/audio/FileCache.h"

#include "engine/audio/MemoryCachedAudioReader.h"
#include "engine/audio/ReaderPlausibility.h"
#include "engine/audio/WaveformThumbnail.h"

#include <algorithm>

namespace kelvo::audio
{
FileCache::FileCache (Passkey, File f, bool scopeStarted, AudioFileDetails d, juce::TimeSliceThread& thread)
    : file (std::move (f)), securityScopeStarted (scopeStarted), details (d), cachingThread (&thread)
{
}

FileCache::~FileCache()
{
    if (securityScopeStarted)
        file.stopUsingBookmarkedFile();
    thumbnail.reset();
    views.clear();
    sharedReaderPointer.store (nullptr);
    sharedReader.reset();
}

FileCache::SharedReader* FileCache::getOrCreateSharedReader()
{
    std::scoped_lock lock (mutex);
    return getOrCreateSharedReaderLocked();
}

FileCache::SharedReader* FileCache::getOrCreateSharedReaderLocked()
{
    if (sharedReader == nullptr)
    {
        sharedReader = makeSharedReader();
        sharedReaderPointer.store (sharedReader.get(), std::memory_order_release);
    }
    return sharedReader.get();
}

namespace
{
// A mapped reader loads its samples straight from the mapping, whose start is page-aligned:
// a data chunk that begins at an odd offset (a damaged or unusual file) would make it read
// 16- and 32-bit samples at misaligned addresses. Such a file is read through a stream.
bool samplesAreAligned (const juce::MemoryMappedAudioFormatReader& reader)
{
    // The reader keeps where its samples start to itself; a derived class may name the member.
    struct DataStart : juce::MemoryMappedAudioFormatReader
    {
        static juce::int64 of (const juce::MemoryMappedAudioFormatReader& r) { return r.*(&DataStart::dataChunkStart); }
    };

    const auto width = reader.bitsPerSample == 24 ? 1 : static_cast<juce::int64> (reader.bitsPerSample / 8);
    return width <= 1 || DataStart::of (reader) % width == 0;
}
} // namespace

std::unique_ptr<FileCache::SharedReader> FileCache::makeSharedReader() const
{
    auto* format = details.format;
    if (format == nullptr)
        return nullptr;

    const auto localFile = file.getLocalFile();
    auto holder = std::make_unique<SharedReader>();

    // The whole file is mapped once, here: mapping again later would pull the memory from
    // under a view that the audio thread is reading.
    if (auto mapped = ReaderPlausibility::admit (std::unique_ptr<juce::AudioFormatReader> (format->createMemoryMappedReader (localFile))))
    {
        auto* mappedReader = static_cast<juce::MemoryMappedAudioFormatReader*> (mapped.get());
        if (samplesAreAligned (*mappedReader) && mappedReader->mapEntireFile())
        {
            // The header's length may still exceed the data that follows it; reads stay
            // within what is mapped.
            mappedReader->lengthInSamples = std::min (mappedReader->lengthInSamples, mappedReader->getMappedSection().getEnd());
            holder->mapped = mappedReader;
            holder->reader = std::move (mapped);
            return holder;
        }
    }

    auto stream = localFile.createInputStream();
    if (stream == nullptr)
        return nullptr;

    auto source = ReaderPlausibility::admit (std::unique_ptr<juce::AudioFormatReader> (format->createReaderFor (stream.get(), true)));
    stream.release(); // the reader owns it, or the format deleted it
    if (source == nullptr)
        return nullptr;

    auto cached = std::make_unique<MemoryCachedAudioReader> (std::move (source), *cachingThread);
    cached->setReadTimeoutMs (readerTimeoutMs);
    holder->cached = cached.get();
    holder->reader = std::move (cached);
    return holder;
}

std::unique_ptr<FileCache::View> FileCache::createView (bool wholeFile, juce::Range<int64_t> sourceRange)
{
    std::scoped_lock lock (mutex);
    auto* reader = getOrCreateSharedReaderLocked();

    if (wholeFile && reader != nullptr && reader->cached != nullptr)
        reader->cached->setWantedRange ({ 0, reader->cached->lengthInSamples });

    std::unique_ptr<View> view (new View (shared_from_this(), reader, wholeFile, sourceRange));
    views.emplace_back (view.get());
    return view;
}

int FileCache::getNumViews() const
{
    std::scoped_lock lock (mutex);
    return (int) std::count_if (views.begin(), views.end(), [] (const auto& v) { return v != nullptr; });
}

void FileCache::removeView (const View& view)
{
    std::scoped_lock lock (mutex);
    views.erase (std::remove_if (views.begin(), views.end(),
                                 [&view] (const auto& handle) { return handle == &view || handle == nullptr; }),
                 views.end());
}

void FileCache::startLoadingThumbnail (int, juce::AudioFormatManager& formatManager,
                                       juce::AudioThumbnailCache& thumbnailCache, bool multiband)
{
    if (thumbnail != nullptr && (! multiband || thumbnail->isMultiband()))
        return;

    // The old thumbnail (and its loading) ends when the new one takes its place.
    thumbnail = std::make_unique<WaveformThumbnail> (formatManager, thumbnailCache, multiband);
    thumbnail->setSource (new juce::FileInputSource (file.getLocalFile()));
}

FileCache::View::View (std::shared_ptr<FileCache> c, SharedReader* r, bool whole, juce::Range<int64_t> sourceRange)
    : cache (std::move (c)), reader (r), wholeFile (whole), range (sourceRange), position (sourceRange.getStart())
{
}

FileCache::View::~View()
{
    cache->removeView (*this);
    masterReference.clear();
}

void FileCache::View::readRangeFromSource (juce::Range<int64_t> sourceRange, juce::AudioBuffer<float>& buffer,
                                           int startOffset) const
{
    const auto total = (int) sourceRange.getLength();
    const int numChannels = buffer.getNumChannels();
    if (total <= 0 || numChannels <= 0)
        return;

    auto* source = reader != nullptr ? reader->reader.get() : nullptr;
    const auto readable = source != nullptr ? sourceRange.getIntersectionWith ({ 0, source->lengthInSamples })
                                            : juce::Range<int64_t>();
    if (readable.isEmpty())
    {
        buffer.clear (startOffset, total);
        return;
    }

    const auto before = (int) (readable.getStart() - sourceRange.getStart());
    const auto after = (int) (sourceRange.getEnd() - readable.getEnd());
    if (before > 0)
        buffer.clear (startOffset, before);
    if (after > 0)
        buffer.clear (startOffset + total - after, after);

    // A fixed array keeps this free of allocation; files have far fewer channels.
    constexpr int maxChannels = 64;
    const int channels = std::min (numChannels, maxChannels);
    float* destinations[maxChannels];
    for (int channel = 0; channel < channels; ++channel)
        destinations[channel] = buffer.getWritePointer (channel, startOffset + before);
    for (int channel = channels; channel < numChannels; ++channel)
        buffer.clear (channel, startOffset, total);

    const auto count = (int) readable.getLength();
    if (reader->cached != nullptr)
    {
        const int timeout = waitsForData.load() ? reader->cached->getReadTimeoutMs() : 0;
        reader->cached->readCached (destinations, channels, 0, readable.getStart(), count, timeout);
    }
    else if (! source->read (destinations, channels, readable.getStart(), count))
    {
        for (int channel = 0; channel < channels; ++channel)
            juce::FloatVectorOperations::clear (destinations[channel], count);
    }
}
} // namespace kelvo::audio
