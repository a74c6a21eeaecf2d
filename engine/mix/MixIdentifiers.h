#pragma once

#include "engine/audio/Identifiers.h"
#include "engine/library/LibraryIdentifiers.h"

#include <juce_core/juce_core.h>

/** The type and property names of the mix model's trees: the project file, the mix, its clips,
    transitions, effects and automation, the tempo timeline and the structure, the transition
    presets, and the older forms that the project upgrade reads. The texts are stored in users'
    files and never change. Each is an inline constant, so every file shares one instance and it
    is built before any static object of a file that includes this header. Read from any thread.

    Names that the library or the audio clip already define are theirs, brought in here. Where
    a type and a property differ only in case, the type's name ends in "Node". */
namespace kelvo::mix::ids
{
using musical::ids::id;
using musical::ids::tempo;

// Songs in the mix: the library's "SourceFile" record under the audio clip's node.
using musical::ids::artist;
using musical::ids::lastBpm;
using musical::ids::lastDuration;
using musical::ids::light;
using musical::ids::originSecs;
using musical::ids::title;
using musical::ids::totalDurationSecs;
inline const juce::Identifier& audioClip = core::ids::audioClip();
inline const juce::Identifier sourceFile { "SourceFile" };
inline const juce::Identifier localBeatMap { "LocalBeatMap" };

// The project file.
inline const juce::Identifier mixProject { "MixProject" };
inline const juce::Identifier formatVersion { "format_version" };
inline const juce::Identifier name { "name" };
inline const juce::Identifier durationSecs { "durationSecs" };

// The mix and its settings.
inline const juce::Identifier mix { "Mix" };
inline const juce::Identifier gaindB { "gaindB" };
inline const juce::Identifier targetLufs { "targetLufs" };
inline const juce::Identifier autoGain { "autoGain" };
inline const juce::Identifier limiterEnabled { "limiterEnabled" };
inline const juce::Identifier intervalsEnabled { "intervalsEnabled" };
inline const juce::Identifier deckPairEnabled { "deckPairEnabled" };
inline const juce::Identifier numLanes { "numLanes" };
inline const juce::Identifier defaultTransitionLength { "defaultTransitionLength" };
inline const juce::Identifier defaultTransitionPresetId { "defaultTransitionPresetId" };

// Clips.
inline const juce::Identifier mixClips { "MixClips" };
inline const juce::Identifier mixClip { "MixClip" };
inline const juce::Identifier rangeOnMix { "rangeOnMix" };
inline const juce::Identifier lane { "lane" };
inline const juce::Identifier groupId { "groupId" };
inline const juce::Identifier gain { "gain" };
inline const juce::Identifier muted { "muted" };
inline const juce::Identifier masterTempoOn { "masterTempoOn" };
inline const juce::Identifier pitchOffset { "pitchOffset" };
inline const juce::Identifier playAtOriginalSpeed { "playAtOriginalSpeed" };
inline const juce::Identifier stemModeEnabled { "stemModeEnabled" };

// Transitions and their effects.
inline const juce::Identifier effectBlocks { "EffectBlocks" };
inline const juce::Identifier transition { "Transition" };
inline const juce::Identifier active { "active" };
inline const juce::Identifier editedAutomationId { "editedAutomationId" };
// Each effect's node type is its state class's `nodeType` (engine/mix/KindState.h).
inline const juce::Identifier bypass { "bypass" };
inline const juce::Identifier parameters { "Parameters" };
inline const juce::Identifier effectParameter { "EffectParameter" };
inline const juce::Identifier currentValue { "currentValue" };

// Automation.
inline const juce::Identifier effectAutomationList { "EffectAutomationList" };
inline const juce::Identifier effectParameterAutomation { "EffectParameterAutomation" };
inline const juce::Identifier targetId { "targetId" };
inline const juce::Identifier mirror { "mirror" };
inline const juce::Identifier nonDefault { "NonDefault" };
inline const juce::Identifier crossoverRamp { "CrossoverRamp" };
inline const juce::Identifier point { "Point" };
inline const juce::Identifier position { "position" };
inline const juce::Identifier value { "value" };

// The tempo timeline and the structure.
inline const juce::Identifier timeline { "Timeline" };
inline const juce::Identifier tempoTarget { "TempoTarget" };
inline const juce::Identifier ramp { "ramp" };
inline const juce::Identifier structure { "Structure" };
inline const juce::Identifier interval { "Interval" };
inline const juce::Identifier intensity { "intensity" };

// Transition presets.
inline const juce::Identifier transitionPreset { "TransitionPreset" };
inline const juce::Identifier intro { "Intro" };
inline const juce::Identifier outro { "Outro" };
inline const juce::Identifier length { "length" };
inline const juce::Identifier tags { "tags" };

// Older project forms, read only by the upgrade.
inline const juce::Identifier beatSpan { "beatSpan" };
inline const juce::Identifier startNode { "Start" };
inline const juce::Identifier endNode { "End" };
inline const juce::Identifier playCue { "playCue" };
inline const juce::Identifier playDuration { "playDuration" };
inline const juce::Identifier bounds { "bounds" };
inline const juce::Identifier crossover { "crossover" };
inline const juce::Identifier crossoverValue { "crossoverValue" };
inline const juce::Identifier duration { "duration" };
inline const juce::Identifier crossoverPosition { "crossoverPosition" };
inline const juce::Identifier start { "start" };
inline const juce::Identifier end { "end" };
} // namespace kelvo::mix::ids
