/*
 * Loads the preset files found in the factory folder and checks them in two passes: one over the
 * tags, length, effects and automation points of each file, one over the default crossfade as it
 * is scaled and placed on a mix. Both tests turn a side's state into a live transition through
 * loadSide, which needs the fixture's mix and hands back an owner that frees through the C API.
 * The first test compares the transition's own state with the effects built from it. The second
 * finds its preset through the C API's library, so that library has to be filled first.
 */
#include "FakeRuntime.h"

#include "engine/capi/kelvo_clip_transition.h"
#include "engine/capi/kelvo_transition_preset.h"

#include "engine/mix/ClipTransition.h"
#include "engine/mix/ClipTransitionPreset.h"
#include "engine/mix/CrossoverRamp.h"
#include "engine/mix/Mix.h"
#include "engine/mix/ParameterAutomation.h"
#include "engine/testing/MixPlayerFixtures.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

namespace kelvo::testing
{
namespace
{
using units::Beats;

/** A side's transition, owned as the UI owns what mixClipTransition_fromStateXml returns. */
struct TransitionDeleter
{
    // The handle is the transition's own address under another type, so the cast back gives the
    // pointer that fromStateXml returned. unique_ptr skips the deleter when it holds null, so a
    // failed load frees nothing.
    void operator() (mix::ClipTransition* t) const { mixClipTransition_free (reinterpret_cast<MixClipTransitionHandle> (t)); }
};
using OwnedTransition = std::unique_ptr<mix::ClipTransition, TransitionDeleter>;

// Borrows the transition for a C call; the OwnedTransition stays responsible for freeing it.
MixClipTransitionHandle handleOf (mix::ClipTransition& t) { return reinterpret_cast<MixClipTransitionHandle> (&t); }

/** A number attribute exactly as the file holds it; none for text that is not wholly a number. */
std::optional<double> numberIn (const juce::ValueTree& node, const char* name)
{
    // The text is kept in a local because end points into it. For "0.5x" strtod stops at the x, so
    // the result is none.
    const auto text = node[name].toString().toStdString();
    char* end = nullptr;
    const auto value = std::strtod (text.c_str(), &end);
    // Empty text needs its own test: strtod then leaves end on the terminator, which would
    // otherwise pass as a complete number 0. A missing attribute also reads as empty text.
    if (text.empty() || *end != '\0')
        return std::nullopt;
    return value;
}

/** Every "Point" node below `node`, at any depth. */
void collectPoints (const juce::ValueTree& node, juce::Array<juce::ValueTree>& points)
{
    for (const auto& child : node)
    {
        if (child.hasType ("Point"))
            points.add (child);
        // The search goes below a matching node too, so nested points are found as well. The
        // collected trees refer to the same nodes and are not copies.
        collectPoints (child, points);
    }
}

// Both tests share the fixture's mix, which loadSide passes along as the parent of the transitions
// it creates.
class ShippedTransitionPresetTest : public FakeRuntimeEngineTest
{
protected:
    MixPlayerFixture f;

    static juce::Array<juce::File> shippedFiles()
    {
        // The search is recursive, so presets in subfolders count as shipped too.
        return mix::ClipTransitionPreset::factoryFolder().findChildFiles (juce::File::findFiles, true,
                                                                          juce::String ("*") + mix::ClipTransitionPreset::fileExtension);
    }

    /** The "Transition" of one side of a preset's state, as a transition of the fixture's mix. */
    OwnedTransition loadSide (const juce::ValueTree& presetState, const char* side)
    {
        // A side that is absent gives an invalid tree with no children, so it takes the same null
        // return as a side holding two transitions.
        const auto sideNode = presetState.getChildWithName (side);
        if (sideNode.getNumChildren() != 1)
            return nullptr;
        // Held in a local so that the UTF-8 pointer passed to the C call stays valid while it
        // runs.
        const auto xml = sideNode.getChild (0).toXmlString();
        auto* handle = mixClipTransition_fromStateXml (xml.toRawUTF8(), reinterpret_cast<MixHandle> (f.mix.get()));
        return OwnedTransition (reinterpret_cast<mix::ClipTransition*> (handle));
    }

