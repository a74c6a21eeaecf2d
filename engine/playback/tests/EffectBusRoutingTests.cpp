/*
 * Renders small mixes through an offline player and checks which bus serves a transition, and with
 * which sample counts and beat ranges its effect is called. A recording effect in slot 0 writes
 * its calls to a list that the test shares and reads after rendering, while `busServing` finds a
 * bus by the address of its transition. Positions follow from the block count times the block
 * size, starting at beat 0.
 */
#include "engine/playback/Player.h"

#include "engine/testing/MixPlayerFixtures.h"

#include <gtest/gtest.h>

using kelvo::mix::ClipSequencePlayer;
using kelvo::mix::ClipTransition;
using kelvo::mix::Player;
using kelvo::units::Beats;
using fx_call = kelvo::testing::EffectCall;
namespace fx = kelvo::testing;

namespace
{
// Turns sample positions into beats for the expected values, so it has to agree with the sample
// rate and tempo the fixtures set up.
constexpr double samplesPerBeat = 22050.0;

/** A transition with a recording effect in slot 0. */
std::shared_ptr<std::vector<fx_call>> addRecordingTransition (fx::MixPlayerFixture& f, double start, double end, int lane,
                                                              ClipTransition** added = nullptr, std::shared_ptr<int>* built = nullptr)
{
    auto* transition = f.addTransition (fx::beatRange (start, end), lane);
    // An ASSERT would need a void function, so a failure is recorded here and an empty list
    // returned; `added` and `built` are then left as the caller set them.
    EXPECT_NE (transition, nullptr);
    if (transition == nullptr)
        return std::make_shared<std::vector<fx_call>>();
    auto state = std::make_unique<fx::RecordingEffectState>();
    // Shared pointers, copied out before the state is given away, so the test can read them
    // whatever becomes of the state.
    auto calls = state->calls;
    if (built != nullptr)
        *built = state->processorsBuilt;
    // `swapEffect` is given the pointer without a move, so it takes it by reference and needs a
    // variable of the base type; a pointer to the derived state would not bind.
    std::unique_ptr<kelvo::effect::State> slot (state.release());
    transition->swapEffect (0, slot);
    if (added != nullptr)
        *added = transition;
    return calls;
}

// Returns null when no bus holds the transition, which tests use to show that a bus was freed.
const kelvo::mix::EffectBlockBusProcessor* busServing (Player& player, const ClipTransition& transition)
{
    for (size_t i = 0; i < ClipSequencePlayer::numBuses; ++i)
        if (player.getSequencePlayer().getBus (i).getTransition() == &transition)
            return &player.getSequencePlayer().getBus (i);
    return nullptr;
}

// An offline player loads and builds as it renders, so no loader pass is needed between blocks.
// Create it after the fixture: its destructor then takes the mix away from the player before the
// mix itself goes.
struct Offline
{
    Offline (fx::MixPlayerFixture& f, int blockSize) : size (blockSize)
    {
        fx::preparePlayer (player, blockSize);
        player.assignMix (f.mix.get());
        player.setAutoStop (false);
        player.play();
    }
    ~Offline() { player.assignMix (nullptr); }
    void render (int blocks) { fx::renderPlayer (player, blocks, size); }

    Player player { true };
    int size;
};
} // namespace

