/*
 * Checks how overlapping songs on two decks pair into transition combos, how a combo is titled and
 * drawn, and how presets are saved from it or applied to it. The pairing and naming tests call the
 * free functions directly on songs and handles laid out in the fake mix. The box tests go through
 * the canvas instead: clips first, then a rebuild, then hovers and clicks on elements looked up by
 * key. The application tests script what the fake engine returns, mark its call log and compare
 * the calls made after that mark, so they pin the engine arguments as well as the result.
 */
#include "ui/transitions/tests/TransitionCanvasFixture.h"

#include "ui/kit/AppButton.h"
#include "ui/kit/PopupPanel.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/transitions/TransitionCanvasState.h"
#include "ui/transitions/TransitionCombo.h"
#include "ui/transitions/TransitionComboLayer.h"
#include "ui/transitions/TransitionPresetsPanel.h"

#include <gtest/gtest.h>

#include <array>

namespace transitiontest
{
namespace
{
    using transitions::TransitionCombo;

    // Builds a song of exactly one clip on the given lane. The clip handle must also be added to
    // the fake mix, which is where its lane and beats come from.
    editing::Song songOf (std::int64_t lane, std::uintptr_t clip, std::vector<bridge::Handle<MixClipTransitionHandle>> transitions = {})
    {
        return editing::Song { lane, { FakeClipMix::clip (clip) }, std::move (transitions) };
    }

    // Adds nothing to the canvas fixture, so each test lays out its own clips and does not inherit
    // the arrangement of the box tests below.
    class Combos : public TransitionCanvas
    {
    };

    // One arrangement of two songs with the pairing expected from it.
    struct PairCase
    {
        const char* name;
        // Start and end beats: a to d for the song on lane 0, e to f for the song on lane 1.
        double a, d, e, f;
        int combos;
        // Read only for rows that expect a combo; the false in the other rows says nothing.
        bool laneZeroOutgoing;
    };

    // A pair counts only when one song both starts and ends before the other. With 0 to 40 against
    // 30 to 80, lane 0 is outgoing and the range is 30 to 40. Songs sharing a start or an end, or
    // one lying inside the other, overlap too but give no combo, as neither leads into the other.
    TEST_F (Combos, PairsOverlappingSongsOfTheTwoDecksAndNoOthers)
    {
        const std::array rows {
            PairCase { "zeroFirst", 0.0, 40.0, 30.0, 80.0, 1, true },   PairCase { "oneFirst", 30.0, 80.0, 0.0, 40.0, 1, false },
            PairCase { "sameStart", 0.0, 40.0, 0.0, 80.0, 0, false },   PairCase { "sameEnd", 0.0, 80.0, 30.0, 80.0, 0, false },
            PairCase { "nested", 0.0, 80.0, 20.0, 40.0, 0, false },     PairCase { "apart", 0.0, 20.0, 30.0, 80.0, 0, false },
        };
        for (const auto& row : rows)
        {
            // The rows reuse the same two handles, so adding a clip again has to replace its
            // earlier beats.
            fakeMix->add ({ 0x5100, 0, row.a, row.d });
            fakeMix->add ({ 0x5200, 1, row.e, row.f });
            const std::array lane0 { songOf (0, 0x5100) };
            const std::array lane1 { songOf (1, 0x5200) };
            const auto combos = transitions::findTransitionCombos (mix(), lane0, lane1);
            ASSERT_EQ (static_cast<int> (combos.size()), row.combos) << row.name;
            // A row expecting none is finished here, and front() below needs an element.
            if (combos.empty())
                continue;
            EXPECT_EQ (combos.front().outgoing.lane, row.laneZeroOutgoing ? 0 : 1) << row.name;
            // The overlap runs from the later start to the earlier end, whichever deck is
            // outgoing.
            EXPECT_EQ (combos.front().range(), (bridge::TimeRange { std::max (row.a, row.e), std::min (row.d, row.f) })) << row.name;
        }
    }

