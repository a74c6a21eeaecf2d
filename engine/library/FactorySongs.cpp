// The songs shipped with the program. They arrive analysed: their analysis is this table.
#include "engine/library/AudioFileLibrary.h"
#include "engine/core/DataFolders.h"

#include <algorithm>
#include <initializer_list>

namespace kelvo::musical
{
namespace
{
    // Only the end is stored: a phrase starts where the one before it ends, the first at 0, so the
    // rows must list phrases in time order.
    struct FactoryPhrase
    {
        PhraseType type;
        EnergyClass energy;
        int64_t endMs;
    };

    // The rows fill these fields by position, so a field added or moved here needs the same change
    // in every row.
    struct FactorySong
    {
        const char* fileName;
        const char* artist; ///< null: taken from the file's tags
        const char* title;  ///< null: taken from the file's tags
        double tempoBpm;
        double originSecs;
        double totalDurationSecs;
        const char* key;
        LoudnessSummary loudness;
        // The list does not own its entries. They live as long as the table because its rows are
        // initialised in place at namespace scope; a row copied out of a shorter-lived object
        // would point to entries that are gone.
        std::initializer_list<FactoryPhrase> phrases;
    };

    constexpr auto intro = PhraseType::intro, verse = PhraseType::verse, chorus = PhraseType::chorus,
                   bridge = PhraseType::bridge, breakdown = PhraseType::breakdown, outro = PhraseType::outro;
    constexpr auto low = EnergyClass::low, medium = EnergyClass::medium, high = EnergyClass::high;

    // The rows must match the shipped files: origins, durations, loudness and phrase ends are
    // measured on the MP3 files as the engine decodes them (tools/analysis_data, factory_songs).
    const FactorySong factorySongs[] = {
        { "factory_song_1.mp3", "Mixwell", "Factory Song 1", 86.0, 16.797, 163.33, "12B", { -6.9288f, -3.6793f, 0.0f },
          { { intro, low, 16794 }, { chorus, high, 44750 }, { breakdown, low, 52073 }, { chorus, high, 78000 },
            { breakdown, low, 89353 }, { chorus, high, 117250 }, { breakdown, low, 134000 }, { chorus, high, 163330 } } },

        { "factory_song_2.mp3", nullptr, nullptr, 123.0, 0.488, 300.016, "3A", { -13.4956f, -10.7034f, -1.2267f },
          { { intro, low, 16098 }, { verse, medium, 47317 }, { chorus, high, 78537 }, { breakdown, low, 94147 },
            { verse, medium, 125366 }, { chorus, high, 156586 }, { bridge, medium, 172195 }, { chorus, high, 203415 },
            { breakdown, low, 219025 }, { chorus, high, 265854 }, { outro, medium, 300016 } } },

        { "factory_song_3.mp3", "Mixwell", "Factory Song 3", 84.5, 0.710, 212.480, "4A", { -14.4900f, -12.4806f, -1.7724f },
          { { intro, low, 12071 }, { verse, medium, 46154 }, { chorus, high, 80237 }, { bridge, medium, 97278 },
            { verse, medium, 131361 }, { chorus, high, 165444 }, { breakdown, low, 182485 }, { outro, low, 212480 } } },

        { "factory_song_4.mp3", nullptr, nullptr, 70.0, 0.857, 138.919, "12A", { -15.9012f, -11.7528f, -1.9213f },
          { { intro, low, 14571 }, { verse, medium, 42000 }, { chorus, high, 69428 }, { breakdown, low, 83143 },
            { verse, medium, 110571 }, { bridge, medium, 124286 }, { chorus, high, 138919 } } },

        { "factory_song_5.mp3", "Mixwell", "Factory Song 5", 124.0, 0.484, 245.812, "8B", { -14.1819f, -10.2025f, -1.6211f },
          { { intro, low, 31452 }, { chorus, high, 124355 }, { breakdown, low, 155323 }, { chorus, high, 245812 } } },
    };

    juce::String phraseNameOf (PhraseType type) { return phraseTypeName (type).toLowerCase(); }

    /** The table gives no energy level; the class stands for it, 3 being the highest. */
    float energyLevelOf (EnergyClass energy) { return static_cast<float> (static_cast<int> (energy) + 1); }

    // Builds a song with its grid, key, loudness and phrases already set. It neither opens the
    // audio file nor checks that it exists.
    std::shared_ptr<AnnotatedAudioFile> makeSong (const FactorySong& row)
    {
        auto song = std::make_shared<AnnotatedAudioFile> (juce::URL (factoryClearedMusicDirectory().getChildFile (row.fileName)));

        // Artist and title are set as a pair: if either is null, neither is set, and both are left
        // to `parseTags`, which `loadFromDisk` calls on each factory song afterwards.
        if (row.artist != nullptr && row.title != nullptr)
            song->setArtistAndTitle (juce::String::fromUTF8 (row.artist), juce::String::fromUTF8 (row.title));

        // A grid of one region. For the first row, a beat lasts 60 / 86 = 0.698 s, so the origin
        // at 16.797 s is beat 24 and the grid starts at about 0.053 s.
        song->setBeatMap (BeatMap (units::Tempo { row.tempoBpm }, units::Seconds { row.originSecs }, units::Seconds { row.totalDurationSecs }));
        song->setAnalysedKey (Key (row.key));
        song->setLoudness (row.loudness);

        PhraseSequence phrases;
        phrases.reserve (row.phrases.size());
        // Carries the end of one phrase over as the start of the next. The first row gives an
        // intro from 0 to 16794 ms, then a chorus from 16794 to 44750 ms.
        int64_t start = 0;
        for (const auto& entry : row.phrases)
        {
            Phrase phrase;
            phrase.name = phraseNameOf (entry.type);
            phrase.type = entry.type;
            phrase.energy_class = entry.energy;
            phrase.energy_level = energyLevelOf (entry.energy);
            phrase.time_start = start;
            // An end before the start would give a negative length; it is raised to the start,
            // which leaves an empty phrase and keeps the sequence from running backwards.
            phrase.time_end = std::max (entry.endMs, start);
            start = phrase.time_end;
            phrases.push_back (phrase);
        }
        song->setPhrases (std::move (phrases));
        return song;
    }
} // namespace

// Each call makes new song objects, in the order of the table. The library's lists are not
// touched, so no lock is needed here; `loadFromDisk` adds the songs to `userFiles` under its own
// lock and does not queue them for analysis.
std::vector<std::shared_ptr<AnnotatedAudioFile>> AudioFileLibrary::factoryAudioFiles()
{
    std::vector<std::shared_ptr<AnnotatedAudioFile>> songs;
    for (const auto& row : factorySongs)
        songs.push_back (makeSong (row));
    return songs;
}
} // namespace kelvo::musical
