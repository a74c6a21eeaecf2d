// The library file keeps its form whoever writes it: the same keys in the same order with the
// same value types as the reference below, which the library's writer produced for this small
// library before saves moved to a background thread.
#include "engine/core/DataFolders.h"
#include "engine/core/JsonReader.h"
#include "engine/library/AudioFileLibrary.h"
#include "engine/library/MusicLibraryFile.h"
#include "engine/testing/MessagePump.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <functional>

namespace kelvo::musical
{
namespace
{
    /** Every kind of member a song record can hold, spread over four songs: a fully analysed
        song with a tagged key, an imported sample whose analysis failed, a stem and a removed
        song with loudness but no phrases. */
    void fillSmallLibrary (AudioFileLibrary& library)
    {
        auto analysed = std::make_shared<AnnotatedAudioFile> (juce::URL ("file:///music/Artist/One.mp3"));
        analysed->setBeatMap (BeatMap (units::Tempo { 124.5 }, units::Seconds { 0.125 }, units::Seconds { 301.75 }));
        analysed->setAnalysedKey (Key ("8A"));
        analysed->setTaggedKey (Key ("3B"));
        // The first level is chosen with care: 0.1f has no exact binary form, so widened to double
        // it must appear in the file as 0.1000000014901161, while 2.75f is exact and stays 2.75.
        // The peak of -0.1f below does the same for loudness.
        analysed->setPhrases (PhraseSequence {
            { "intro", 0, 705600, PhraseType::intro, EnergyClass::low, 0.1f },
            { "chorus", 705600, 13230000, PhraseType::chorus, EnergyClass::high, 2.75f },
        });
        analysed->setLoudness (LoudnessSummary { -7.25f, -4.5f, -0.1f });
        analysed->setStemsDirName ("One stems");

        // A file in the data folder's imported_audio is identified by its place there,
        // "IMPORTED_AUDIO_DIR|Two.wav", while the other songs carry their whole URL after
        // "CUSTOM_MUSIC_DIR|".
        auto sample = std::make_shared<AnnotatedAudioFile> (juce::URL (userAssetsRootDirectory().getChildFile ("imported_audio/Two.wav")));
        sample->setIsSample (true);
        // No beat map, key, phrases or loudness are set, so the record must leave those members
        // out instead of writing them empty.
        sample->setAnalysisFailed (true);

        // The escaped space has to survive: the identifier in the reference still reads
        // "One%20stems".
        auto stem = std::make_shared<AnnotatedAudioFile> (juce::URL ("file:///music/Artist/One%20stems/drums.wav"));
        stem->setStemType (StemType::drums);
        stem->setMissingAlertSeen (true);

        auto removed = std::make_shared<AnnotatedAudioFile> (juce::URL ("file:///music/Gone.flac"));
        // Whole numbers held as doubles: the file must say 90.0 and 0.0, because 90 and 0 would
        // parse as integers and fail the comparison of kinds.
        removed->setBeatMap (BeatMap (units::Tempo { 90.0 }, units::Seconds { 0.0 }, units::Seconds { 60.0 }));
        // Phrases that are set but empty differ from phrases never set: this record holds an empty
        // inner "phrases" array, where the sample has no such member.
        removed->setPhrases (PhraseSequence {});
        removed->setLoudness (LoudnessSummary { -12.0f, -9.0f, -3.0f });

        const juce::ScopedLock hold (library.lock);
        library.userFiles = { analysed, sample, stem };
        library.removedFiles = { removed };
    }

