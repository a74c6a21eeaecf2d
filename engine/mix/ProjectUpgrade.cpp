/*
 * Rewrites an older project tree in place until it has the current layout. toCurrentVersion runs
 * the steps in rising order, because each builds on what the one before wrote: from1To2 gives
 * clips their range and transitions their length, from2To3 replaces the negative placeholders in
 * the ramps, and from3To4 uses all of these to cut the transitions out as effect blocks. The trees
 * are shared handles, so setting a property through a local variable changes the project itself.
 */
#include "engine/mix/ProjectUpgrade.h"

#include "engine/core/VarConverter.h"
#include "engine/mix/MixIdentifiers.h"
#include "engine/mix/ProjectCompatibility.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelvo::mix::upgrade
{
namespace
{
    // Old files store everything as attribute text; a missing property reads as 0.
    double readDouble (const juce::ValueTree& node, const juce::Identifier& property)
    {
        // The var converts text to a number, so the same call serves attributes loaded as text and
        // doubles set by an earlier step.
        return static_cast<double> (node.getProperty (property));
    }

    float readFloat (const juce::ValueTree& node, const juce::Identifier& property)
    {
        return static_cast<float> (readDouble (node, property));
    }

    /** The first and second comma-separated numbers of a text; a missing one reads as 0. */
    std::pair<double, double> splitPair (const juce::String& text)
    {
        // "3,5,9" gives 3 and 5. Without a comma the first part is the whole text and the second
        // is empty, so "7" gives 7 and 0.
        const auto first = text.upToFirstOccurrenceOf (",", false, false);
        const auto second = text.fromFirstOccurrenceOf (",", false, false).upToFirstOccurrenceOf (",", false, false);
        return { first.getDoubleValue(), second.getDoubleValue() };
    }

    /** Ranges written by the upgrades: JUCE's plain double text (six significant digits). */
    juce::String rangeText (double start, double end)
    {
        return juce::String (start) + "," + juce::String (end);
    }

    /** A value stored in single precision. */
    juce::var single (float value)
    {
        // Widened back to double because a var has no float type: 0.1f is held as about
        // 0.10000000149.
        return static_cast<double> (value);
    }

    /** The effect a transition's child stands for: a slot holds its effect as its first child. */
    juce::ValueTree effectOf (const juce::ValueTree& transitionChild)
    {
        // An empty slot yields an invalid tree, which forEachRamp skips.
        if (transitionChild.getType().toString().startsWith ("SlotEffect"))
            return transitionChild.getChild (0);

        return transitionChild;
    }

    /** Calls `visit (effect, automation, ramp)` for every automation of the transition's effects
        that has a crossover ramp. */
    template <typename Visit>
    void forEachRamp (const juce::ValueTree& transition, Visit&& visit)
    {
        for (const auto& child : transition)
        {
            const auto effect = effectOf (child);

            if (! effect.isValid())
                continue;

            // A missing list is an invalid tree and iterates over nothing. The ramp handed to the
            // visitor is a handle to the real node, so its edits land in the project.
            for (const auto& automation : effect.getChildWithName (ids::effectAutomationList))
            {
                auto ramp = automation.getChildWithName (ids::crossoverRamp);

                if (ramp.isValid())
                    visit (effect, automation, ramp);
            }
        }
    }

    /** The clips present now, so that a step may change the list while it walks it. */
    std::vector<juce::ValueTree> clipsOf (const juce::ValueTree& mix)
    {
        // Without a clip list this stays empty, and the clip loop of each step does nothing.
        std::vector<juce::ValueTree> clips;

        for (const auto& clip : mix.getChildWithName (ids::mixClips))
            clips.push_back (clip);

        return clips;
    }
} // namespace

//==============================================================================
std::pair<float, float> splitTransitionDuration (juce::ValueTree& side)
{
    auto transition = side.getChildWithName (ids::transition);

    if (! transition.isValid())
        return { 0.0f, 0.0f };

    // Done before the duration is checked, so a transition without a duration still gets its
    // crossover renamed.
    if (transition.hasProperty (ids::crossover))
    {
        const auto crossover = readDouble (transition, ids::crossover);
        transition.removeProperty (ids::crossover, nullptr);
        transition.setProperty (ids::crossoverValue, single (static_cast<float> (crossover)), nullptr);
    }

    if (! transition.hasProperty (ids::duration))
        return { 0.0f, 0.0f };

    const auto [beforeText, afterText] = splitPair (transition.getProperty (ids::duration).toString());
    const auto before = static_cast<float> (beforeText);
    const auto after = static_cast<float> (afterText);
    const auto length = before + after;

    transition.setProperty (ids::length, single (length), nullptr);
    // A duration of "4,12" gives length 16 and crossover position 4 / 16 = 0.25. The test on the
    // length keeps "0,0" from dividing zero by zero and storing NaN.
    transition.setProperty (ids::crossoverPosition, single (length > 0.0f ? before / length : 0.0f), nullptr);
    transition.removeProperty (ids::duration, nullptr);
    return { before, after };
}

void from1To2 (juce::ValueTree& mixProject)
{
    auto mix = mixProject.getChildWithName (ids::mix);
    auto structure = mix.getChildWithName (ids::structure);

    if (structure.isValid())
    {
        // The copies have no parent, so they can be appended to the structure node once their
        // groups are gone. Collecting them first keeps the walk apart from the changes.
        std::vector<juce::ValueTree> intervals;

        for (const auto& group : structure)
            for (const auto& interval : group)
                if (interval.hasType (ids::interval))
                    intervals.push_back (interval.createCopy());

        // Backwards, so that removing a child does not shift the indices still to come.
        for (auto i = structure.getNumChildren(); --i >= 0;)
            structure.removeChild (i, nullptr);

        for (auto& interval : intervals)
        {
            const auto [a, b] = splitPair (interval.getProperty (ids::beatSpan).toString());
            const auto start = static_cast<float> (a);
            // An interval that ends before it starts collapses to no length: "8,4" becomes 8 to 8.
            const auto end = std::max (static_cast<float> (b), start);

            interval.setProperty (ids::rangeOnMix, rangeText (start, end), nullptr);
            interval.removeProperty (ids::beatSpan, nullptr);
            structure.appendChild (interval, nullptr);
        }
    }

    for (auto& clip : clipsOf (mix))
    {
        auto startSide = clip.getChildWithName (ids::startNode);
        auto endSide = clip.getChildWithName (ids::endNode);
        // Must come before the range is computed: each call consumes its side's duration and hands
        // back the beats that widen the clip. A side without a transition gives 0, so that end of
        // the clip stays where it was.
        const auto [startBefore, startAfter] = splitTransitionDuration (startSide);
        const auto [endBefore, endAfter] = splitTransitionDuration (endSide);
        // These beats lie on the inner side of their crossover points, so they do not widen the
        // clip.
        juce::ignoreUnused (startAfter, endBefore);

        const auto playCue = static_cast<float> (readDouble (clip, ids::playCue));
        const auto playDuration = static_cast<float> (readDouble (clip, ids::playDuration));
        clip.removeProperty (ids::playCue, nullptr);
        clip.removeProperty (ids::playDuration, nullptr);

        // With a cue of 100, 64 beats played, 4 beats before the start crossover and 8 after the
        // end one, the clip covers 100 - 4 = 96 to 100 + 64 + 8 = 172.
        clip.setProperty (ids::rangeOnMix, rangeText (playCue - startBefore, playCue + playDuration + endAfter), nullptr);

        auto sourceFile = clip.getChildWithName (ids::sourceFile);
        // Taken out of the clip first, as a node can have only one parent; the handle keeps it
        // alive until it is appended to the audio clip below.
        clip.removeChild (sourceFile, nullptr);

        auto audioClip = clip.getChildWithName (ids::audioClip);

        if (! audioClip.isValid())
            continue;

        const auto [firstBound, secondBound] = splitPair (audioClip.getProperty (ids::bounds).toString());
        auto b0 = static_cast<float> (firstBound);
        auto b1 = static_cast<float> (secondBound);

        // A clip that played for no beats gives no ratio between song and mix time: its source
        // bounds stay as they were rather than becoming infinite or NaN.
        const auto ratio = (b1 - b0) / playDuration;

        if (playDuration > 0.0f && std::isfinite (ratio))
        {
            // With 64 beats played, 4 before and 8 after, bounds of 10 to 42 have a ratio of 32 /
            // 64 = 0.5 and grow to 10 - 4 * 0.5 = 8 and 42 + 8 * 0.5 = 46.
            const auto newStart = b0 - startBefore * ratio;
            const auto newEnd = endAfter * ratio + b1;
            b0 = newStart;
            b1 = newEnd;
        }

        audioClip.setProperty (ids::bounds, rangeText (b0, b1), nullptr);

        if (sourceFile.isValid())
            audioClip.appendChild (sourceFile, nullptr);
    }
}

//==============================================================================
float neutralValueFor (const juce::String& effectId, const juce::String& targetId)
{
    struct Neutral
    {
        const char* effect;
        const char* target;
        float value;
    };

    // Both ids must match an entry exactly, case included; a known effect with an unlisted target
    // falls through to 0.5.
    static constexpr Neutral table[] = {
        { "volume", "level", 1.0f }, { "filter", "cutoff", 1.0f }, { "filter", "resonance", 0.0f },
        { "noise", "pitch", 1.0f },  { "echo", "mix", 0.7f },      { "tapestop", "speed", 1.0f },
    };

    for (const auto& entry : table)
        if (effectId == entry.effect && targetId == entry.target)
            return entry.value;

    return 0.5f;
}

void normaliseCrossoverRamp (juce::ValueTree& ramp, bool isStartSide, float neutralValue)
{
    // The old point is converted only when both properties are there. A negative value becomes the
    // neutral one on either side. The position stays a fraction of the transition here;
    // rampToPoints later turns it into beats.
    if (ramp.hasProperty (ids::position) && ramp.hasProperty (ids::value))
    {
        const auto position = readFloat (ramp, ids::position);
        const auto value = readFloat (ramp, ids::value);
        ramp.removeProperty (ids::position, nullptr);
        ramp.removeProperty (ids::value, nullptr);

        juce::ValueTree point (ids::point);
        point.setProperty (ids::position, single (position), nullptr);
        point.setProperty (ids::value, single (value < 0.0f ? neutralValue : value), nullptr);
        ramp.appendChild (point, nullptr);
    }

    // A negative end stood for the parameter's default; where a clip begins the ramp rises
    // from silence to it, where it ends it falls from it.
    if (readFloat (ramp, ids::start) < 0.0f)
        ramp.setProperty (ids::start, single (isStartSide ? 0.0f : neutralValue), nullptr);

    // For a filter cutoff, whose neutral value is 1, a ramp from -1 to -1 becomes 0 to 1 on the
    // start side and 1 to 0 on the end side. Ends of 0 or above are left alone, and so are missing
    // ones, which read as 0.
    if (readFloat (ramp, ids::end) < 0.0f)
        ramp.setProperty (ids::end, single (isStartSide ? neutralValue : 0.0f), nullptr);
}

void internal2to3::upgradeTransitionProps (juce::ValueTree& side, bool isStartSide)
{
    const auto transition = side.getChildWithName (ids::transition);

    if (! transition.isValid())
        return;

    forEachRamp (transition, [isStartSide] (const juce::ValueTree& effect, const juce::ValueTree& automation, juce::ValueTree& ramp) {
        // Looked up for each automation, since the neutral value depends on the effect and its
        // target together.
        const auto neutral = neutralValueFor (effect.getProperty (ids::id).toString(),
                                              automation.getProperty (ids::targetId).toString());
        normaliseCrossoverRamp (ramp, isStartSide, neutral);
    });
}

void from2To3 (juce::ValueTree& mixProject)
{
    for (auto& clip : clipsOf (mixProject.getChildWithName (ids::mix)))
    {
        if (auto startSide = clip.getChildWithName (ids::startNode); startSide.isValid())
            internal2to3::upgradeTransitionProps (startSide, true);

        if (auto endSide = clip.getChildWithName (ids::endNode); endSide.isValid())
            internal2to3::upgradeTransitionProps (endSide, false);
    }
}

//==============================================================================
void rampToPoints (juce::ValueTree& ramp, double start, double end)
{
    // The new end points get the fractions 0 and 1, so that the loop at the bottom scales them
    // along with the points already there. Inserting this one at index 0 and appending the other
    // keeps the older points between them.
    juce::ValueTree first (ids::point);
    first.setProperty (ids::position, 0.0, nullptr);
    first.setProperty (ids::value, single (readFloat (ramp, ids::start)), nullptr);
    ramp.addChild (first, 0, nullptr);
    ramp.removeProperty (ids::start, nullptr);

    juce::ValueTree last (ids::point);
    last.setProperty (ids::position, 1.0, nullptr);
    last.setProperty (ids::value, single (readFloat (ramp, ids::end)), nullptr);
    ramp.appendChild (last, nullptr);
    ramp.removeProperty (ids::end, nullptr);

    // In a transition from 96 to 112, a point at 0.25 moves to 0.25 * 16 + 96 = 100. A second pass
    // would scale beats as if they were fractions, so a ramp may go through here only once.
    for (auto point : ramp)
        point.setProperty (ids::position, readDouble (point, ids::position) * (end - start) + start, nullptr);
}

void transitionToEffectBlock (juce::ValueTree& transition, float length, juce::Range<double> clipRange, int lane,
                              bool isStartSide)
{
    // A start transition begins with the clip and an end transition finishes with it. In a clip
    // from 96 to 172, a length of 16 at the start covers 96 to 112, and a length of 12 at the end
    // covers 160 to 172.
    const auto start = isStartSide ? clipRange.getStart() : clipRange.getEnd() - static_cast<double> (length);
    // A negative length would put the end before the start; the range collapses to its start
    // instead.
    const auto end = std::max (start + static_cast<double> (length), start);

    transition.setProperty (ids::rangeOnMix, rangeText (start, end), nullptr);
    transition.setProperty (ids::lane, lane, nullptr);
    // The range now carries the length, which is why from3To4 reads the length before it calls
    // transitionToEffectBlock.
    transition.removeProperty (ids::length, nullptr);

    forEachRamp (transition, [start, end] (const juce::ValueTree&, const juce::ValueTree&, juce::ValueTree& ramp) {
        rampToPoints (ramp, start, end);
    });
}

void from3To4 (juce::ValueTree& mixProject)
{
    auto mix = mixProject.getChildWithName (ids::mix);

    for (auto& clip : clipsOf (mix))
    {
        // Both transitions of a clip are placed from its range and inherit its lane.
        const auto range = core::VarConverter<juce::Range<double>>::fromVar (clip.getProperty (ids::rangeOnMix));
        const auto lane = static_cast<int> (clip.getProperty (ids::lane));

        for (const auto& [sideType, isStartSide] : { std::pair { ids::startNode, true }, std::pair { ids::endNode, false } })
        {
            auto side = clip.getChildWithName (sideType);
            auto transition = side.getChildWithName (ids::transition);

            if (! side.isValid() || ! transition.isValid())
                continue;

            const auto length = readFloat (transition, ids::length);
            transitionToEffectBlock (transition, length, range, lane, isStartSide);

            // The copy has no parent, so it can go under another node. The original leaves its
            // side even when the block is then dropped for its length.
            auto block = transition.createCopy();
            side.removeChild (transition, nullptr);

            // The block list is created only once there is a block to put in it.
            if (length > 0.0f)
                mix.getOrCreateChildWithName (ids::effectBlocks, nullptr).appendChild (block, nullptr);
        }
    }
}

//==============================================================================
bool toCurrentVersion (juce::ValueTree& mixProject)
{
    // A tree already at the current version passes this test, runs no step and returns true.
    if (ProjectCompatibility::formatVersion (mixProject) > ProjectCompatibility::currentVersion)
        return false;

    // Each condition is read after the previous step stamped its version.
    if (ProjectCompatibility::formatVersion (mixProject) <= 1)
    {
        from1To2 (mixProject);
        ProjectCompatibility::stampFormatVersion (mixProject, 2);
    }

    // A version-2 tree skips the first step, enters here and is stamped 3, which lets it into the
    // next step as well.
    if (ProjectCompatibility::formatVersion (mixProject) <= 2)
    {
        from2To3 (mixProject);
        ProjectCompatibility::stampFormatVersion (mixProject, 3);
    }

    if (ProjectCompatibility::formatVersion (mixProject) <= 3)
    {
        from3To4 (mixProject);
        ProjectCompatibility::stampFormatVersion (mixProject, 4);
    }

    return true;
}
} // namespace kelvo::mix::upgrade
