/*
 * Checks that a song keeps its stored members when it is written out and read back in three forms:
 * the heavy JSON record with the full analysis, the light JSON entry and the light ValueTree. Most
 * tests start from one fully filled song or a bare one, write it, read the result into a second
 * song and compare the two. Others hand the readers partial, mistyped or out-of-range data and pin
 * the default each member falls back to. The annotation stage matters to both JSON writers: while
 * a stage is set, the members it is working on are left out.
 */
#include "engine/library/AnnotatedAudioFile.h"
#include "engine/testing/SongTestFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelvo::musical
{
namespace
{
    using units::Seconds;
    using units::Tempo;

    // EXPECT_TRUE does not stop the test, so a text that fails to parse is reported and its void
    // value still returned. Texts that are meant to fail therefore go to juce::JSON::parse
    // directly.
    juce::var parse (const juce::String& json)
    {
        juce::var result;
        EXPECT_TRUE (juce::JSON::parse (json, result).wasOk()) << json;
        return result;
    }

    // Keys come back in the order they were added to the object, which lets callers check the
    // written order. A value that is not an object gives an empty list, so a comparison fails
    // instead of dereferencing null.
    juce::StringArray keysOf (const juce::var& object)
    {
        juce::StringArray keys;
        if (auto* o = object.getDynamicObject())
            for (const auto& property : o->getProperties())
                keys.add (property.name.toString());
        return keys;
    }

    /** Every stored member set to a value that differs from its default. */
    std::shared_ptr<AnnotatedAudioFile> fullyAnalysedSong (const juce::File& file)
    {
        auto song = std::make_shared<AnnotatedAudioFile> (juce::URL (file));
        song->setTaggedKey (Key ("Am"));
        // Differs from the tagged key, so a reader or writer that swaps the two is caught.
        song->setAnalysedKey (Key ("3B"));
        song->setIsSample (true);
        song->setAnalysisFailed (true);
        song->setMissingAlertSeen (true);
        // The tempo has twelve decimal places to show up any rounding on the way through text. The
        // total of 301.25 also differs from the 211.0 the light test sets as last duration, so the
        // two lengths can't be confused.
        song->setBeatMap (BeatMap (Tempo { 123.456789012345 }, Seconds { 0.123456789 }, Seconds { 301.25 }));
        song->setPhrases (PhraseSequence {
            { "intro", 0, 16794, PhraseType::intro, EnergyClass::low, 0.5f },
            { "drop", 16794, 44750, PhraseType::chorus, EnergyClass::high, 2.75f },
            { "end", 44750, 52073, PhraseType::respiro, EnergyClass::medium, 1.0f },
        });
        // Three different values, so a mix-up between the loudness keys makes the comparison fail.
        song->setLoudness (LoudnessSummary { -6.9288f, -3.6793f, -0.25f });
        song->setStemsDirName (juce::String ("song.mp3"));
        song->setStemType (StemType::drums);
        return song;
    }

    /** The members a heavy record keeps, for comparing a song with its read-back copy. */
    void expectSameStoredMembers (const AnnotatedAudioFile& a, const AnnotatedAudioFile& b)
    {
        // The URL is compared through getURL and the rest through one snapshot of each song. The
        // light flag, last tempo and last duration are left out because the heavy record has no
        // keys for them. A new key in the heavy record needs a line here too, or the round trip
        // tests won't notice its loss.
        const auto x = a.snapshot(), y = b.snapshot();
        EXPECT_EQ (a.getURL(), b.getURL());
        EXPECT_EQ (x.taggedKey, y.taggedKey);
        EXPECT_EQ (x.analysedKey, y.analysedKey);
        EXPECT_EQ (x.isSample, y.isSample);
        EXPECT_EQ (x.analysisFailed, y.analysisFailed);
        EXPECT_EQ (x.missingAlertSeen, y.missingAlertSeen);
        EXPECT_EQ (x.beatMap, y.beatMap);
        EXPECT_EQ (x.phrases, y.phrases);
        EXPECT_EQ (x.loudness, y.loudness);
        EXPECT_EQ (x.stemsDirName, y.stemsDirName);
        EXPECT_EQ (x.stemType, y.stemType);
    }

    class StoredSongForms : public ::testing::Test
    {
    protected:
        // Must stay declared before songFile: members are initialised in declaration order, and
        // songFile's initialiser calls this one.
        kelvo::testing::ScopedSongTestFolders folders;
        juce::File songFile = folders.elsewhere ("music/song.mp3");
    };

    //==============================================================================
    TEST_F (StoredSongForms, HeavyRecordWritesItsKeysInFileOrder)
    {
        const auto record = fullyAnalysedSong (songFile)->toHeavyJSON();

        // StringArray equality compares position by position, so a missing, extra or moved key
        // fails. Loudness is stored as three flat keys, while the beat map and the phrases are
        // nested objects.
        EXPECT_EQ (keysOf (record), juce::StringArray ({ "id", "taggedKey", "isSample", "analysisFailed", "missingAlertSeen", "beatMap", "analysedKey",
                                                         "phrases", "maxSLUFS", "maxMLUFS", "maxPeakdB", "stemsDirName", "stemType" }));
        EXPECT_EQ (keysOf (record["beatMap"]), juce::StringArray ({ "tempo", "originSecs", "totalDurationSecs" }));
        // The list sits one level down: the outer "phrases" is an object whose own "phrases"
        // member is the array.
        EXPECT_EQ (keysOf (record["phrases"]["phrases"][0]),
                   juce::StringArray ({ "name", "time_start", "time_end", "type", "energy_class", "energy_level" }));
        // The key was set as "Am" but is stored by its Camelot code, in which A minor is 8A.
        EXPECT_EQ (record["taggedKey"].toString(), "8A");
        EXPECT_EQ (record["stemType"].toString(), "drums");
        EXPECT_EQ (record["phrases"]["phrases"][1]["type"].toString(), "chorus");
        EXPECT_EQ (record["phrases"]["phrases"][2]["energy_class"].toString(), "medium");
    }

    TEST_F (StoredSongForms, RunningAnalysisIsNotWritten)
    {
        struct StageCase
        {
            // Empty means that no analysis is running.
            std::optional<AnnotationStage> stage;
            bool analysisWritten;
            bool stemsDirNameWritten;
        };

        // Any of the four analysis stages holds back all the analysis keys, not just its own
        // result: during loudness, for example, the beat map is left out as well. Stem separation
        // holds back the stems folder name alone.
        const StageCase cases[] = {
            { std::nullopt, true, true },
            { AnnotationStage::loudness, false, true },
            { AnnotationStage::beatTracking, false, true },
            { AnnotationStage::keyDetection, false, true },
            { AnnotationStage::phraseDetection, false, true },
            { AnnotationStage::stemSeparation, true, false },
        };

        for (const auto& c : cases)
        {
            auto song = fullyAnalysedSong (songFile);
            // Set after the song has been filled, so the values exist and the stage alone decides
            // whether they are written.
            song->setAnnotationStage (c.stage);
            const auto stageName = c.stage ? juce::String (static_cast<int> (*c.stage)) : juce::String ("none");

            const auto heavy = song->toHeavyJSON();
            for (const char* key : { "beatMap", "analysedKey", "phrases", "maxSLUFS", "maxMLUFS", "maxPeakdB" })
                EXPECT_EQ (heavy.hasProperty (key), c.analysisWritten) << key << " at stage " << stageName;
            EXPECT_EQ (heavy.hasProperty ("stemsDirName"), c.stemsDirNameWritten) << "stage " << stageName;
            // These keys do not depend on the stage and must be present in each case.
            for (const char* key : { "id", "taggedKey", "isSample", "analysisFailed", "missingAlertSeen", "stemType" })
                EXPECT_TRUE (heavy.hasProperty (key)) << key << " at stage " << stageName;

            const auto light = song->toLightJSON();
            EXPECT_EQ (light.hasProperty ("analysedKey"), c.analysisWritten) << "stage " << stageName;
            // No last tempo was set on this song, so the "lastBpm" expected here comes from its
            // beat map and disappears along with it.
            EXPECT_EQ (light.hasProperty ("lastBpm"), c.analysisWritten) << "stage " << stageName;
            EXPECT_EQ (light.hasProperty ("stemsDirName"), c.stemsDirNameWritten) << "stage " << stageName;
        }
    }

    TEST_F (StoredSongForms, HeavyRoundTripKeepsEveryStoredMember)
    {
        const auto song = fullyAnalysedSong (songFile);

        // Through the text, as the library file holds it.
        const auto text = juce::JSON::toString (song->toHeavyJSON(), false, 15);
        // Going through text tests number formatting as well as the mapping of members. Fifteen
        // decimal places are enough for the tempo's twelve; with fewer than twelve it would be
        // rounded and the beat maps would differ.
        const auto copy = AnnotatedAudioFile::fromHeavyJSON (parse (text));
        expectSameStoredMembers (*song, *copy);

        // A song with nothing set must come back with nothing set, not with defaults filled in.
        // This copy is read straight from the var, without the text step.
        const auto bare = std::make_shared<AnnotatedAudioFile> (juce::URL (songFile));
        const auto bareCopy = AnnotatedAudioFile::fromHeavyJSON (bare->toHeavyJSON());
        expectSameStoredMembers (*bare, *bareCopy);
        EXPECT_FALSE (bareCopy->phrases().has_value());
        EXPECT_FALSE (bareCopy->loudness().has_value());
    }

    TEST_F (StoredSongForms, HeavyReaderDefaults)
    {
        const auto song = AnnotatedAudioFile::fromHeavyJSON (parse (R"({
            "id": "CUSTOM_MUSIC_DIR|file:///music/a.mp3",
            "maxSLUFS": -9.5,
            "phrases": { "phrases": [ { "time_start": 5000, "time_end": 3000 },
                                      { "name": "x", "type": "Intro", "energy_class": "HIGH" } ] },
            "stemType": "Vocals"
        })"));

        const auto loudness = song->loudness();
        ASSERT_TRUE (loudness.has_value());
        // A maximum that is missing beside maxSLUFS reads as -300.
        EXPECT_EQ (*loudness, (LoudnessSummary { -9.5f, -300.0f, -300.0f }));

        const auto phrases = song->phrases();
        ASSERT_TRUE (phrases.has_value());
        ASSERT_EQ (phrases->size(), 2u);
        // The stored start of 5000 lies after the end of 3000, so the start is pulled down to the
        // end, giving an empty phrase at 3000. The missing name, type, class and level take the
        // defaults listed here.
        EXPECT_EQ ((*phrases)[0], (Phrase { "not specified", 3000, 3000, PhraseType::unknown, EnergyClass::low, 0.0f }));
        EXPECT_EQ ((*phrases)[1].type, PhraseType::unknown) << "names match case-sensitively";
        // "HIGH" is not matched either, and falls back to the same class as a missing one.
        EXPECT_EQ ((*phrases)[1].energy_class, EnergyClass::low);

        EXPECT_EQ (song->stemType(), StemType::other);
        EXPECT_FALSE (song->isSample());
        EXPECT_FALSE (song->analysisFailed());
        EXPECT_FALSE (song->missingAlertSeen());
        EXPECT_FALSE (song->taggedKey().has_value());
        EXPECT_FALSE (song->beatMap().has_value());
        // For this prefix, what follows the bar is the file's URL itself.
        EXPECT_EQ (song->getURL(), juce::URL ("file:///music/a.mp3"));
    }

    TEST_F (StoredSongForms, LoudnessNeedsMaxSLUFSAndPhrasesNeedOnlyTheirKey)
    {
        // Without maxSLUFS the other two maxima are dropped, even though both are valid numbers.
        const auto noShortTerm = AnnotatedAudioFile::fromHeavyJSON (parse (R"({ "maxMLUFS": -3, "maxPeakdB": 0 })"));
        EXPECT_FALSE (noShortTerm->loudness().has_value());
        EXPECT_FALSE (noShortTerm->phrases().has_value());
        EXPECT_TRUE (noShortTerm->getURL().isEmpty());

        // An empty list, an object without the inner list and a plain number all read as phrases
        // that are present but empty, which is distinct from the absent phrases checked above.
        for (const char* phrases : { R"({ "phrases": { "phrases": [] } })", R"({ "phrases": {} })", R"({ "phrases": 7 })" })
        {
            const auto song = AnnotatedAudioFile::fromHeavyJSON (parse (phrases));
            // ASSERT leaves the test here, before the next line dereferences an empty optional.
            ASSERT_TRUE (song->phrases().has_value()) << phrases;
            EXPECT_TRUE (song->phrases()->empty()) << phrases;
        }
    }

    TEST_F (StoredSongForms, StemTypeTexts)
    {
        // Only the exact lower-case names match; "Vocals" and the empty text both read as other.
        const std::pair<const char*, StemType> cases[] = {
            { "bass", StemType::bass }, { "drums", StemType::drums },   { "vocals", StemType::vocals },
            { "other", StemType::other }, { "Vocals", StemType::other }, { "", StemType::other },
        };

        for (const auto& [text, type] : cases)
        {
            auto record = parse ("{}");
            record.getDynamicObject()->setProperty ("stemType", text);
            EXPECT_EQ (AnnotatedAudioFile::fromHeavyJSON (record)->stemType(), type) << text;
        }
    }

    TEST_F (StoredSongForms, BeatMapIsStoredAsOneRegionAndOnlyAUsableOneIsRead)
    {
        auto song = std::make_shared<AnnotatedAudioFile> (juce::URL (songFile));
        // Two regions go in, 128 from 0.5 s and 64 from 30 s. The stored form has room for one
        // tempo and one origin, so the copy is a single region at 128 from 0.5 s lasting the full
        // 200 s: the second tempo is lost.
        song->setBeatMap (BeatMap ({ { Tempo { 128.0 }, Seconds { 0.5 } }, { Tempo { 64.0 }, Seconds { 30.0 } } }, Seconds { 200.0 }));

        const auto copy = AnnotatedAudioFile::fromHeavyJSON (song->toHeavyJSON());
        ASSERT_TRUE (copy->beatMap().has_value());
        EXPECT_EQ (*copy->beatMap(), BeatMap (Tempo { 128.0 }, Seconds { 0.5 }, Seconds { 200.0 }));

        // The conversions divide by the tempo: such a grid would put every beat at infinity.
        const auto grid = [] (juce::var tempo, juce::var origin) {
            juce::var map;
            auto* object = new juce::DynamicObject();
            // The var takes a reference at once and so owns the new object; without it nothing
            // would delete the object.
            map = object;
            // A void argument, written {} below, leaves its key out, so a missing value can be
            // tested as well as a bad one.
            if (! tempo.isVoid())
                object->setProperty ("tempo", tempo);
            if (! origin.isVoid())
                object->setProperty ("originSecs", origin);
            return map;
        };
        const auto infinity = std::numeric_limits<double>::infinity();
        // In order: tempo missing, zero, negative, text, infinite and not a number; then a good
        // tempo with an infinite origin; then a number where an object belongs. They are built as
        // vars because JSON has no number for infinity or NaN.
        const juce::var unusable[] = { grid ({}, 1.0),      grid (0.0, {}),       grid (-1.0, 1.0),     grid ("fast", {}),
                                       grid (infinity, {}), grid (std::nan (""), {}), grid (120.0, -infinity), juce::var (12) };

        for (const auto& beatMap : unusable)
        {
            auto record = parse ("{}");
            record.getDynamicObject()->setProperty ("beatMap", beatMap);
            const auto read = AnnotatedAudioFile::fromHeavyJSON (record);
            EXPECT_FALSE (read->beatMap().has_value()) << juce::JSON::toString (beatMap, true);
            // A rejected beat map must not leave the song counted as analysed.
            EXPECT_FALSE (read->hasBeenAnalysed());
        }

        // Unlike a bad origin, a missing one is accepted: origin and duration both read as 0 as
        // long as the tempo is usable.
        const auto missingTimes = AnnotatedAudioFile::fromHeavyJSON (parse (R"({ "beatMap": { "tempo": 90 } })"));
        ASSERT_TRUE (missingTimes->beatMap().has_value());
        EXPECT_EQ (*missingTimes->beatMap(), BeatMap (Tempo { 90.0 }, Seconds { 0.0 }, Seconds { 0.0 }));
    }

    //==============================================================================
    TEST_F (StoredSongForms, LightEntryRoundTripKeepsEveryStoredMember)
    {
        const auto song = fullyAnalysedSong (songFile);
        // The shared helper does not set this member, so it is added here to make "lastDuration"
        // appear in the entry.
        song->setLastDuration (Seconds { 211.0 });

        const auto entry = song->toLightJSON();
        EXPECT_EQ (keysOf (entry), juce::StringArray ({ "id", "light", "taggedKey", "analysedKey", "lastBpm", "stemsDirName", "stemType", "isSample",
                                                        "analysisFailed", "missingAlertSeen", "lastDuration" }));

        const auto copy = AnnotatedAudioFile::fromLightJSON (parse (juce::JSON::toString (entry, false, 15)));
        EXPECT_EQ (copy->getURL(), song->getURL());
        EXPECT_EQ (copy->light(), true);
        EXPECT_EQ (copy->taggedKey(), song->taggedKey());
        EXPECT_EQ (copy->analysedKey(), song->analysedKey());
        // The tempo was taken from the beat map on writing and returns as a remembered tempo; the
        // grid itself is not in the entry, so the copy has no beat map.
        EXPECT_EQ (copy->lastBpm(), Tempo { 123.456789012345 });
        EXPECT_EQ (copy->stemsDirName(), song->stemsDirName());
        EXPECT_EQ (copy->stemType(), song->stemType());
        EXPECT_EQ (copy->isSample(), true);
        EXPECT_EQ (copy->analysisFailed(), true);
        EXPECT_EQ (copy->missingAlertSeen(), true);
        EXPECT_EQ (copy->lastDuration(), Seconds { 211.0 });
        EXPECT_TRUE (copy->isLight());
        EXPECT_FALSE (copy->beatMap().has_value());
    }

    TEST_F (StoredSongForms, LightEntryRemembersTempoAndLengthOnlyWhenKnown)
    {
        auto song = std::make_shared<AnnotatedAudioFile> (juce::URL (songFile));
        // The three flags are written even when false, while keys, tempo, stems and length are
        // left out until known.
        EXPECT_EQ (keysOf (song->toLightJSON()), juce::StringArray ({ "id", "light", "isSample", "analysisFailed", "missingAlertSeen" }));

        song->setLastBpm (Tempo { 99.0 });
        song->setLastDuration (Seconds { 12.5 });
        EXPECT_EQ (static_cast<double> (song->toLightJSON()["lastBpm"]), 99.0);
        EXPECT_EQ (static_cast<double> (song->toLightJSON()["lastDuration"]), 12.5);

        // While analysing, the beat map is not written and the remembered tempo is not used.
        song->setBeatMap (BeatMap (Tempo { 140.0 }, Seconds { 0.0 }, Seconds { 60.0 }));
        song->setAnnotationStage (AnnotationStage::beatTracking);
        EXPECT_FALSE (song->toLightJSON().hasProperty ("lastBpm"));
        song->setAnnotationStage (std::nullopt);
        // With the stage cleared, the beat map's 140 takes precedence over the remembered 99.
        EXPECT_EQ (static_cast<double> (song->toLightJSON()["lastBpm"]), 140.0);
    }

    TEST_F (StoredSongForms, LightEntryReaderDefaults)
    {
        // A tempo of 0 reads as unknown. With no "light" key, light() stays empty although
        // isLight() is true, so the two answer different questions.
        const auto zeroTempo = AnnotatedAudioFile::fromLightJSON (parse (R"({ "id": "CUSTOM_MUSIC_DIR|file:///m/a.mp3", "lastBpm": 0 })"));
        EXPECT_FALSE (zeroTempo->lastBpm().has_value());
        EXPECT_EQ (zeroTempo->lastDuration(), Seconds { 0.0 });
        EXPECT_FALSE (zeroTempo->light().has_value());
        EXPECT_TRUE (zeroTempo->isLight());

        // The JSON reader keeps an explicit false, where the tree reader below turns it into true.
        // A negative tempo is dropped just like 0.
        const auto notLight = AnnotatedAudioFile::fromLightJSON (parse (R"({ "light": false, "lastBpm": -5 })"));
        EXPECT_EQ (notLight->light(), false);
        EXPECT_FALSE (notLight->lastBpm().has_value());
    }

    TEST_F (StoredSongForms, LightTreeReaderDefaults)
    {
        juce::ValueTree tree ("SourceFile");
        tree.setProperty ("id", AnnotatedAudioFile::identifierFromURL (juce::URL (songFile)), nullptr);
        tree.setProperty ("light", false, nullptr);
        tree.setProperty ("lastBpm", 0.0, nullptr);

        const auto song = AnnotatedAudioFile::fromLightValueTree (tree);
        EXPECT_EQ (song->getURL(), juce::URL (songFile));
        EXPECT_EQ (song->light(), true) << "the property's presence makes the song light";
        EXPECT_EQ (song->artist(), "unknown artist");
        EXPECT_EQ (song->title(), "unknown title");
        EXPECT_EQ (song->lastDuration(), Seconds { 0.0 });
        EXPECT_FALSE (song->lastBpm().has_value());

        // The braces make an invalid ValueTree, which has no properties, so the song gets an empty
        // URL and no light flag.
        const auto invalid = AnnotatedAudioFile::fromLightValueTree ({});
        EXPECT_TRUE (invalid->getURL().isEmpty());
        EXPECT_FALSE (invalid->light().has_value());
        EXPECT_FALSE (invalid->existsOnDisk());
    }

    TEST_F (StoredSongForms, LightTreeRoundTripKeepsEveryStoredMember)
    {
        // The record as the mix model writes it.
        juce::ValueTree tree ("SourceFile");
        // juce::String's plain char constructor expects ASCII, so text with umlauts has to go
        // through fromUTF8.
        const auto identifier = juce::String::fromUTF8 ("IMPORTED_AUDIO_DIR|sub/ü song.flac");
        tree.setProperty ("id", identifier, nullptr);
        tree.setProperty ("light", true, nullptr);
        tree.setProperty ("artist", juce::String::fromUTF8 ("Ärtist"), nullptr);
        tree.setProperty ("title", "Title", nullptr);
        tree.setProperty ("lastDuration", 187.0, nullptr);
        tree.setProperty ("lastBpm", 124.5, nullptr);

        // XML attributes are text, so after this step the reader gets the flag and both numbers as
        // strings and has to convert them.
        const auto song = AnnotatedAudioFile::fromLightValueTree (juce::ValueTree::fromXml (tree.toXmlString()));
        EXPECT_EQ (AnnotatedAudioFile::identifierFromURL (song->getURL()), identifier);
        // With this prefix the rest of the identifier is a path relative to the imported_audio
        // folder under the data root, not a URL, so the space and the umlaut stand unescaped.
        EXPECT_EQ (song->getLocalFile(), folders.dataRoot().getChildFile (juce::String::fromUTF8 ("imported_audio/sub/ü song.flac")));
        EXPECT_EQ (song->light(), true);
        EXPECT_EQ (song->artist(), juce::String::fromUTF8 ("Ärtist"));
        EXPECT_EQ (song->title(), "Title");
        EXPECT_EQ (song->lastDuration(), Seconds { 187.0 });
        EXPECT_EQ (song->lastBpm(), Tempo { 124.5 });
    }

    //==============================================================================
    TEST_F (StoredSongForms, ReadersSurviveAnyValue)
    {
        // Three values that are not objects, then an object in which nearly every member has the
        // wrong type. The phrase times of 1e20 and -1e20 are beyond a 64-bit integer and in
        // reverse order.
        const char* inputs[] = {
            "[1, 2, 3]",
            "\"text\"",
            "null",
            R"({ "id": 5, "isSample": "yes", "taggedKey": {}, "analysedKey": [1], "phrases": { "phrases": [ 1, "x", null, { "time_start": 1e20, "time_end": -1e20, "name": {}, "energy_level": "loud" } ] },
                 "beatMap": [ 120 ], "maxSLUFS": "loud", "maxMLUFS": {}, "stemsDirName": 3, "stemType": [], "light": "no", "lastBpm": "fast", "lastDuration": [] })",
        };

        for (const char* input : inputs)
        {
            juce::var value;
            // The parse status is not checked: whatever value results, void included, goes to both
            // readers.
            juce::JSON::parse (input, value);

            const auto heavy = AnnotatedAudioFile::fromHeavyJSON (value);
            const auto light = AnnotatedAudioFile::fromLightJSON (value);
            // Writing is tried as well, since a reader could accept a value that the writer then
            // fails on.
            EXPECT_NO_THROW (heavy->toHeavyJSON()) << input;
            EXPECT_NO_THROW (light->toLightJSON()) << input;

            if (const auto phrases = heavy->phrases())
            {
                // Whatever the input, a phrase that was read must not end before it starts.
                for (const auto& phrase : *phrases)
                    EXPECT_LE (phrase.time_start, phrase.time_end) << input;
            }
        }

        // Text that is not JSON at all gives a void value, which reads as an empty record.
        juce::var notJson;
        EXPECT_TRUE (juce::JSON::parse ("{ \"id\": ", notJson).failed());
        EXPECT_TRUE (AnnotatedAudioFile::fromHeavyJSON (notJson)->getURL().isEmpty());
    }
} // namespace
} // namespace kelvo::musical
