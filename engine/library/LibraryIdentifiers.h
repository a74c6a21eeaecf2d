#pragma once

#include <juce_core/juce_core.h>

/** The property names of the library's trees: a song's light "SourceFile" record and a beat
    map's node. The texts are stored in users' files and never change. Each is an inline
    constant, so every file shares one instance and it is built before any static object of a
    file that includes this header. Read from any thread. */
namespace kelvo::musical::ids
{
// A song's "SourceFile" record.
inline const juce::Identifier id { "id" };
inline const juce::Identifier light { "light" };
inline const juce::Identifier artist { "artist" };
inline const juce::Identifier title { "title" };
inline const juce::Identifier lastDuration { "lastDuration" };
inline const juce::Identifier lastBpm { "lastBpm" };

// A beat map's node.
inline const juce::Identifier tempo { "tempo" };
inline const juce::Identifier originSecs { "originSecs" };
inline const juce::Identifier totalDurationSecs { "totalDurationSecs" };
} // namespace kelvo::musical::ids
