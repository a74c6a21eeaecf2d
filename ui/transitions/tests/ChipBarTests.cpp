#include "ui/transitions/tests/ScriptedEffects.h"
#include "ui/transitions/tests/TransitionCanvasFixture.h"

#include "ui/transitions/EffectColourSet.h"
#include "ui/transitions/TransitionAutomationChipBar.h"

#include <gtest/gtest.h>

namespace transitiontest
{
namespace
{
    using transitions::AutomationChipShape;
    using transitions::TransitionAutomationChipBar;
    using Shape = AutomationChipShape;

    constexpr std::uintptr_t shown = 0x9100;
    constexpr std::uintptr_t volume = 0xB00, eq = 0xC00, colour = 0xD00, stems = 0xE00, echo = 0xF00, reverb = 0x1000;

    class ChipBar : public TransitionCanvas
    {
    protected:
        void SetUp() override
        {
            TransitionCanvas::SetUp();
            // 40 beats wide at 10 px a beat: room for every chip and the icon.
            addTransition (shown, 1, 2.0, 42.0);
            FakeEngine::instance().setPointerFor ("mixClipTransition_getEditedAutomation", shown, nullptr);
            scriptMixer();
            rebuild();
        }

        /** Volume 1, EQ 3 (the high band holding a curve), colour 1. */
        static void scriptMixer()
        {
            scriptEffect ("mixClipTransition_volumeEffect", shown * 16, volume, "volume", { { 0xB10, "level", false } });
            scriptEffect ("mixClipTransition_eqEffect", shown * 16, eq, "eq", { { 0xC10, "lo", false }, { 0xC20, "mid", false }, { 0xC30, "hi", true } });
            scriptEffect ("mixClipTransition_colorFilterEffect", shown * 16, colour, "colorfilter", { { 0xD10, "color", false } });
        }

        std::vector<TransitionAutomationChipBar::Entry> chips()
        {
            return TransitionAutomationChipBar::chipsOf (*editorState, uitest::handleAt<MixClipTransitionHandle> (shown));
        }

        std::string chipKey (int index) const { return key (true, shown) + ".chip" + std::to_string (index); }
    };

    // The groups in order, each automation of the mixer effects whether it holds a curve or not,
    // the colour circles straight after the EQ's, the slot triangles only for curves.
    TEST_F (ChipBar, GroupsTheAutomationsByShapeWithGapsBetweenGroups)
    {
        struct Expected
        {
            Shape shape;
            bool gapBefore;
            bool disabled;
        };
        const std::vector<Expected> mixer { { Shape::diamond, false, false }, { Shape::circle, true, false }, { Shape::circle, false, false },
                                            { Shape::circle, false, false }, { Shape::circle, false, false } };
        const auto check = [&] (const std::vector<Expected>& expected, const char* what) {
            const auto entries = chips();
            ASSERT_EQ (entries.size(), expected.size()) << what;
            for (std::size_t i = 0; i < expected.size(); ++i)
            {
                EXPECT_EQ (entries[i].chip.shape, expected[i].shape) << what << ", chip " << i;
                EXPECT_EQ (entries[i].gapBefore, expected[i].gapBefore) << what << ", chip " << i;
                EXPECT_EQ (entries[i].chip.disabled, expected[i].disabled) << what << ", chip " << i;
            }
        };
        check (mixer, "no stem effect: no squares");

        // Stems on no overlapping stem-mode clip: disabled squares. A slot without any curve
        // adds nothing; one with a curve adds a triangle for that curve alone.
        scriptEffect ("mixClipTransition_stemEffect", shown * 16, stems, "stems", { { 0xE10, "vocals", false }, { 0xE20, "drums", true } });
        scriptEffect ("mixClipTransition_slotEffect", shown * 16 + 0, reverb, "reverb", { { 0x1010, "mix", false } });
        scriptEffect ("mixClipTransition_slotEffect", shown * 16 + 2, echo, "echo", { { 0xF10, "mix", false }, { 0xF20, "rate", true } });
        auto all = mixer;
        all.push_back ({ Shape::square, true, true });
        all.push_back ({ Shape::square, false, true });
        all.push_back ({ Shape::triangle, true, false });
        check (all, "stems and slots");
        EXPECT_EQ (chips().back().chip.automation, uitest::handleAt<EffectParameterAutomationHandle> (0xF20));

        // A stem-mode clip under the transition makes the stems usable.
        fakeMix->add ({ 0x5000, 1, 0.0, 20.0 });
        FakeEngine::instance().setIntFor ("mixClip_stemModeEnabled", 0x5000, 1);
        EXPECT_FALSE (chips()[5].chip.disabled);
    }