    // The songs overlap from beat 30 to 40. On the outgoing song the transition at 0 to 8 misses
    // that and the one at 28 to 40 reaches into it, so the latter becomes the outro. The incoming
    // song's only transition starts where the overlap ends, which leaves the intro empty.
    TEST_F (Combos, TakeTheIncomingFirstAndOutgoingLastTransitionOnlyOverTheOverlap)
    {
        fakeMix->add ({ 0x5100, 0, 0.0, 40.0 });
        fakeMix->add ({ 0x5200, 1, 30.0, 80.0 });
        const auto early = addTransition (0x9100, 0, 0.0, 8.0);
        const auto outro = addTransition (0x9200, 0, 28.0, 40.0);
        const auto intro = addTransition (0x9300, 1, 40.0, 48.0); // touches the overlap's end: no overlap
        const std::array lane0 { songOf (0, 0x5100, { early, outro }) };
        const std::array lane1 { songOf (1, 0x5200, { intro }) };
        const auto combos = transitions::findTransitionCombos (mix(), lane0, lane1);
        ASSERT_EQ (combos.size(), 1u);
        EXPECT_EQ (combos.front().outro, outro);
        EXPECT_FALSE (combos.front().intro);
        EXPECT_EQ (transitions::transitionPresetLabel (combos.front()), QStringLiteral ("Custom transition"));
        // The box covers the overlap and the transitions taken: 30 to 40 joined with 28 to 40. It
        // can therefore start before the range the songs share.
        EXPECT_EQ (combos.front().boxRange(), (bridge::TimeRange { 28.0, 40.0 }));
    }

    // Walks one combo through its titles: no transitions, two that agree on a preset name, one of
    // them changed, and two with different names. A change to either transition is enough for the
    // star; here only the outro is dirty.
    TEST_F (Combos, NameTheirPresetMarkingAChangedOne)
    {
        auto& fake = FakeEngine::instance();
        const auto intro = addTransition (0x9300, 1, 30.0, 40.0);
        const auto outro = addTransition (0x9200, 0, 30.0, 40.0);
        TransitionCombo combo;
        combo.mix = mix();
        EXPECT_EQ (transitions::comboTitle (combo), QStringLiteral ("Empty Transition"));
        combo.intro = intro;
        combo.outro = outro;
        fake.setText ("mixClipTransition_presetNameHint@" + std::to_string (0x9300), "X Fade");
        fake.setText ("mixClipTransition_presetNameHint@" + std::to_string (0x9200), "X Fade");
        EXPECT_EQ (transitions::comboTitle (combo), QStringLiteral ("X Fade"));
        fake.setIntFor ("mixClipTransition_isDirty", 0x9200, 1);
        EXPECT_EQ (transitions::comboTitle (combo), QStringLiteral ("X Fade*"));
        fake.setText ("mixClipTransition_presetNameHint@" + std::to_string (0x9200), "Echo Out");
        EXPECT_EQ (transitions::transitionPresetLabel (combo), QStringLiteral ("Custom transition"));
        EXPECT_EQ (fake.freshTextsOutstanding(), 0);
    }

    class ComboBoxes : public TransitionCanvas
    {
    protected:
        // The overlap is beats 30 to 40. The tests call rebuild() themselves, so they can add
        // transitions or change the mode before the canvas is built.
        void arrange() override
        {
            fakeMix->add ({ 0x5100, 0, 0.0, 40.0 });
            fakeMix->add ({ 0x5200, 1, 30.0, 80.0 });
            FakeEngine::instance().setInt ("mix_deckPairEnabled", 1);
        }
        // Looks up the first combo box in the current element tree, or null when the layer is
        // absent or has no children. Call it again after a rebuild rather than keeping the
        // pointer.
        const kit::CanvasElement* box()
        {
            const auto* layer = element (editor::canvasLayerKey (editor::CanvasLayer::transitionCombos));
            return layer != nullptr && ! layer->children.empty() ? &layer->children.front() : nullptr;
        }
    };

