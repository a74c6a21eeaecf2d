// The stored forms of a song: the heavy record of the library file, the light entry of a
// playlist file and the light "SourceFile" tree of a mix clip. Writers follow the key order of
// the files; readers take every member by key with a default, so a missing or mistyped member
// never fails a read.
#include "engine/library/AnnotatedAudioFile.h"
#include "engine/library/LibraryIdentifiers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvo::musical
{
namespace
{
    // The var takes a counted reference to the new object, so nobody deletes it by hand. The
    // returned reference is valid only while holder, or a copy of it, keeps the object alive.
    juce::DynamicObject& newObject (juce::var& holder)
    {
        auto* object = new juce::DynamicObject();
        holder = juce::var (object);
        return *object;
    }

    // Tells a missing member from one stored with its default value, which reading with a fallback
    // cannot do. A var that holds no object has no members.
    bool hasMember (const juce::var& object, const juce::Identifier& key)
    {
        const auto* dynamicObject = object.getDynamicObject();
        return dynamicObject != nullptr && dynamicObject->hasProperty (key);
    }

    // The fallback covers a missing member only. One that is present goes through var's own
    // conversion, so a stored null reads as 0 and not as the fallback.
    double readDouble (const juce::var& object, const juce::Identifier& key, double fallback)
    {
        return static_cast<double> (object.getProperty (key, fallback));
    }

    // A stored number kept in a float. One beyond float's range would convert with undefined
    // behaviour (in practice to infinity, which the writer stores as null and which reads back as
    // 0), so it is clamped to the largest float of its sign; what the writer stores, a float
    // widened to a double, reads back exactly.
    float readFloat (const juce::var& object, const juce::Identifier& key, float fallback)
    {
        const auto number = readDouble (object, key, static_cast<double> (fallback));
        constexpr auto largest = static_cast<double> (std::numeric_limits<float>::max());
        return static_cast<float> (std::clamp (number, -largest, largest));
    }

    // A stored number read into 32 bits: out-of-range and non-finite numbers are clamped (or 0)
    // rather than converted with undefined behaviour.
    int32_t readInt32 (const juce::var& object, const juce::Identifier& key)
    {
        const auto value = object.getProperty (key, 0);
        if (value.isInt())
            return static_cast<int> (value);

        // An int64 beyond 2^53 loses digits in a double, which does no harm because the clamp
        // below replaces such a number anyway.
        const auto number = value.isInt64() ? static_cast<double> (static_cast<juce::int64> (value)) : static_cast<double> (value);
        // Must come before the clamp, which would let NaN through to the cast and turn infinity
        // into a limit instead of 0.
        if (! std::isfinite (number))
            return 0;
        // Both limits are exact in a double, so the cast stays in range: 3000000000 gives
        // 2147483647. A fraction is cut towards zero, so 2.9 gives 2.
        return static_cast<int32_t> (std::clamp (number, double (std::numeric_limits<int32_t>::min()), double (std::numeric_limits<int32_t>::max())));
    }

    bool readBool (const juce::var& object, const juce::Identifier& key)
    {
        return static_cast<bool> (object.getProperty (key, false));
    }

    juce::String readText (const juce::var& object, const juce::Identifier& key, const juce::String& fallback = {})
    {
        return object.getProperty (key, fallback).toString();
    }

    // A missing member gives no key; the text of a present one goes to Key unchecked, so Key's
    // constructor decides what unknown text becomes.
    std::optional<Key> readKey (const juce::var& object, const juce::Identifier& key)
    {
        if (! hasMember (object, key))
            return std::nullopt;
        return Key (readText (object, key).toStdString());
    }

    juce::var keyToText (const Key& key) { return juce::String (key.toAlphaNumericFormatString()); }

    juce::var phraseToJSON (const Phrase& phrase)
    {
        juce::var result;
        auto& object = newObject (result);
        object.setProperty ("name", phrase.name);
        object.setProperty ("time_start", static_cast<juce::int64> (phrase.time_start));
        object.setProperty ("time_end", static_cast<juce::int64> (phrase.time_end));
        // Type and energy class are stored as names, so the files do not depend on the order or
        // numbers of the enumerators.
        object.setProperty ("type", phraseTypeName (phrase.type));
        object.setProperty ("energy_class", energyClassName (phrase.energy_class));
        object.setProperty ("energy_level", static_cast<double> (phrase.energy_level));
        return result;
    }

    Phrase phraseFromJSON (const juce::var& object)
    {
        Phrase phrase;
        phrase.name = readText (object, "name", "not specified");
        // The end is read first because it caps the start: a stored start of 500 with an end of
        // 300 reads as 300 to 300, so no phrase gets a negative length.
        phrase.time_end = readInt32 (object, "time_end");
        phrase.time_start = std::min (static_cast<int64_t> (readInt32 (object, "time_start")), phrase.time_end);
        // A name the writer never produces reads as the default of its member.
        phrase.type = hasMember (object, "type") ? phraseTypeFromName (readText (object, "type")).value_or (PhraseType::unknown)
                                                 : PhraseType::unknown;
        phrase.energy_class = hasMember (object, "energy_class")
                                  ? energyClassFromName (readText (object, "energy_class")).value_or (EnergyClass::low)
                                  : EnergyClass::low;
        phrase.energy_level = readFloat (object, "energy_level", 0.0f);
        return phrase;
    }

    // Stores one tempo and the origin of the first region, so later regions are not kept. The map
    // must have at least one region, since front() on an empty list is undefined.
    juce::var beatMapToJSON (const BeatMap& map)
    {
        juce::var result;
        auto& object = newObject (result);
        object.setProperty ("tempo", map.tempoIfConstant().beatsPerMinute());
        object.setProperty ("originSecs", map.getRegions().front().originSecs.count());
        object.setProperty ("totalDurationSecs", map.getTotalDurationSecs().count());
        return result;
    }

    // A grid whose tempo is not finite and above 0 (or whose times are not finite) would put
    // every position at infinity or NaN; it is not read, so the song is analysed again.
    std::optional<BeatMap> beatMapFromJSON (const juce::var& object)
    {
        // A missing tempo reads as 0 and so rejects the grid, while a missing origin or duration
        // reads as 0 and is accepted.
        const units::Tempo tempo { readDouble (object, "tempo", 0.0) };
        const auto origin = readDouble (object, "originSecs", 0.0);
        const auto total = readDouble (object, "totalDurationSecs", 0.0);

        if (! BeatMap::isUsableTempo (tempo) || ! std::isfinite (origin) || ! std::isfinite (total))
            return std::nullopt;

        return BeatMap (tempo, units::Seconds { origin }, units::Seconds { total });
    }
} // namespace

juce::var AnnotatedAudioFile::toHeavyJSON() const
{
    return toHeavyJSON (identifierFromURL (getURL()), snapshot());
}

// Works from its two arguments alone, so a snapshot taken earlier can be written without going
// back to the song.
juce::var AnnotatedAudioFile::toHeavyJSON (const juce::String& identifier, const Snapshot& song)
{
    // When this is false, the beat map, analysed key, phrases and loudness are left out even if
    // the snapshot holds them. The tagged key, flags and stem members do not depend on it.
    const bool analysisWritten = song.analysisWritten();

    juce::var result;
    auto& object = newObject (result);
    object.setProperty ("id", identifier);

    if (song.taggedKey)
        object.setProperty ("taggedKey", keyToText (*song.taggedKey));

    object.setProperty ("isSample", song.isSample);
    object.setProperty ("analysisFailed", song.analysisFailed);
    object.setProperty ("missingAlertSeen", song.missingAlertSeen);

    if (analysisWritten && song.beatMap)
        object.setProperty ("beatMap", beatMapToJSON (*song.beatMap));

    if (analysisWritten && song.analysedKey)
        object.setProperty ("analysedKey", keyToText (*song.analysedKey));

    if (analysisWritten && song.phrases)
    {
        juce::Array<juce::var> list;
        list.ensureStorageAllocated (static_cast<int> (song.phrases->size()));
        for (const auto& phrase : *song.phrases)
            list.add (phraseToJSON (phrase));

        // The list sits one level down, in an object that is itself the "phrases" member, and
        // fromHeavyJSON unwraps both levels. An empty sequence is still written, which keeps it
        // distinct from a song without phrases.
        juce::var phrases;
        newObject (phrases).setProperty ("phrases", list);
        object.setProperty ("phrases", phrases);
    }

    if (analysisWritten && song.loudness)
    {
        object.setProperty ("maxSLUFS", static_cast<double> (song.loudness->maxSLUFS));
        object.setProperty ("maxMLUFS", static_cast<double> (song.loudness->maxMLUFS));
        object.setProperty ("maxPeakdB", static_cast<double> (song.loudness->maxPeakdB));
    }

    // A record written during stem separation names no stems directory, so a song read from it
    // does not point to stems which that stage had not finished.
    if (song.annotationStage != AnnotationStage::stemSeparation && song.stemsDirName)
        object.setProperty ("stemsDirName", *song.stemsDirName);

    if (song.stemType)
        object.setProperty ("stemType", stemTypeName (*song.stemType));

    return result;
}

// Fills a new song through its setters. Both keys are set even when missing, then as nullopt;
// phrases, beat map, loudness and stem members are set only when present. Tags are not parsed
// here, unlike in fromLightJSON.
std::unique_ptr<AnnotatedAudioFile> AnnotatedAudioFile::fromHeavyJSON (const juce::var& record)
{
    auto song = std::make_unique<AnnotatedAudioFile> (urlFromIdentifier (readText (record, "id")));

    song->setIsSample (readBool (record, "isSample"));
    song->setTaggedKey (readKey (record, "taggedKey"));
    song->setAnalysedKey (readKey (record, "analysedKey"));

    if (hasMember (record, "phrases"))
    {
        PhraseSequence phrases;
        // If the inner list is missing or is no array, the song still gets a sequence, an empty
        // one.
        if (const auto* list = record["phrases"].getProperty ("phrases", {}).getArray())
        {
            phrases.reserve (static_cast<size_t> (list->size()));
            for (const auto& phrase : *list)
                phrases.push_back (phraseFromJSON (phrase));
        }
        song->setPhrases (std::move (phrases));
    }

    if (hasMember (record, "beatMap"))
        song->setBeatMap (beatMapFromJSON (record["beatMap"]));

    // maxSLUFS stands for all three values, as the writer stores them together. Without it no
    // loudness is set; with it, either of the others reads as -300 when missing.
    if (hasMember (record, "maxSLUFS"))
        song->setLoudness (LoudnessSummary { readFloat (record, "maxSLUFS", -300.0f),
                                             readFloat (record, "maxMLUFS", -300.0f),
                                             readFloat (record, "maxPeakdB", -300.0f) });

    if (hasMember (record, "stemsDirName"))
        song->setStemsDirName (readText (record, "stemsDirName"));

    if (hasMember (record, "stemType"))
        song->setStemType (stemTypeFromString (readText (record, "stemType").toStdString()));

    song->setAnalysisFailed (readBool (record, "analysisFailed"));
    song->setMissingAlertSeen (readBool (record, "missingAlertSeen"));
    return song;
}

// Writes a tempo and a duration where the heavy record has a whole beat map, and leaves out
// phrases and loudness.
juce::var AnnotatedAudioFile::toLightJSON() const
{
    const auto song = snapshot();
    const bool analysisWritten = song.analysisWritten();

    juce::var result;
    auto& object = newObject (result);
    object.setProperty ("id", identifierFromURL (getURL()));
    object.setProperty ("light", true);

    if (song.taggedKey)
        object.setProperty ("taggedKey", keyToText (*song.taggedKey));

    if (analysisWritten && song.analysedKey)
        object.setProperty ("analysedKey", keyToText (*song.analysedKey));

    // The beat map's tempo goes before the remembered one. With a map at 128 and a lastBpm of 120,
    // 128 is stored if the analysis is written and nothing if it is not; 120 is stored only when
    // there is no map.
    if (analysisWritten && song.beatMap)
        object.setProperty ("lastBpm", song.beatMap->tempoIfConstant().beatsPerMinute());
    else if (! song.beatMap && song.lastBpm)
        object.setProperty ("lastBpm", song.lastBpm->beatsPerMinute());

    if (song.annotationStage != AnnotationStage::stemSeparation && song.stemsDirName)
        object.setProperty ("stemsDirName", *song.stemsDirName);

    if (song.stemType)
        object.setProperty ("stemType", stemTypeName (*song.stemType));

    object.setProperty ("isSample", song.isSample);
    object.setProperty ("analysisFailed", song.analysisFailed);
    object.setProperty ("missingAlertSeen", song.missingAlertSeen);

    // The song's own length comes first, then the remembered one: a length of 0 with a
    // lastDuration of 215.5 stores 215.5. If neither is above 0, the member is left out.
    const auto duration = song.lengthSecs.count() > 0.0 ? song.lengthSecs : song.lastDuration.value_or (units::Seconds { 0.0 });
    if (duration.count() > 0.0)
        object.setProperty ("lastDuration", duration.count());

    return result;
}

std::unique_ptr<AnnotatedAudioFile> AnnotatedAudioFile::fromLightJSON (const juce::var& entry)
{
    auto song = std::make_unique<AnnotatedAudioFile> (urlFromIdentifier (readText (entry, "id")));
    // Tags are parsed before the stored members are applied, so that the setters for the stored
    // values run last.
    song->parseTags();

    // A stored false is passed on here, whereas fromLightValueTree goes by presence alone.
    if (hasMember (entry, "light"))
        song->setLight (readBool (entry, "light"));

    song->setTaggedKey (readKey (entry, "taggedKey"));
    song->setAnalysedKey (readKey (entry, "analysedKey"));

    if (hasMember (entry, "stemsDirName"))
        song->setStemsDirName (readText (entry, "stemsDirName"));

    if (hasMember (entry, "stemType"))
        song->setStemType (stemTypeFromString (readText (entry, "stemType").toStdString()));

    // A missing duration is set as 0, which toLightJSON does not write back.
    song->setLastDuration (units::Seconds { readDouble (entry, "lastDuration", 0.0) });

    if (hasMember (entry, "lastBpm"))
        song->setLastBpm (units::Tempo { readDouble (entry, "lastBpm", 0.0) });

    song->setIsSample (readBool (entry, "isSample"));
    song->setAnalysisFailed (readBool (entry, "analysisFailed"));
    song->setMissingAlertSeen (readBool (entry, "missingAlertSeen"));
    return song;
}

// Takes fewer members than fromLightJSON: no keys, stems or flags are read. Artist and title come
// from the tree itself, with fixed texts when missing, and no tags are parsed.
std::unique_ptr<AnnotatedAudioFile> AnnotatedAudioFile::fromLightValueTree (const juce::ValueTree& sourceFile)
{
    auto song = std::make_unique<AnnotatedAudioFile> (urlFromIdentifier (sourceFile.getProperty (ids::id, juce::String()).toString()));

    // Present at all means light, whatever the stored value says.
    if (sourceFile.hasProperty (ids::light))
        song->setLight (true);

    song->setArtistAndTitle (sourceFile.getProperty (ids::artist, "unknown artist").toString(),
                             sourceFile.getProperty (ids::title, "unknown title").toString());
    // The cast also converts a number held as text, as properties are in a tree loaded from XML:
    // the text 215.5 gives the number 215.5.
    song->setLastDuration (units::Seconds { static_cast<double> (sourceFile.getProperty (ids::lastDuration, 0.0)) });

    // Checked first so that a clip without a stored tempo leaves the song's lastBpm untouched
    // rather than setting it to 0.
    if (sourceFile.hasProperty (ids::lastBpm))
        song->setLastBpm (units::Tempo { static_cast<double> (sourceFile.getProperty (ids::lastBpm)) });

    return song;
}
} // namespace kelvo::musical
