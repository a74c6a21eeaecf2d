/*
 * Tests the menu a right click on a transition opens, and the entries it offers for adding a
 * curve. The fixture gives one transition three built-in effects with one automation each, and
 * hands the canvas an action registry and a menu host that records what is opened. The first test
 * goes through the mouse and runs an entry's action; the others call `addCurveEntries` directly
 * and compare labels, order and state.
 */
#include "ui/transitions/tests/TransitionCanvasFixture.h"

#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/MixClipboard.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/transitions/EffectDescriptorGroup.h"
#include "ui/transitions/TransitionMenu.h"

#include <gtest/gtest.h>

namespace transitiontest
{
namespace
{
    constexpr std::uintptr_t shown = 0x9100;
    constexpr std::uintptr_t volume = 0xB00, eq = 0xC00, colour = 0xD00, stems = 0xE00, echo = 0xF00;

    // Turns entries into plain text so that a whole menu can be compared at once. Dividers become
    // "---", and a header's detail is joined to its label, as in a name followed by " | Slot 2".
    std::vector<QString> labelsOf (const std::vector<kit::MenuEntry>& entries)
    {
        std::vector<QString> labels;
        for (const auto& entry : entries)
            labels.push_back (entry.kind == kit::MenuEntry::Kind::divider ? QStringLiteral ("---") : entry.label + entry.headerDetail);
        return labels;
    }

    class TransitionMenu : public TransitionCanvas
    {
    protected:
        void SetUp() override
        {
            // The base comes first because the registry is built from the editor state and song
            // list used below, and the canvas must exist to receive the pointers.
            TransitionCanvas::SetUp();
            actions = std::make_unique<editing::EditorActionRegistry> (*editorState, clipboard, uitest::handleAt<ProjectHandle> (0x800),
                                                                       songList.get());
            canvas().actions = actions.get();
            canvas().menus = &menus;
            addTransition (shown, 1, 8.0, 24.0);
            // One automation per effect, its parameter's spec named by the address of the effect + 1.
            addEffect ("mixClipTransition_volumeEffect", shown * 16, volume, "volume", "level");
            addEffect ("mixClipTransition_eqEffect", shown * 16, eq, "eq", "lo");
            addEffect ("mixClipTransition_colorFilterEffect", shown * 16, colour, "colorfilter", "filter");
            rebuild();
        }

        void TearDown() override
        {
            // The canvas holds a plain pointer to the registry, so it is cleared before the
            // registry is destroyed and before the base takes the canvas down.
            canvas().actions = nullptr;
            actions.reset();
            TransitionCanvas::TearDown();
        }

        // Scripts a chain from transition to effect, automation, parameter and names. The
        // automation sits at the effect's address + 0x10 and its parameter at + 0x20: for
        // `volume`, 0xB10 and 0xB20. Effects must therefore lie further apart than 0x20, or their
        // entries would mix.
        void addEffect (const char* getter, std::uint64_t key, std::uintptr_t effect, const char* effectId, const char* parameterId)
        {
            auto& fake = FakeEngine::instance();
            fake.setPointerFor (getter, key, reinterpret_cast<void*> (effect));
            fake.setText ("transitionEffect_uniqueId@" + std::to_string (effect), effectId);
            fake.setIntFor ("transitionEffect_numAutomations", effect, 1);
            const auto automation = effect + 0x10, parameter = effect + 0x20;
            // Getters that take an index are keyed by address × 16 + index, so this is the
            // automation at index 0. The tests pass keys for a transition's effects built the same
            // way.
            fake.setPointerFor ("transitionEffect_automation", effect * 16, reinterpret_cast<void*> (automation));
            fake.setPointerFor ("effectParameterAutomation_target", automation, reinterpret_cast<void*> (parameter));
            fake.setPointerFor ("effectParameterAutomation_targetEffect", automation, reinterpret_cast<void*> (effect));
            // The "@" and decimal address tie a text to one object. Without them all parameters
            // would share the single id that `addTransition` scripts.
            fake.setText ("effectParameterSpec_uniqueId@" + std::to_string (parameter), parameterId);
        }

        editing::MixClipboard clipboard;
        std::unique_ptr<editing::EditorActionRegistry> actions;
        uitest::FakeMenuHost menus;
    };