    TEST_F (ComboBoxes, StandBetweenTheDecksAndOnlyInDeckPairMode)
    {
        rebuild();
        const auto* shown = box();
        ASSERT_NE (shown, nullptr);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ (shown->key.rfind ("TransitionCombo_", 0), 0u);
        // Beat 30 at 10 px a beat; the width below is the 10 beats up to 40.
        EXPECT_EQ (shown->rect.left(), 300.0);
        EXPECT_EQ (shown->rect.width(), 100.0);
        // The box ends 4 px above the lower deck's row, but never less than 32 px below the upper
        // one's bottom, so it keeps its height when the rows are close together.
        EXPECT_DOUBLE_EQ (shown->rect.bottom(), std::max (laneRow (1).top - 4.0, laneRow (0).bottom + 32.0));
        EXPECT_EQ (shown->children.front().rect.height(), 28.0);

        // The gradient: clear at the top, 878E92 at 0.1 at the bottom.
        QImage image (800, 600, QImage::Format_ARGB32);
        // A new QImage has undefined pixels, and the expected colours below hold only over black.
        image.fill (Qt::black);
        QPainter painter (&image);
        shown->paint (painter, *shown);
        painter.end();
        const int x = static_cast<int> (shown->rect.center().x());
        uitest::expectPixel (image, x, static_cast<int> (shown->rect.top()) + 1, Qt::black, 3);
        // A tenth of 87, 8E and 92 hex over black: 135, 142 and 146 become about 13, 14 and 14,
        // which is 0D, 0E, 0E.
        uitest::expectPixel (image, x, static_cast<int> (shown->rect.bottom()) - 1, QColor (0x0D, 0x0E, 0x0E), 3);

        FakeEngine::instance().setInt ("mix_deckPairEnabled", 0);
        rebuild();
        EXPECT_EQ (box(), nullptr);
    }

    TEST_F (ComboBoxes, OfferTheirDropdownWhenHoveredAndWiderThanFortyPixels)
    {
        rebuild();
        // Copies the key, so it stays usable when hovering changes the elements.
        const auto key = box()->key;
        EXPECT_EQ (element (key + ".dropdown"), nullptr);
        hover (element (key + ".header")->rect.center());
        const auto* dropdown = element (key + ".dropdown");
        ASSERT_NE (dropdown, nullptr);
        EXPECT_EQ (dropdown->rect.width(), 20.0);
        EXPECT_EQ (dropdown->rect.right(), element (key + ".header")->rect.right());

        // A combo narrower: 5 beats is 50 px, its header 42 px; at 4 beats the header is 32 px.
        fakeMix->add ({ 0x5100, 0, 0.0, 34.0 });
        rebuild();
        // With the outgoing song now ending at 34, the overlap is 4 beats. The pointer is on the
        // header again, so only its width can keep the dropdown away.
        hover (box()->children.front().rect.center());
        EXPECT_EQ (element (box()->key + ".dropdown"), nullptr);
    }

    // The combo's preset list saves its two transitions as one preset: the incoming song's as
    // the intro, the outgoing song's as the outro.
    TEST_F (ComboBoxes, TheirPresetListSavesBothTransitionsAsOnePreset)
    {
        auto& fake = FakeEngine::instance();
        addTransition (0x9200, 0, 28.0, 40.0);
        addTransition (0x9300, 1, 30.0, 38.0);
        fake.setText ("mixClipTransition_stateXml@" + uitest::hex (0x9200), "<OUT/>");
        fake.setText ("mixClipTransition_stateXml@" + uitest::hex (0x9300), "<IN/>");
        uitest::FakeMenuHost menus;
        canvas().menus = &menus;
        rebuild();
        const auto key = box()->key;
        hover (element (key + ".header")->rect.center());
        const auto* dropdown = element (key + ".dropdown");
        ASSERT_NE (dropdown, nullptr);
        click (dropdown->rect.center());
        // A reference to the canvas state's own pointer, which the click has just filled; the
        // reset at the end therefore closes the real list.
        auto& picker = transitions::transitionStateOf (canvas()).picker;
        ASSERT_NE (picker, nullptr);
        auto* list = dynamic_cast<transitions::TransitionPresetsPanel*> (&picker->content());
        ASSERT_NE (list, nullptr);
        uitest::clickCentre (list->addButton());
        const auto saved = fake.callsOf ("clipTransitionPresetLibrary_createPreset");
        ASSERT_EQ (saved.size(), 1u);
        // The 12 is the beats from 28 to 40, with the intro at 30 to 38 lying inside. The incoming
        // song's state must come before the outgoing one's, although its transition was added
        // second.
        EXPECT_NE (saved.front().find (", My Transition, 12, 0, <IN/>, <OUT/>)"), std::string::npos) << saved.front();
        // The canvas state owns the list, so it would otherwise stay open after the local menu
        // host is gone.
        picker.reset();
    }