    // The beat is a position on the mix, not an offset into the transition: after a move to 64 the
    // start is read at 64. The "level" automation must exist, as its pointer is used unchecked.
    static float volumeAt (mix::ClipTransition& t, double beat)
    {
        return t.getVolumeEffect().automationWithId ("level")->valueAt (Beats { beat });
    }
};

TEST_F (ShippedTransitionPresetTest, EveryShippedFileLoadsWithKnownEffectsAndPointsInRange)
{
    const auto files = shippedFiles();
    // Without a minimum, an empty or wrong folder would let the loop below pass with nothing
    // checked; the message prints the folder that was searched.
    ASSERT_GE (files.size(), 4) << mix::ClipTransitionPreset::factoryFolder().getFullPathName();

    int combos = 0, singleSided = 0, singleTagged = 0;

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName());
        mix::ClipTransitionPreset preset (file);
        preset.parseTagsAndLength();
        ASSERT_TRUE (preset.isFactory());

        const auto& tags = preset.getTags();
        const auto intro = tags.contains ("intro"), outro = tags.contains ("outro");
        EXPECT_TRUE (intro || outro);
        // An empty tag is allowed beside the two side names. The crossfade in the next test has
        // three tags, with intro first and outro last.
        for (const auto& tag : tags)
            EXPECT_TRUE (tag == "intro" || tag == "outro" || tag.isEmpty()) << tag;

        const auto state = juce::ValueTree::fromXml (preset.stateXml());
        ASSERT_TRUE (state.hasType ("TransitionPreset"));
        // Read from the file itself rather than from stateXml, so this checks what is stored on
        // disk.
        EXPECT_EQ (juce::ValueTree::fromXml (file.loadFileAsString())["format_version"].toString(), "4");

        // A combo covers both sides and has no length of its own. A preset with both tags and a
        // length falls into none of the three counts.
        if (intro && outro && ! preset.getLength().has_value())
            ++combos;
        if (! (intro && outro))
            ++singleSided;
        // Counts raw tags, so a one-sided preset that also has an empty tag is in singleSided but
        // not here.
        if (tags.size() == 1)
            ++singleTagged;

        // A one-sided preset carries the length its effect was made for.
        if (! (intro && outro))
        {
            EXPECT_TRUE (preset.getLength().has_value() && *preset.getLength() > 0.0);
        }

        for (const auto* side : { "Intro", "Outro" })
        {
            SCOPED_TRACE (side);
            const auto tagged = juce::String (side) == "Intro" ? intro : outro;
            // Works in both directions: a tagged side must have its node, and an untagged side
            // must not have one.
            ASSERT_EQ (state.getChildWithName (side).isValid(), tagged);
            if (! tagged)
                continue;

            const auto transition = loadSide (state, side);
            ASSERT_TRUE (transition != nullptr);
            const auto node = transition->getState();
            ASSERT_TRUE (node.hasType ("Transition"));

            const auto range = transition->getRangeOnMix();
            EXPECT_LT (range.getStart(), range.getEnd());
            if (preset.getLength())
            {
                // A preset with a length must span exactly that many beats on each side it has, so
                // a stored range that disagrees with the length fails here.
                EXPECT_DOUBLE_EQ ((range.getEnd() - range.getStart()).count(), *preset.getLength());
            }

            // Every effect node became an effect of its kind, every automation names a parameter.
            int slotNodes = 0;
            for (const auto& child : node)
            {
                // Other children of the transition are skipped; the slot nodes are counted for the
                // total further down.
                if (! child.getType().toString().startsWith ("SlotEffect"))
                    continue;
                ++slotNodes;
                // The slot is worked out from the node itself, so an effect that was dropped while
                // loading shows up as null in that slot.
                const auto slot = mix::ClipTransition::effectSlotIndexFromValueTree (child);
                EXPECT_NE (transition->getSlotEffect (static_cast<size_t> (slot)), nullptr) << child.getType().toString();
            }
            const auto stems = transition->getStemEffect() != nullptr ? 1u : 0u;
            // Three effects are expected on any transition, plus the optional stem effect and one
            // per slot node. With a stem effect and two slot nodes that makes 3 + 1 + 2 = 6; a
            // lost or extra effect changes the sum.
            EXPECT_EQ (transition->allEffectStates().size(), 3u + stems + static_cast<unsigned> (slotNodes));

            for (auto* effect : transition->allEffectStates())
            {
                // The id stored in the state must match the effect that was really built, so a
                // substitute of another kind is caught.
                EXPECT_EQ (effect->getState()["id"].toString(), effect->effectSpec().uniqueId);
                for (const auto& list : effect->getState())
                    for (const auto& automation : list)
                        if (automation.hasType ("EffectParameterAutomation"))
                        {
                            // Automations sit two levels down, inside the lists of the effect's
                            // state. A targetId that matches no parameter would leave that curve
                            // without anything to drive.
                            EXPECT_NE (effect->automationWithId (automation["targetId"].toString()), nullptr)
                                << automation["targetId"].toString();
                        }
            }

            juce::Array<juce::ValueTree> points;
            collectPoints (node, points);
            // Keeps the loop below from passing without having looked at a single point.
            EXPECT_FALSE (points.isEmpty());
            for (const auto& point : points)
            {
                const auto position = numberIn (point, "position"), value = numberIn (point, "value");
                // This tests that both numbers are present, not that they are non-zero, so a value
                // of 0 passes. It has to be an ASSERT because the optionals are dereferenced next.
                ASSERT_TRUE (position && value) << point.toXmlString();
                // strtod also accepts "nan" and "inf", which numberIn lets through.
                EXPECT_TRUE (std::isfinite (*position) && std::isfinite (*value));
                // Positions are compared in the beats of the transition's range, both ends
                // included, and values use a 0 to 1 scale.
                EXPECT_GE (*position, range.getStart().count());
                EXPECT_LE (*position, range.getEnd().count());
                EXPECT_GE (*value, 0.0);
                EXPECT_LE (*value, 1.0);
            }
        }
    }