    /** The file the library's writer made of fillSmallLibrary before saves moved to the
        writer thread. */
    const char* const referenceFile = R"({
  "formatVersion": 1,
  "imported": [
    {
      "id": "CUSTOM_MUSIC_DIR|file:///music/Artist/One.mp3",
      "taggedKey": "3B",
      "isSample": false,
      "analysisFailed": false,
      "missingAlertSeen": false,
      "beatMap": {
        "tempo": 124.5,
        "originSecs": 0.125,
        "totalDurationSecs": 301.75
      },
      "analysedKey": "8A",
      "phrases": {
        "phrases": [
          {
            "name": "intro",
            "time_start": 0,
            "time_end": 705600,
            "type": "intro",
            "energy_class": "low",
            "energy_level": 0.1000000014901161
          },
          {
            "name": "chorus",
            "time_start": 705600,
            "time_end": 13230000,
            "type": "chorus",
            "energy_class": "high",
            "energy_level": 2.75
          }
        ]
      },
      "maxSLUFS": -7.25,
      "maxMLUFS": -4.5,
      "maxPeakdB": -0.1000000014901161,
      "stemsDirName": "One stems"
    },
    {
      "id": "IMPORTED_AUDIO_DIR|Two.wav",
      "isSample": true,
      "analysisFailed": true,
      "missingAlertSeen": false
    },
    {
      "id": "CUSTOM_MUSIC_DIR|file:///music/Artist/One%20stems/drums.wav",
      "isSample": false,
      "analysisFailed": false,
      "missingAlertSeen": true,
      "stemType": "drums"
    }
  ],
  "removed": [
    {
      "id": "CUSTOM_MUSIC_DIR|file:///music/Gone.flac",
      "isSample": false,
      "analysisFailed": false,
      "missingAlertSeen": false,
      "beatMap": {
        "tempo": 90.0,
        "originSecs": 0.0,
        "totalDurationSecs": 60.0
      },
      "phrases": {
        "phrases": []
      },
      "maxSLUFS": -12.0,
      "maxMLUFS": -9.0,
      "maxPeakdB": -3.0
    }
  ]
})";

    // Names the stored type because comparing values is not enough: juce::var treats the integer
    // 90 and the double 90.0 as equal.
    juce::String kindOf (const juce::var& value)
    {
        if (value.isVoid()) return "void";
        if (value.isBool()) return "bool";
        if (value.isInt()) return "int";
        if (value.isInt64()) return "int64";
        if (value.isDouble()) return "double";
        if (value.isString()) return "string";
        if (value.isArray()) return "array";
        if (value.getDynamicObject() != nullptr) return "object";
        return "other";
    }

    /** The same members in the same order, of the same kinds, with the same values. */
    void expectSameForm (const juce::var& expected, const juce::var& actual, const juce::String& path = "root")
    {
        // Ends only this call when it fails, so siblings are still compared. It also lets the code
        // below use actual as an object or array without checking again.
        ASSERT_EQ (kindOf (actual), kindOf (expected)) << path;

        if (auto* object = expected.getDynamicObject())
        {
            juce::StringArray expectedKeys, actualKeys;
            for (const auto& member : object->getProperties())
                expectedKeys.add (member.name.toString());
            for (const auto& member : actual.getDynamicObject()->getProperties())
                actualKeys.add (member.name.toString());
            // Compared as ordered lists, so a missing, an added and a moved member all fail, and
            // the values are not compared under keys that do not match.
            ASSERT_EQ (actualKeys, expectedKeys) << path;

            for (const auto& key : expectedKeys)
                expectSameForm (expected[juce::Identifier (key)], actual[juce::Identifier (key)], path + "." + key);
        }
        else if (const auto* list = expected.getArray())
        {
            // Must hold before the loop, which indexes both arrays by the expected size.
            ASSERT_EQ (actual.size(), list->size()) << path;
            for (int i = 0; i < list->size(); ++i)
                expectSameForm ((*list)[i], actual[i], path + "[" + juce::String (i) + "]");
        }
        else
        {
            // The path tells which value differs, for example root.imported[0].beatMap.tempo.
            EXPECT_EQ (actual, expected) << path << ": " << actual.toString() << " against " << expected.toString();
        }
    }

    // A text that does not parse is recorded as a failure and gives a void value, which then fails
    // the comparison of kinds too. EXPECT is used because ASSERT cannot return from a function
    // that has a result.
    juce::var parsedByJuce (const juce::String& text)
    {
        juce::var root;
        EXPECT_TRUE (juce::JSON::parse (text, root).wasOk());
        return root;
    }

    juce::var parsedByOurReader (const juce::String& text)
    {
        juce::var root;
        EXPECT_TRUE (core::JsonReader::parse (text, root).wasOk());
        return root;
    }

    // One way to get the library onto disk. The save function takes the owning pointer by
    // reference so that it may also destroy the library, and it must not return before the file is
    // complete, since the text is read straight afterwards.
    struct SavePath
    {
        const char* name;
        std::function<void (std::unique_ptr<AudioFileLibrary>&)> save;
    };

    // GoogleTest finds this by its name and argument type and prints the case's name in messages
    // instead of the bytes of the struct.
    void PrintTo (const SavePath& value, std::ostream* out) { *out << value.name; }

    const SavePath savePaths[] = {
        { "Directly", [] (auto& library) { library->saveToDisk(); } },
        { "OnTheWriterThread",
          [] (auto& library) {
              library->saveInBackground();
              // The save may still be running when saveInBackground returns, so reading the file
              // without this wait could find it absent.
              library->waitForBackgroundSave();
          } },
        { "LaterAsEditsDo",
          [] (auto& library) {
              library->saveLater();
              // Pumps messages while it waits for the file. A file that exists need not be
              // finished, hence the wait that follows. A failed ASSERT leaves only this lambda,
              // and the test then reads whatever is there.
              ASSERT_TRUE (kelvo::testing::pumpUntil ([] { return userMusicLibraryJSONFile().existsAsFile(); }));
              library->waitForBackgroundSave();
          } },
        // What the writer was handed is written before the library goes.
        { "AtTeardown",
          [] (auto& library) {
              library->saveInBackground();
              // Leaves the fixture's pointer null, so a test must not use the library after
              // savedText.
              library.reset();
          } },
    };

    class LibraryFileForm : public ::testing::TestWithParam<SavePath>
    {
    protected:
        // The members are initialised before this body runs, so the test folders are in place and
        // the library exists when the songs are made.
        LibraryFileForm() { fillSmallLibrary (*library); }

        juce::String savedText()
        {
            GetParam().save (library);
            return userMusicLibraryJSONFile().loadFileAsString();
        }

        // Has to stay above the library: it is then set up first and removed last, after a library
        // with a pending save has been destroyed.
        kelvo::testing::ScopedSongTestFolders folders;
        std::unique_ptr<AudioFileLibrary> library = std::make_unique<AudioFileLibrary>();
    };

    TEST_P (LibraryFileForm, ReadsAsTheReferenceThroughBothReaders)
    {
        const auto text = savedText();
        const auto reference = parsedByJuce (referenceFile);

        // Both parses are held against one reference, so the two readers must also agree on kinds,
        // such as int against int64, and on the order of members.
        expectSameForm (reference, parsedByJuce (text));
        expectSameForm (reference, parsedByOurReader (text));
    }

    TEST_P (LibraryFileForm, SongsReadBackAsTheyWereSaved)
    {
        const auto text = savedText();
        const auto reference = parsedByJuce (referenceFile);

        // The loops run over the reference's lists, so a surplus record in the file goes unnoticed
        // here; the comparison of list sizes in the test above catches it.
        for (const auto& root : { parsedByJuce (text), parsedByOurReader (text) })
            for (const auto* list : { "imported", "removed" })
                for (int i = 0; i < reference[list].size(); ++i)
                {
                    // The song read from the file, written again as a record's text.
                    const auto song = AnnotatedAudioFile::fromHeavyJSON (root[list][i]);
                    // The record passes through text once more so that its values have the kinds a
                    // parser gives them, not those toHeavyJSON happened to put in the var.
                    expectSameForm (reference[list][i], parsedByJuce (juce::JSON::toString (song->toHeavyJSON())),
                                    juce::String (list) + "[" + juce::String (i) + "]");
                }
    }

    // The name becomes the end of the test's full name, as in
    // Saves/LibraryFileForm.SongsReadBackAsTheyWereSaved/AtTeardown, so it must be unique and made
    // of letters, digits or underscores.
    INSTANTIATE_TEST_SUITE_P (Saves, LibraryFileForm, ::testing::ValuesIn (savePaths),
                              [] (const ::testing::TestParamInfo<SavePath>& info) { return std::string (info.param.name); });
} // namespace
} // namespace kelvo::musical
