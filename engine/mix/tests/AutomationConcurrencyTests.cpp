/*
 * Runs a render-like thread against edits made on the test's own thread, both on one
 * ClipTransition whose effectsMutex is the meeting point. The first test makes thousands of random
 * edits while the other thread evaluates the automations of the current effect states. In the
 * second, the other thread takes the mutex, signals, sleeps and checks that the object under edit
 * is still the old one. Pointers obtained by the render thread are used only while it holds the
 * mutex.
 */
#include "EffectTestSupport.h"

#include "engine/mix/CrossoverRamp.h"
#include "engine/mix/KindState.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <cmath>
#include <thread>

namespace kelvo::mix
{
namespace
{
using units::Beats;

// What a bus does when a slot changes: it looks at the new state inside the effects mutex.
struct RebuildingBus : ClipTransition::Listener
{
    void transitionSlotEffectChanged (ClipTransition& transition, int slot) override
    {
        if (const auto* state = transition.getSlotEffect (static_cast<size_t> (slot)))
            automationsSeen += state->getAutomationList().size();
    }

    size_t automationsSeen = 0;
};

std::unique_ptr<effect::State> makeSlotEffect (juce::Random& random, core::UndoContext* undo)
{
    switch (random.nextInt (5))
    {
        case 0:  return std::make_unique<effect::FilterState> (undo);
        case 1:  return std::make_unique<effect::TapeStopState> (undo);
        case 2:  return std::make_unique<effect::EchoState> (undo);
        case 3:  return std::make_unique<effect::NoiseState> (undo);
        default: return std::make_unique<effect::ReverbState> (undo);
    }
}

// Run under ThreadSanitizer and AddressSanitizer: the render thread must never see a curve,
// a point list or a slot state being replaced or freed under it.
TEST (AutomationConcurrency, RenderThreadEvaluatesEveryCurveWhileTheMessageThreadEdits)
{
    testing::FakeMix mix;
    auto& undoManager = mix.undoContext.undoManager;
    ClipTransition transition (juce::ValueTree { "Transition" }, &mix.undoContext, 0, 0,
                               { Beats { 0.0 }, Beats { 32.0 } }, mix);
    transition.addStemEffect (std::make_unique<effect::StemsState> (&mix.undoContext));

    RebuildingBus bus;
    {
        const std::scoped_lock lock (transition.effectsMutex);
        transition.addProcessorListener (&bus);
    }

    std::atomic<bool> stop { false };
    std::atomic<long> evaluations { 0 };
    std::atomic<long> valuesOutOfRange { 0 };

    std::thread render ([&] {
        // Sweeps from -4 in steps of 0.37 and wraps after the first position above 36, so curves
        // are also read before and after the transition's 0 to 32 beats.
        auto position = -4.0;

        while (! stop.load())
        {
            {
                // Held for the whole pass: an edit may replace the states and curves used below as
                // soon as the mutex is released.
                const std::scoped_lock lock (transition.effectsMutex);

                for (const auto* state : transition.allEffectStates())
                {
                    const auto& automations = state->getAutomationList();
                    [[maybe_unused]] const auto bypassed = state->isBypassed();

                    for (size_t i = 0; i < automations.size(); ++i)
                    {
                        const auto value = automations.getAutomation (i).valueAt (Beats { position });

                        // Written as a negation so that NaN counts too: both comparisons are false
                        // for it, where value < 0 || value > 1 would let it through.
                        if (! (value >= 0.0f && value <= 1.0f))
                            ++valuesOutOfRange;

                        ++evaluations;
                    }

                    // Reads the values that the default case below writes with no lock taken in
                    // this test, so ThreadSanitizer can watch that pair as well.
                    for (size_t i = 0; i < state->getNumParameters(); ++i)
                        [[maybe_unused]] const auto current = state->getParameter (i).currentValue.get();
                }
            }

            position = position > 36.0 ? -4.0 : position + 0.37;
            // The lock's scope has ended, so the editing thread can take the mutex between passes.
            std::this_thread::yield();
        }
    });

    // A fixed seed repeats the same edits in each run; the interleaving with the render thread
    // still varies.
    juce::Random random (20240611);

    for (auto step = 0; step < 20000; ++step)
    {
        // One transaction per step, so an undo or redo moves by a single step's edit instead of by
        // the whole run.
        undoManager.beginNewTransaction();

        // Fetched anew in each step, since the slot cases and undo can replace states. The test
        // takes no lock to look, because this thread makes all the edits.
        const auto states = transition.allEffectStates();
        auto* state = states[static_cast<size_t> (random.nextInt (static_cast<int> (states.size())))];
        auto& automations = state->getAutomationList();
        auto& automation = automations.getAutomation (static_cast<size_t> (random.nextInt (static_cast<int> (automations.size()))));
        const auto slot = static_cast<size_t> (random.nextInt (3));

        switch (random.nextInt (10))
        {
            case 0:
            case 1:
            case 2:
                if (auto* ramp = automation.getRamp())
                    ramp->addPoint ({ Beats { random.nextDouble() * 32.0 }, random.nextFloat() });
                break;
            case 3: automation.assign(); break;
            case 4: automation.unassign(); break;
            case 5: undoManager.undo(); break;
            case 6: undoManager.redo(); break;
            case 7: transition.addSlotEffect (slot, makeSlotEffect (random, &mix.undoContext)); break;
            case 8: transition.removeSlotEffect (slot); break;
            default:
                automation.getParameter().currentValue.setValue (random.nextFloat(), nullptr);
                state->bypass.setValue (random.nextBool(), nullptr);
                break;
        }
    }

    // Must come before join(), as the render loop ends only on this flag.
    stop = true;
    render.join();

    // Without this, a render thread that never got to evaluate would pass the range check below
    // with a count of zero.
    EXPECT_GT (evaluations.load(), 0);
    EXPECT_EQ (valuesOutOfRange.load(), 0);
    EXPECT_GT (bus.automationsSeen, 0u);

    const std::scoped_lock lock (transition.effectsMutex);
    transition.removeProcessorListener (&bus);
}
// While the renderer holds the effects mutex, nothing it may be reading is replaced or freed:
// the message thread's exchange of a curve, a slot effect or the stem effect waits for the
// renderer to let go, and the renderer keeps seeing the old object until then.
TEST (AutomationConcurrency, ExchangesWaitForTheRenderersHoldOfTheEffectsMutex)
{
    testing::FakeMix mix;
    auto& undoManager = mix.undoContext.undoManager;
    ClipTransition transition (juce::ValueTree { "Transition" }, &mix.undoContext, 0, 0,
                               { Beats { 0.0 }, Beats { 16.0 } }, mix);
    transition.addStemEffect (std::make_unique<effect::StemsState> (&mix.undoContext));
    transition.addSlotEffect (0, std::make_unique<effect::TapeStopState> (&mix.undoContext));

    auto& volumeLevel = transition.getVolumeEffect().getAutomationList().getAutomation (0);
    auto& eqLow = transition.getEQEffect().getAutomationList().getAutomation (0);
    // This automation belongs to the effect in slot 0, so its case has to run before the one that
    // swaps the slot.
    auto& tapeStopSpeed = transition.getSlotEffect (0)->getAutomationList().getAutomation (0);
    auto& colour = transition.getColorFilterEffect().getAutomationList().getAutomation (0);

    struct Case
    {
        const char* name;
        std::function<void()> setUp;
        // Gives the address of the object that the edit replaces; a change of its contents does
        // not show.
        std::function<const void*()> observe;
        std::function<void()> edit;
    };

    const auto curveOf = [] (effect::ParameterAutomation& a) { return [&a]() -> const void* { return &a.getCurve(); }; };
    const auto nothing = [] {};

    const Case cases[] = {
        { "unassigning a fixed effect's automation", nothing, curveOf (volumeLevel), [&] { volumeLevel.unassign(); } },
        { "assigning a fixed effect's automation", nothing, curveOf (eqLow), [&] { eqLow.assign(); } },
        { "unassigning a slot effect's automation", nothing, curveOf (tapeStopSpeed), [&] { tapeStopSpeed.unassign(); } },
        { "undoing an assignment", [&] { undoManager.beginNewTransaction(); colour.assign(); }, curveOf (colour),
          [&] { undoManager.undo(); } },
        { "swapping a slot effect", nothing, [&]() -> const void* { return transition.getSlotEffect (0); },
          [&] { transition.addSlotEffect (0, std::make_unique<effect::EchoState> (&mix.undoContext)); } },
        { "swapping the stem effect", nothing, [&]() -> const void* { return transition.getStemEffect(); },
          [&] { transition.addStemEffect (std::make_unique<effect::StemsState> (&mix.undoContext)); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Comes before the observation, because the undo case must start from the assigned curve.
        c.setUp();
        const auto* before = c.observe();

        std::promise<void> holding;
        std::atomic<bool> editReturned { false };
        auto keptWhileHeld = false;

        std::thread renderer ([&] {
            const std::scoped_lock lock (transition.effectsMutex);
            holding.set_value();
            // Leaves time for an edit that did not wait to finish and be noticed.
            std::this_thread::sleep_for (std::chrono::milliseconds (40));
            keptWhileHeld = c.observe() == before && ! editReturned.load();
        });

        // Until the renderer has the mutex, the edit could win the race and replace the object
        // before the check begins.
        holding.get_future().wait();
        c.edit();
        // An edit that waits for the mutex returns after the renderer's check, which then still
        // finds this flag false.
        editReturned = true;
        renderer.join();

        EXPECT_TRUE (keptWhileHeld);
        EXPECT_NE (c.observe(), before);
    }
}
} // namespace
} // namespace kelvo::mix
