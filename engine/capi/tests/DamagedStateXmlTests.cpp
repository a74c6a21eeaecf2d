/*
 * Feeds damaged state texts to the C interface's transition and clip constructors and requires the
 * outcome that text with no XML in it gives. The fixture makes a transition from a text through
 * the mix handle and returns its state as XML, so that two outcomes compare as strings. A Watchdog
 * set to two seconds covers each damaged text, because a hanging parser would never come back to
 * fail an expectation.
 */
#include "FakeRuntime.h"

#include "engine/capi/kelvo_clip_transition.h"
#include "engine/capi/kelvo_mix_clip.h"
#include "engine/mix/ClipTransition.h"
#include "engine/mix/Mix.h"
#include "engine/testing/MixPlayerFixtures.h"
#include "engine/testing/Watchdog.h"

#include <chrono>
#include <string>
#include <vector>

namespace kelvo::testing
{
namespace
{
using namespace std::chrono_literals;

// State texts on which JUCE's own parser hangs or reads past its buffer.
const std::vector<std::pair<const char*, std::string>> damagedTexts {
    { "processing instruction in an element", "<Transition><?x?>g" },
    { "lead bytes past the terminator", "<Transition" + std::string (18, '\xfb') },
};

class DamagedStateXmlTest : public FakeRuntimeEngineTest
{
protected:
    MixPlayerFixture f;

    MixHandle mixHandle() { return reinterpret_cast<MixHandle> (f.mix.get()); }

    /** The state a transition made from a text holds, as XML. */
    juce::String transitionStateFrom (const char* text)
    {
        auto* transition = mixClipTransition_fromStateXml (text, mixHandle());
        // ASSERT_NE needs a void function, so a null handle is recorded here and answered with an
        // empty string.
        EXPECT_NE (transition, nullptr) << text;
        if (transition == nullptr)
            return {};

        const auto state = reinterpret_cast<mix::ClipTransition*> (transition)->getState();
        EXPECT_TRUE (state.hasType ("Transition"));
        EXPECT_EQ (mixClipTransition_laneIndex (transition), 0);
        const auto xml = state.toXmlString();
        mixClipTransition_free (transition);
        return xml;
    }
};

TEST_F (DamagedStateXmlTest, DamagedTextsGiveAFreshTransitionAsUnparsableTextDoes)
{
    // The reference comes from the same path, so no copy of the default state is kept here.
    const auto fresh = transitionStateFrom ("not xml");

    for (const auto& [name, text] : damagedTexts)
    {
        const Watchdog watchdog (name, 2s);
        EXPECT_EQ (transitionStateFrom (text.c_str()), fresh) << name;
    }
}

TEST_F (DamagedStateXmlTest, DamagedTextsGiveAClipWithoutStateAsUnparsableTextDoes)
{
    for (const auto& [name, text] : damagedTexts)
    {
        const Watchdog watchdog (name, 2s);
        // Cuts the 11 characters of "<Transition" and puts "<Clip" there: "<Transition><?x?>g"
        // becomes "<Clip><?x?>g". A new text must therefore begin with "<Transition".
        const auto clipText = "<Clip" + text.substr (std::string ("<Transition").size());
        auto* clip = mixClip_fromStateXml (clipText.c_str(), mixHandle());
        ASSERT_NE (clip, nullptr) << name;
        EXPECT_EQ (takeText (mixClip_stateXml (clip)), "") << name;
        mixClip_free (clip);
    }
}
} // namespace
} // namespace kelvo::testing