    class PresetApplication : public TransitionCanvas
    {
    protected:
        static constexpr std::uintptr_t preset = 0x7700, newIntro = 0x9500, newOutro = 0x9600;

        // The songs overlap from beat 100 to 120. The callback changes the scripted result on each
        // call: the first transition made from XML is newIntro and any later one newOutro, so
        // these tests depend on the intro being made first.
        void arrange() override
        {
            fakeMix->add ({ 0x5100, 0, 0.0, 120.0 });
            fakeMix->add ({ 0x5200, 1, 100.0, 200.0 });
            auto& fake = FakeEngine::instance();
            fake.setText ("mixClipTransitionPreset_stateXml", "<Preset><Intro><Transition a=\"1\"/></Intro><Outro><Transition b=\"1\"/></Outro></Preset>");
            fake.setText ("mixClipTransitionPreset_name", "X Fade");
            fake.onCall ("mixClipTransition_fromStateXml", [this] {
                FakeEngine::instance().setPointer ("mixClipTransition_fromStateXml", reinterpret_cast<void*> (made++ == 0 ? newIntro : newOutro));
            });
        }

        // A combo assembled by hand, without the pairing search. Its intro and outro are empty
        // until a test sets them.
        TransitionCombo combo()
        {
            TransitionCombo found;
            found.mix = mix();
            found.outgoing = songOf (0, 0x5100);
            found.incoming = songOf (1, 0x5200);
            return found;
        }

        // Starts at 0 for each test, as GoogleTest creates a new fixture object every time.
        int made = 0;
    };

    TEST_F (PresetApplication, KeepsThePresetsOffsetFromTheEarlierStart)
    {
        // The new pair as the mix will hold it, an intro from beat 0 and an outro 2 beats later.
        fakeMix->addTransition (newIntro, 1, 0.0, 16.0);
        fakeMix->addTransition (newOutro, 0, 2.0, 18.0);
        const auto old = addTransition (0x9300, 1, 96.0, 104.0);
        auto pair = combo();
        pair.intro = old;
        // Leaves the calls made while arranging out of the comparisons below.
        markLog();
        ASSERT_TRUE (transitions::applyPresetToCombo (*editorState, pair, uitest::handleAt<ClipTransitionPresetHandle> (preset)));
        EXPECT_EQ (callsOf ("mix_beginNewTransaction"), std::vector<std::string> { "mix_beginNewTransaction(0x700, Paste transition)" });
        EXPECT_EQ (callsOf ("mix_removeEffectBlock"), std::vector<std::string> { "mix_removeEffectBlock(0x700, 0x9300)" });
        // The union of the combo (100 to 120) and the old intro (96 to 104).
        EXPECT_EQ (callsOf ("mixClipTransition_moveRangeOnMix"),
                   (std::vector<std::string> { "mixClipTransition_moveRangeOnMix(0x9500, 96)", "mixClipTransition_moveRangeOnMix(0x9600, 98)" }));
        // Both transitions are given the whole box's length, 120 - 96 = 24, while the 2 beats
        // between their starts stay as the preset has them: 96 and 98.
        EXPECT_EQ (callsOf ("mixClipTransition_scale"),
                   (std::vector<std::string> { "mixClipTransition_scale(0x9500, 24)", "mixClipTransition_scale(0x9600, 24)" }));
        // The intro goes to the incoming song's lane and the outro to the outgoing song's.
        EXPECT_EQ (callsOf ("mixClipTransition_setLaneIndex"),
                   (std::vector<std::string> { "mixClipTransition_setLaneIndex(0x9500, 1)", "mixClipTransition_setLaneIndex(0x9600, 0)" }));
        EXPECT_EQ (callsOf ("mix_startNotificationIgnoreState").size(), 1u);
        EXPECT_EQ (callsOf ("mix_endNotificationIgnoreState").size(), 1u);
        EXPECT_EQ (editorState->selection(), (std::vector { editing::EditItem::ofClipTransition (uitest::handleAt<MixClipTransitionHandle> (newIntro)),
                                                            editing::EditItem::ofClipTransition (uitest::handleAt<MixClipTransitionHandle> (newOutro)) }));
        EXPECT_EQ (FakeEngine::instance().freshTextsOutstanding(), 0);
    }