TEST (EffectBusRouting, ATransitionInsideABlockSplitsItWithTheProgressOfEachPiece)
{
    fx::MixPlayerFixture f;
    const auto calls = addRecordingTransition (f, 0.05, 0.1, 0);

    Offline p { f, 100 };
    // 30 blocks of 100 samples reach sample 3000, well past the transition's end at 0.1 beats,
    // which is sample 2205.
    p.render (30);

    const auto processed = [&calls] {
        std::vector<fx_call> found;
        for (const auto& c : *calls)
            if (c.kind == fx_call::process)
                found.push_back (c);
        return found;
    }();

    // The block [1100, 1200) holds the start at 1102.5 samples: round (2.5 + 1.5e-8) = 3.
    const auto bs = 1100.0 / samplesPerBeat, be = 1200.0 / samplesPerBeat;
    ASSERT_GE (processed.size(), 2u);
    EXPECT_EQ (processed[0].numSamples, 3u);
    EXPECT_NEAR (processed[0].start.count(), bs, 1e-9);
    // The piece ends at the exact beat of the transition's start, not at the rounded sample: 1103
    // / 22050 would be 0.050023, outside the tolerance.
    EXPECT_NEAR (processed[0].end.count(), 0.05, 1e-9);
    EXPECT_EQ (processed[1].numSamples, 97u);
    EXPECT_NEAR (processed[1].start.count(), 0.05, 1e-9);
    EXPECT_NEAR (processed[1].end.count(), be, 1e-9);

    // The block [2200, 2300) holds the end at 2205: the rest runs past the end.
    const auto endStart = 2200.0 / samplesPerBeat, endEnd = 2300.0 / samplesPerBeat;
    const auto last = processed.end() - 2;
    EXPECT_EQ (last->numSamples, 5u);
    EXPECT_NEAR (last->start.count(), endStart, 1e-9);
    EXPECT_NEAR (last->end.count(), 0.1, 1e-9);
    EXPECT_EQ ((last + 1)->numSamples, 95u);
    EXPECT_NEAR ((last + 1)->start.count(), 0.1, 1e-9);
    EXPECT_NEAR ((last + 1)->end.count(), endEnd, 1e-9);

    // Between them, one whole block each: the independent bus processes silence every block.
    EXPECT_EQ (processed.size(), 2u + 10u + 2u);
}

TEST (EffectBusRouting, AClipStartingInsideATransitionJustAfterTheBlockIsRoutedInIt)
{
    constexpr int block = 1024;
    fx::MixPlayerFixture f;
    const auto song = f.makeSong();
    // Two blocks end at sample 2048 and the clip starts 0.01 beats, or 220.5 samples, later. Its
    // layer must therefore be active, and on the transition's bus, before the clip is heard.
    const auto start = 2.0 * block / samplesPerBeat + 5.0 / 500.0;
    ClipTransition* transition = nullptr;
    addRecordingTransition (f, start - 0.5, start + 2.0, 0, &transition);
    auto& clip = f.addClip (*song, fx::beatRange (start, start + 4.0), 0);

    Offline p { f, block };
    p.render (2);

    const auto& active = p.player.getSequencePlayer().getActiveLayers();
    const auto layer = std::find_if (active.begin(), active.end(), [&clip] (auto* l) { return l->getClip() == &clip; });
    ASSERT_NE (layer, active.end());
    ASSERT_NE ((*layer)->bus, nullptr);
    EXPECT_EQ ((*layer)->bus->getTransition(), transition);
}

TEST (EffectBusRouting, TwoTransitionsInARowShareTheLayersBusWithoutAReset)
{
    fx::MixPlayerFixture f;
    const auto song = f.makeSong();
    ClipTransition *first = nullptr, *second = nullptr;
    std::shared_ptr<int> builtForSecond;
    const auto firstCalls = addRecordingTransition (f, 0.0, 0.2, 0, &first);
    addRecordingTransition (f, 0.2, 0.4, 0, &second, &builtForSecond);
    f.addClip (*song, fx::beatRange (0.0, 4.0), 0);

    Offline p { f, 100 };
    // Sample 2000 lies inside the first transition, which ends at 4410. The 30 blocks rendered
    // later reach 5000, inside the second.
    p.render (20);
    const auto* bus = busServing (p.player, *first);
    ASSERT_NE (bus, nullptr);
    // Starting the first transition may itself record resets, so only the count from here on is
    // compared.
    const auto resetsBefore = std::count_if (firstCalls->begin(), firstCalls->end(), [] (auto& c) { return c.kind == fx_call::reset; });

    p.render (30);
    EXPECT_EQ (busServing (p.player, *second), bus);
    EXPECT_EQ (*builtForSecond, 0) << "same kinds: the processors are kept";
    EXPECT_EQ (std::count_if (firstCalls->begin(), firstCalls->end(), [] (auto& c) { return c.kind == fx_call::reset; }), resetsBefore);
}