    TEST_F (TransitionMenu, ARightClickSelectsTheTransitionAndOffersPasteCurvesAndLengths)
    {
        mouse (QEvent::MouseButtonPress, element (key (true, shown))->rect.center(), Qt::RightButton, Qt::RightButton);
        ASSERT_EQ (editorState->selection().size(), 1u);
        EXPECT_EQ (editorState->selection().front(), editing::EditItem::ofClipTransition (uitest::handleAt<MixClipTransitionHandle> (shown)));
        ASSERT_EQ (menus.openCount(), 1);
        const auto& menu = menus.last().menu;
        std::vector<QString> labels;
        for (const auto& row : menu.rows())
            if (row.kind == kit::MenuEntry::Kind::entry)
                labels.push_back (row.label);
        // A label that isn't there gets the position `labels.size()`. Each comparison thus also
        // proves that its left label exists, and the last one does so for "Length".
        const auto position = [&labels] (const char* label) { return std::find (labels.begin(), labels.end(), QString::fromLatin1 (label)) - labels.begin(); };
        EXPECT_LT (position ("Paste"), position ("Add curve"));
        EXPECT_LT (position ("Add curve"), position ("Length"));
        EXPECT_LT (position ("Length"), static_cast<long> (labels.size()));

        const auto* addCurve = menu.find (QStringLiteral ("Add curve"));
        ASSERT_NE (addCurve, nullptr);
        EXPECT_EQ (addCurve->leadingIcon, QStringLiteral ("assets/icons/curve_type.svg"));
        const auto* length = menu.find (QStringLiteral ("Length"));
        ASSERT_NE (length, nullptr);
        EXPECT_EQ (length->leadingIcon, QStringLiteral ("assets/icons/stopwatch_hollow.png"));
        EXPECT_EQ (labelsOf (length->submenu), (std::vector<QString> { "4 bars", "8 bars", "16 bars", "32 bars" }));
        std::vector<QString> hints;
        for (const auto& entry : length->submenu)
            hints.push_back (entry.hint);
        EXPECT_EQ (hints, (std::vector<QString> { "1", "2", "3", "4" }));

        markLog();
        ASSERT_TRUE (length->submenu[1].enabled);
        // 8 bars of 4 beats are 32 beats. The start stays at 8, so the end goes from 24 to 40.
        length->submenu[1].action();
        EXPECT_EQ (callsOf ("mixClipTransition_setRangeOnMix"), std::vector<std::string> { "mixClipTransition_setRangeOnMix(0x9100, 8, 40)" });
    }

    TEST_F (TransitionMenu, CurvesOfTheThreeEffectsComeWithoutSeparators)
    {
        // This is the volume effect's automation. A curve already in use stays in the list, marked
        // and disabled, instead of being left out.
        FakeEngine::instance().setIntFor ("effectParameterAutomation_isAssigned", volume + 0x10, 1);
        const auto entries = transitions::addCurveEntries (*editorState, mix(), uitest::handleAt<MixClipTransitionHandle> (shown));
        EXPECT_EQ (labelsOf (entries), (std::vector<QString> { "Level (used)", "EQ  Lo", "Filter" }));
        ASSERT_EQ (entries.size(), 3u);
        EXPECT_FALSE (entries[0].enabled);
        EXPECT_TRUE (entries[1].enabled);
    }

    TEST_F (TransitionMenu, StemAndSlotEffectsComeUnderTheirHeadersNumberedFromOne)
    {
        addEffect ("mixClipTransition_stemEffect", shown * 16, stems, "stems", "vocals");
        // The key's + 1 stands for slot index 1, which the menu counts from one and shows as "Slot
        // 2".
        addEffect ("mixClipTransition_slotEffect", shown * 16 + 1, echo, "echo", "mix");
        const auto entries = transitions::addCurveEntries (*editorState, mix(), uitest::handleAt<MixClipTransitionHandle> (shown));
        // The names are read from the descriptor groups, so this checks where they appear and not
        // how they are worded.
        const auto stemsName = transitions::descriptorGroup ("stems")->kind.displayName;
        const auto echoName = transitions::descriptorGroup ("echo")->kind.displayName;
        EXPECT_EQ (labelsOf (entries),
                   (std::vector<QString> { "Level", "EQ  Lo", "Filter", "---", stemsName, "Vocals", "---", echoName + " | Slot 2", "Mix" }));
        // Three built-in curves, then a divider, a header and a curve for each of the two other
        // effects: 3 + 2 × 3 = 9. Index 3 is the first divider and 7 the slot effect's header.
        ASSERT_EQ (entries.size(), 9u);
        EXPECT_TRUE (entries[3].thinDivider);
        EXPECT_EQ (entries[7].kind, kit::MenuEntry::Kind::header);
        EXPECT_EQ (entries[7].headerDetailColour, QColor (0x85, 0x94, 0x9C));
        EXPECT_EQ (entries[7].textColour, QColor (0xCA, 0xD4, 0xD7));
    }
} // namespace
} // namespace transitiontest