    // A preset that cannot give both parts must be refused before the mix is touched: no
    // transaction, no removal, no pause in notifications. The old transitions then stay in place.
    TEST_F (PresetApplication, AnUnreadablePresetLeavesTheComboAsItWas)
    {
        auto& fake = FakeEngine::instance();
        fake.setText ("mixClipTransitionPreset_stateXml", "");
        auto pair = combo();
        pair.intro = addTransition (0x9300, 1, 96.0, 104.0);
        pair.outro = addTransition (0x9200, 0, 100.0, 120.0);
        markLog();
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE (transitions::applyPresetToCombo (*editorState, pair, uitest::handleAt<ClipTransitionPresetHandle> (preset)));
        // Ends the capture as well as reading it; GoogleTest allows one stderr capture at a time,
        // and the second attempt below starts another.
        const auto errors = ::testing::internal::GetCapturedStderr();
        // Exactly one line is reported, and it has to name the preset.
        EXPECT_EQ (std::count (errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_NE (errors.find ("X Fade"), std::string::npos);
        EXPECT_TRUE (callsOf ("mix_beginNewTransaction").empty());
        EXPECT_TRUE (callsOf ("mix_removeEffectBlock").empty());
        EXPECT_TRUE (callsOf ("mix_startNotificationIgnoreState").empty());
        EXPECT_EQ (fake.freshTextsOutstanding(), 0);

        // One part alone is not a pair: the made one is freed again.
        fake.setText ("mixClipTransitionPreset_stateXml", "<Preset><Intro><Transition/></Intro></Preset>");
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE (transitions::applyPresetToCombo (*editorState, pair, uitest::handleAt<ClipTransitionPresetHandle> (preset)));
        ::testing::internal::GetCapturedStderr();
        // The log was marked before the first attempt, so this covers both.
        EXPECT_TRUE (callsOf ("mix_removeEffectBlock").empty());
    }

    // Applied to a single transition, the preset gives only its intro. That takes over the old
    // one's start, 104, and its length, 112 - 104 = 8. The lane 1 song under it is in stem mode,
    // so a stems effect is added too.
    TEST_F (PresetApplication, OneTransitionTakesTheIntroAtItsOwnPlaceWithAStemsEffect)
    {
        FakeEngine::instance().setIntFor ("mixClip_stemModeEnabled", 0x5200, 1);
        FakeEngine::instance().setPointer ("transitionEffect_fromUniqueId", reinterpret_cast<void*> (0xE00));
        // Where the mix holds the new one once it is placed.
        fakeMix->addTransition (newIntro, 1, 104.0, 112.0);
        const auto old = addTransition (0x9300, 1, 104.0, 112.0);
        markLog();
        ASSERT_TRUE (transitions::applyPresetToTransition (*editorState, old, uitest::handleAt<ClipTransitionPresetHandle> (preset)));
        EXPECT_EQ (callsOf ("mix_removeEffectBlock"), std::vector<std::string> { "mix_removeEffectBlock(0x700, 0x9300)" });
        EXPECT_EQ (callsOf ("mixClipTransition_moveRangeOnMix"), std::vector<std::string> { "mixClipTransition_moveRangeOnMix(0x9500, 104)" });
        EXPECT_EQ (callsOf ("mixClipTransition_scale"), std::vector<std::string> { "mixClipTransition_scale(0x9500, 8)" });
        EXPECT_EQ (callsOf ("mixClipTransition_addStemEffect").size(), 1u);
        EXPECT_EQ (FakeEngine::instance().lastTextArgument ("transitionEffect_fromUniqueId"), "stems");
    }
} // namespace
} // namespace transitiontest