    // Both preset lists get shipped entries: the default selector's combos, a single
    // transition's one-sided presets.
    EXPECT_GE (combos, 2);
    // The two one-sided counts are checked apart, since a file can raise the first without the
    // second.
    EXPECT_GE (singleSided, 1);
    EXPECT_GE (singleTagged, 1);
}

TEST_F (ShippedTransitionPresetTest, TheDefaultCrossfadeFitsAnyLengthWhenPlaced)
{
    // The lookup below walks the library's entries, so they have to be loaded before it starts.
    engine().transitionPresetLibrary.fill();
    auto* library = clipTransitionPresetLibrary_instance();

    ClipTransitionPresetHandle crossfade = nullptr;
    for (int64_t i = 0; i < clipTransitionPresetLibrary_numPresets (library); ++i)
        if (auto* preset = clipTransitionPresetLibrary_preset (library, i);
            takeText (mixClipTransitionPreset_id (preset)) == f.mix->defaultTransitionPresetId.get().toStdString())
            crossfade = preset;

    // The search matches on the id the mix names as its default, so this fails with that id when
    // no shipped preset carries it.
    ASSERT_NE (crossfade, nullptr) << f.mix->defaultTransitionPresetId.get().toStdString();
    // The id is the percent-encoded file name with its extension, while the name is plain text
    // without it.
    EXPECT_EQ (takeText (mixClipTransitionPreset_id (crossfade)), "X%20Fade.mtp");
    EXPECT_EQ (takeText (mixClipTransitionPreset_name (crossfade)), "X Fade");
    EXPECT_TRUE (mixClipTransitionPreset_isFactory (crossfade));
    // Having no length is what lets the preset be stretched to whatever length the mix asks for.
    EXPECT_FALSE (mixClipTransitionPreset_hasLength (crossfade));
    ASSERT_EQ (mixClipTransitionPreset_numTags (crossfade), 3);
    EXPECT_STREQ (mixClipTransitionPreset_tag (crossfade, 0), "intro");
    EXPECT_STREQ (mixClipTransitionPreset_tag (crossfade, 2), "outro");

    // Placed as new songs place it: scaled to the mix's length, then moved to the song's start.
    const auto state = juce::ValueTree::fromXml (takeText (mixClipTransitionPreset_stateXml (crossfade)));
    // The two sides mirror each other: the intro rises from 0 to 1 while the outro falls from 1 to
    // 0. They meet at 0.5 on beat 80, halfway through 64 to 96.
    const struct
    {
        const char* side;
        float at64, at80, at96;
    } sides[] = { { "Intro", 0.0f, 0.5f, 1.0f }, { "Outro", 1.0f, 0.5f, 0.0f } };

    for (const auto& side : sides)
    {
        SCOPED_TRACE (side.side);
        const auto transition = loadSide (state, side.side);
        ASSERT_TRUE (transition != nullptr);
        // Scaling sets the length to 32 beats and the move puts the start at 64, so the range ends
        // at 64 + 32 = 96. The volume checks then show that the automation points followed both
        // steps.
        mixClipTransition_scale (handleOf (*transition), 32.0);
        mixClipTransition_moveRangeOnMix (handleOf (*transition), 64.0);

        EXPECT_EQ (transition->getRangeOnMix(), juce::Range<Beats> (Beats { 64.0 }, Beats { 96.0 }));
        EXPECT_FLOAT_EQ (volumeAt (*transition, 64.0), side.at64);
        EXPECT_FLOAT_EQ (volumeAt (*transition, 80.0), side.at80);
        EXPECT_FLOAT_EQ (volumeAt (*transition, 96.0), side.at96);
    }
}
} // namespace
} // namespace kelvo::testing
