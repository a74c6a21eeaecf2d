#include "engine/library/AudioFileLibrary.h"

#include "engine/library/MusicLibraryFile.h"

namespace kelvo::musical
{
namespace
{
    juce::Array<juce::var> heavyRecordsOf (const std::vector<std::shared_ptr<AnnotatedAudioFile>>& songs)
    {
        juce::Array<juce::var> records;
        records.ensureStorageAllocated (static_cast<int> (songs.size()));
        for (const auto& song : songs)
            if (song != nullptr)
                records.add (song->toHeavyJSON());
        return records;
    }
} // namespace

juce::var AudioFileLibrary::toJSON() const
{
    auto* root = new juce::DynamicObject();
    juce::var result (root);
    root->setProperty ("formatVersion", 1);
    root->setProperty ("imported", heavyRecordsOf (userFiles));
    root->setProperty ("removed", heavyRecordsOf (removedFiles));
    return result;
}

void AudioFileLibrary::saveToDisk()
{
    const juce::ScopedLock hold (lock);
    writeMusicLibraryFile (userMusicLibraryJSONFile(), toJSON());
}
} // namespace kelvo::musical