TEST (EffectBusRouting, ASeekFreesBusesLeftBehindAndResetsTheOthersAtTheNewPlace)
{
    fx::MixPlayerFixture f;
    ClipTransition *near = nullptr, *far = nullptr;
    addRecordingTransition (f, 0.0, 8.0, 0, &near);
    const auto farCalls = addRecordingTransition (f, 20.0, 28.0, 1, &far);

    Offline p { f, 100 };
    p.render (3);
    EXPECT_NE (busServing (p.player, *near), nullptr);

    p.player.seekToBeat (Beats { 21.0 });
    p.render (1);

    EXPECT_EQ (busServing (p.player, *near), nullptr);
    ASSERT_NE (busServing (p.player, *far), nullptr);
    // The first reset recorded for `far` must carry the sought beat 21, not the transition's own
    // start at 20.
    const auto reset = std::find_if (farCalls->begin(), farCalls->end(), [] (auto& c) { return c.kind == fx_call::reset; });
    ASSERT_NE (reset, farCalls->end());
    EXPECT_NEAR (reset->start.count(), 21.0, 1e-9);
}

TEST (EffectBusRouting, RemovingAPlayingBlockFreesItsBusAtOnce)
{
    fx::MixPlayerFixture f;
    ClipTransition* transition = nullptr;
    addRecordingTransition (f, 0.0, 8.0, 0, &transition);

    Offline p { f, 100 };
    p.render (3);
    ASSERT_NE (busServing (p.player, *transition), nullptr);

    f.mix->effectBlocks.removeBlock (*transition);
    // Checked before anything more is rendered, so the removal itself has to free the bus.
    // Comparing with null also avoids using the pointer to the removed transition.
    for (size_t i = 0; i < ClipSequencePlayer::numBuses; ++i)
        EXPECT_EQ (p.player.getSequencePlayer().getBus (i).getTransition(), nullptr);
    p.render (3);
}

TEST (EffectBusRouting, NineOverlappingTransitionsShareEightBusesWithoutHarm)
{
    fx::MixPlayerFixture f;
    f.mix->numLanes.setValue (4, nullptr);
    const auto song = f.makeSong();
    // Lanes 0 to 3 in turn, so lane 0 gets three transitions and the others two. All start at 0
    // and last at least 8 beats, so all nine are running at sample 2000.
    for (int i = 0; i < 9; ++i)
        addRecordingTransition (f, 0.0, 8.0 + i, i % 4);

    const auto busyBuses = [] (Player& player) {
        int busy = 0;
        for (size_t i = 0; i < ClipSequencePlayer::numBuses; ++i)
            busy += player.getSequencePlayer().getBus (i).getTransition() != nullptr ? 1 : 0;
        return busy;
    };

    {
        // Nine independent transitions: eight get a bus, the ninth waits.
        Offline p { f, 100 };
        p.render (20);
        EXPECT_EQ (busyBuses (p.player), 8);
    }

    // With a clip on every lane each layer's bus follows the latest transition of its lane.
    for (int lane = 0; lane < 4; ++lane)
        f.addClip (*song, fx::beatRange (0.0, 8.0), lane);

    // The first player is gone by now, so this one starts afresh with the clips in place.
    Offline p { f, 100 };
    p.render (20);
    EXPECT_LE (busyBuses (p.player), 8);
    for (auto* layer : p.player.getSequencePlayer().getActiveLayers())
        EXPECT_NE (layer->bus, nullptr);
}