    TEST_F (ChipBar, ShowsTheLeadingChipsThatFitAndTheIconOnlyWithRoomToSpare)
    {
        const auto entries = chips();
        const auto lefts = [&] (double width) {
            std::vector<double> xs;
            bool icon = false;
            for (const auto& element : TransitionAutomationChipBar::elements (*editorState, "bar", QRectF (100.0, 0.0, width, 24.0), entries))
                if (element.key == "bar.icon")
                    icon = true;
                else
                    xs.push_back (element.rect.left() - 100.0);
            return std::pair { xs, icon };
        };
        // Diamond, 4 px, then the four circles side by side: 84 px in all.
        EXPECT_EQ (lefts (200.0), (std::pair { std::vector<double> { 0, 20, 36, 52, 68 }, true }));
        EXPECT_EQ (lefts (84.0 + 48.0), (std::pair { std::vector<double> { 0, 20, 36, 52, 68 }, false })) << "48 px left: no icon";
        EXPECT_EQ (lefts (84.0 + 49.0).second, true);
        EXPECT_EQ (lefts (51.0), (std::pair { std::vector<double> { 0, 20 }, false })) << "only the leading chips that fit";
        EXPECT_EQ (lefts (15.0).first.size(), 0u);
    }

    // Too narrow for a chip: a dot per automation with a curve, as many as fit, none without curves.
    TEST_F (ChipBar, ANarrowTransitionSummarisesItsCurvesAsDots)
    {
        scriptEffect ("mixClipTransition_stemEffect", shown * 16, stems, "stems", { { 0xE10, "vocals", true } });
        auto entries = chips();
        const auto dotsIn = [&] (double width) {
            const auto summary = TransitionAutomationChipBar::dotSummary ("bar", QRectF (10.0, 0.0, width, 24.0), entries);
            return summary ? summary->rect.width() / TransitionAutomationChipBar::dotPitch : 0.0;
        };
        EXPECT_EQ (dotsIn (15.0), 1.0) << "the hi EQ curve; the vocals' does not fit";
        EXPECT_EQ (dotsIn (16.0), 2.0);
        EXPECT_EQ (dotsIn (7.0), 0.0);
        for (auto& entry : entries)
            entry.chip.assigned = false;
        EXPECT_EQ (dotsIn (15.0), 0.0) << "nothing automated: the title stays";
    }

    // On the canvas the chips take the block's title span; hovering one names its automation,
    // a click edits it, keeps the transition focused and selects it alone when it holds a curve.
    TEST_F (ChipBar, ChipsOnTheBlockHoverAndPickTheirAutomation)
    {
        scriptEffect ("mixClipTransition_stemEffect", shown * 16, stems, "stems", { { 0xE10, "vocals", true } });
        rebuild();
        const auto* diamond = element (chipKey (0));
        ASSERT_NE (diamond, nullptr) << "the chips fill the title span";
        const auto* block = element (key (true, shown));
        ASSERT_NE (block, nullptr);
        EXPECT_TRUE (block->rect.contains (diamond->rect));

        hover (diamond->rect.center());
        EXPECT_EQ (editorState->hoveredAutomation.get(), uitest::handleAt<EffectParameterAutomationHandle> (0xB10));

        struct Case
        {
            int chip;
            std::uintptr_t automation;
            bool selectedAlone;
        };
        // The level holds no curve: the selection empties. The disabled vocals square still works.
        for (const Case& c : { Case { 0, 0xB10, false }, Case { 3, 0xC30, true }, Case { 5, 0xE10, true } })
        {
            editorState->setSelection ({ editing::EditItem::ofClip (uitest::handleAt<MixClipHandle> (0x4444)) });
            markLog();
            const auto* chip = element (chipKey (c.chip));
            ASSERT_NE (chip, nullptr) << c.chip;
            click (chip->rect.center());
            char expected[96];
            std::snprintf (expected, sizeof expected, "mixClipTransition_setEditedAutomation(0x9100, 0x%zx)", static_cast<std::size_t> (c.automation));
            EXPECT_EQ (callsOf ("mixClipTransition_setEditedAutomation"), std::vector<std::string> { expected }) << c.chip;
            EXPECT_EQ (editorState->primaryItem(), editing::EditItem::ofClipTransition (uitest::handleAt<MixClipTransitionHandle> (shown))) << c.chip;
            const auto alone = std::vector { editing::EditItem::ofAutomation (uitest::handleAt<EffectParameterAutomationHandle> (c.automation)) };
            EXPECT_EQ (editorState->selection(), c.selectedAlone ? alone : std::vector<editing::EditItem> {}) << c.chip;
        }
    }

    TEST_F (ChipBar, ADisabledChipPaintsAtAThird)
    {
        scriptEffect ("mixClipTransition_stemEffect", shown * 16, stems, "stems", { { 0xE10, "vocals", true } });
        const auto entries = chips();
        ASSERT_EQ (entries.size(), 6u);
        const auto painted = [&] (std::size_t index) {
            const auto element = entries[index].chip.element (*editorState, "chip", QRectF (0.0, 0.0, 16.0, 16.0));
            return cliptest::paintedAlone (element, QSize (16, 16));
        };
        // The shape at a third over its active ground (a tenth of that).
        QColor faint = transitions::effectKindColours (QStringLiteral ("stems"), QStringLiteral ("vocals")).main;
        faint.setAlphaF (static_cast<float> (0.33 + 0.033 * (1.0 - 0.33)));
        EXPECT_TRUE (uitest::pixelIs (painted (5), 8, 8, faint, 3));
        EXPECT_TRUE (uitest::pixelIs (painted (3), 8, 8, transitions::effectKindColours (QStringLiteral ("eq"), QStringLiteral ("hi")).main, 3))
            << "an enabled chip with a curve is filled in full";
    }
} // namespace
} // namespace transitiontest
