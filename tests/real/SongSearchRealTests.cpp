#include "engine/capi/EngineLifecycle.h"
#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "engine/library/AnnotatedAudioFile.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/library/BeatMap.h"
#include "engine/library/Key.h"
#include "engine/testing/AudioFileFixtures.h"
#include "tests/real/EngineFixture.h"
#include "ui/bridge/AudioEngineBridge.h"
#include "ui/bridge/EngineData.h"
#include "ui/bridge/EngineText.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/ShownSongsHolder.h"
#include "ui/bridge/SongListCandidates.h"
#include "ui/bridge/SongListController.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace
{
using kelvo::musical::AnnotatedAudioFile;

// Two analysed songs at 128 BPM added to the engine's library for one test, one in A minor and
// one in C major; taken out and the library saved again when the test ends.
class TwoSongsAt128
{
public:
    TwoSongsAt128()
    {
        auto* engine = kelvo::capi::currentEngine();
        if (engine == nullptr)
            return;
        library = &engine->musicLibrary;
        aMinor = add ("Night Drive.wav", "Am");
        cMajor = add ("Sunrise.wav", "C");
        library->notifyChange();
    }

    ~TwoSongsAt128()
    {
        if (library == nullptr)
            return;
        library->waitForBackgroundSave();
        {
            const juce::ScopedLock hold (library->lock);
            auto& songs = library->userFiles;
            for (auto it = songs.begin(); it != songs.end();)
                it = (*it == aMinor || *it == cMajor) ? songs.erase (it) : std::next (it);
        }
        library->saveToDisk();
        library->notifyChange();
    }

    bool ready() const { return library != nullptr; }

    std::shared_ptr<AnnotatedAudioFile> aMinor, cMajor;

private:
    std::shared_ptr<AnnotatedAudioFile> add (const juce::String& name, const std::string& key)
    {
        const auto file = juce::File (folder.path().toStdString()).getChildFile (name);
        EXPECT_TRUE (kelvo::testing::audiofixtures::writeSine (file, 2.0));
        auto song = std::make_shared<AnnotatedAudioFile> (juce::URL (file));
        // The analysis a real run would store: a generated sine has no key a detector would
        // agree on, so the key is set as the analysis stores it.
        song->setBeatMap (kelvo::musical::BeatMap (kelvo::units::Tempo { 128.4 }, kelvo::units::Seconds { 0.0 }, kelvo::units::Seconds { 2.0 }));
        song->setAnalysedKey (kelvo::musical::Key (key));
        song->setLoudness (kelvo::musical::LoudnessSummary { -8.0f, -6.0f, -1.0f });
        song->setPhrases (kelvo::musical::PhraseSequence {});
        const juce::ScopedLock hold (library->lock);
        library->userFiles.push_back (song);
        return song;
    }

    QTemporaryDir folder;
    kelvo::musical::AudioFileLibrary* library = nullptr;
};

std::vector<QString> fileNamesOf (const bridge::ShownSongsHolder::Songs& songs)
{
    std::vector<QString> names;
    for (const auto& song : *songs)
        names.push_back (bridge::EngineText (MIXWELL_ENGINE (songInfo_fileName) (song.song)).text());
    return names;
}
} // namespace

TEST (SongSearchReal, TempoAndKeyWordsListOnlyThe128BpmAMinorSong)
{
    auto* bridge = realtests::EngineFixture::instance().startedBridge();
    ASSERT_NE (bridge, nullptr);
    if (MIXWELL_ENGINE (musicLibrary_numberOfSongs)() == 0)
        bridge::loadEngineDataFromDisk();
    TwoSongsAt128 added;
    ASSERT_TRUE (added.ready());

    auto& library = bridge->musicLibraryService();
    bridge::ShownSongsHolder holder;
    kit::Value<QString> search;
    bridge::SongListController list (library, holder, { &search, [&] { return bridge::libraryCandidates (library); }, nullptr, {}, {} }, [] {});
    ASSERT_EQ (list.shownSongs()->size(), std::size_t (realtests::EngineFixture::songCount + 2));

    // The engine writes keys in wheel form: A minor is "8A", so that is the word that finds it.
    const auto aMinor = MIXWELL_ENGINE (musicLibrary_findSongInfoByPath) (added.aMinor->getLocalFile().getFullPathName().toRawUTF8());
    EXPECT_STREQ (MIXWELL_ENGINE (songInfo_key) (aMinor.song), "8A");
    search.set ("128 8a");
    EXPECT_EQ (fileNamesOf (list.shownSongs()), std::vector<QString> { "Night Drive.wav" });
    search.set ("128");
    EXPECT_EQ (fileNamesOf (list.shownSongs()), (std::vector<QString> { "Night Drive.wav", "Sunrise.wav" }));
    search.set ("night 8a");
    EXPECT_EQ (fileNamesOf (list.shownSongs()), std::vector<QString> { "Night Drive.wav" });
    // The fixture's songs at 120 to 122 BPM have no key: the tempo alone finds them.
    search.set ("121");
    EXPECT_EQ (fileNamesOf (list.shownSongs()), std::vector<QString> { "Song 2.wav" });
    EXPECT_EQ (holder.shownSongs(), list.shownSongs());
}
