/*
 * Tests the transition block panel against a fake engine, mix and menu host. The fixture starts
 * with one focused transition on lane 1 over beats 100 to 126 whose automations hold no curve; a
 * test scripts the engine further and asks for the panel, which is built on first use. It then
 * clicks controls or sends events and compares the panel's state, the editor's selection and
 * hover, or the text of the logged engine calls. What is scripted after the panel exists reaches
 * it through a refresh or an editor change, or the view is dropped so that a new one is built.
 */
#include "ui/transitions/tests/ScriptedEffects.h"

#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/kit/DelayedToolTip.h"
#include "ui/kit/PopupPanel.h"
#include "ui/testing/FakeClipMix.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/testing/UiTestApp.h"
#include "ui/transitions/AutomationList.h"
#include "ui/transitions/AutomationRow.h"
#include "ui/transitions/EffectColourSet.h"
#include "ui/transitions/EffectDescriptorGroup.h"
#include "ui/transitions/TransitionBlockPanel.h"
#include "ui/transitions/TransitionTitleButton.h"

#include <QCoreApplication>
#include <QEnterEvent>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace transitiontest
{
namespace
{
    using uitest::FakeEngine;
    using uitest::FakeClipMix;
    using uitest::handleAt;

    constexpr std::uintptr_t mixAddress = 0x700;
    // The addresses name the fake's objects and reappear as hex text in the logged calls, so
    // changing one means changing the expected strings too: 0x9100 in a log line is `shown`.
    constexpr std::uintptr_t shown = 0x9100, following = 0x9200, otherLane = 0x9300;
    constexpr std::uintptr_t volume = 0xB00, eq = 0xC00, colour = 0xD00, stems = 0xE00, echo = 0xF00, reverb = 0x1000;
    constexpr std::uintptr_t level = 0xB10, eqLow = 0xC10, eqMid = 0xC20, eqHigh = 0xC30, colourAmount = 0xD10, vocals = 0xE10,
                             echoMix = 0xF10, reverbMix = 0x1010;

    // A parameter without a descriptor answers with its id, so callers need no null check.
    std::string displayNameOf (const char* effectId, const char* parameterId)
    {
        const auto* descriptor = transitions::parameterDescriptorOf (effectId, parameterId);
        return descriptor != nullptr ? descriptor->displayName.toStdString() : parameterId;
    }

    // Gives each test a fresh engine script, mix and editor. The panel comes later, through
    // panel(), so that a test can script effects before they are read.
    class BlockPanel : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            auto& fake = FakeEngine::instance();
            // The fake is one shared instance, so whatever an earlier test left in it goes first,
            // before the mix is set up.
            fake.reset();
            fakeMix.emplace (mixAddress, 4);
            fakeMix->addTransition (shown, 1, 100.0, 126.0);
            editor = std::make_unique<editing::MixEditorState> (fakeMix->mix());
            actions = std::make_unique<editing::EditorActionRegistry> (*editor, clipboard, handleAt<ProjectHandle> (0x800));
            // A focused transition, as the effects panel is shown for it.
            editor->setSelection ({ editing::EditItem::ofClipTransition (transition()) });
            scriptEffects ({}, {}, {});
        }

        void TearDown() override
        {
            // The panel refers to the actions and the editor, and the actions to the editor, so
            // they go in that order.
            view.reset();
            actions.reset();
            editor.reset();
            FakeEngine::instance().reset();
        }

        static bridge::Handle<MixClipTransitionHandle> transition() { return handleAt<MixClipTransitionHandle> (shown); }

        /** The mixer effects with every automation, those listed assigned. */
        void scriptEffects (bool levelAssigned, bool highAssigned, bool colourAssigned)
        {
            // The effects are scripted under shown * 16, 0x91000 here; for slots the slot's index
            // is added, so + 1 is the slot listed as FX 2.
            scriptEffect ("mixClipTransition_volumeEffect", shown * 16, volume, "volume", { { level, "level", levelAssigned } });
            scriptEffect ("mixClipTransition_eqEffect", shown * 16, eq, "eq",
                          { { eqLow, "lo", false }, { eqMid, "mid", false }, { eqHigh, "hi", highAssigned } });
            scriptEffect ("mixClipTransition_colorFilterEffect", shown * 16, colour, "colorfilter", { { colourAmount, "color", colourAssigned } });
        }

        transitions::TransitionBlockPanel& panel()
        {
            // Built once and then reused; a test that wants the list read from scratch resets the
            // view first.
            if (! view)
            {
                transitions::TransitionBlockPanel::Services services;
                services.menus = &menus;
                services.actions = actions.get();
                services.presets = handleAt<ClipTransitionPresetLibraryHandle> (0x600);
                view = std::make_unique<transitions::TransitionBlockPanel> (transition(), fakeMix->mix(), *editor, 1, services);
                view->resize (transitions::TransitionBlockPanel::width, 224);
                view->show();
            }
            return *view;
        }

        /** The list's items as text: a header as "# <text>", a row as its name. */
        std::vector<std::string> listed()
        {
            std::vector<std::string> texts;
            auto rows = panel().automationList().rows();
            // Headers have no row widget, so this index moves on for rows alone; with more row
            // items than widgets, at() throws.
            std::size_t row = 0;
            for (const auto& item : panel().automationList().items())
                texts.push_back (item.isHeader() ? "# " + item.header.toStdString() : rows.at (row++)->displayName().toStdString());
            return texts;
        }

        std::vector<std::string> callsOf (const std::string& name) const
        {
            std::vector<std::string> found;
            const auto calls = FakeEngine::instance().calls();
            // Matching the name and its bracket at the start of the line keeps out functions whose
            // names merely begin the same.
            for (auto i = mark; i < calls.size(); ++i)
                if (calls[i].rfind (name + "(", 0) == 0)
                    found.push_back (calls[i]);
            return found;
        }

        std::optional<FakeClipMix> fakeMix;
        std::unique_ptr<editing::MixEditorState> editor;
        editing::MixClipboard clipboard;
        std::unique_ptr<editing::EditorActionRegistry> actions;
        uitest::FakeMenuHost menus;
        std::unique_ptr<transitions::TransitionBlockPanel> view;
        /** Where `callsOf` starts reading the log. */
        std::size_t mark = 0;
    };

    TEST_F (BlockPanel, ListsTheCurvesByEffectWithHeadersForStemsAndSlots)
    {
        EXPECT_TRUE (listed().empty()) << "no automation holds a curve: the header row only";
        // The next listed() then builds a new panel that reads the effects scripted below.
        view.reset();

        // Volume and the high band hold a curve; the colour filter does not and must stay out of
        // the list.
        scriptEffects (true, true, false);
        scriptEffect ("mixClipTransition_stemEffect", shown * 16, stems, "stems", { { vocals, "vocals", true } });
        scriptEffect ("mixClipTransition_slotEffect", shown * 16 + 1, echo, "echo", { { echoMix, "mix", true } });
        // A slot effect without a curve adds no header.
        scriptEffect ("mixClipTransition_slotEffect", shown * 16 + 2, reverb, "reverb", { { reverbMix, "mix", false } });
        const auto stemsName = transitions::descriptorGroup ("stems")->kind.displayName.toStdString();
        const auto echoName = transitions::descriptorGroup ("echo")->kind.displayName.toStdString();
        // The mixer effects come first without a header, then the stems, then the slots; slot
        // index 1 is written as FX 2.
        EXPECT_EQ (listed(), (std::vector<std::string> { displayNameOf ("volume", "level"), displayNameOf ("eq", "hi"), "# " + stemsName,
                                                         displayNameOf ("stems", "vocals"), "# " + echoName + " (FX 2)", displayNameOf ("echo", "mix") }));

        // A header after the first item carries its line; rows take the effect's colours.
        const QImage image = uitest::UiTestApp::render (panel(), panel().size());
        const auto headers = panel().automationList().headers();
        ASSERT_EQ (headers.size(), 2u);
        // Near the left end of the second header's top pixel row, where the line runs.
        const QPoint lineAt = headers[1]->mapTo (&panel(), QPoint (20, 0));
        uitest::expectPixel (image, lineAt.x(), lineAt.y(), QColor (0x1D, 0x21, 0x24), 2);
    }

    TEST_F (BlockPanel, AThirdSlotAloneLeadsTheListWithoutALine)
    {
        scriptEffect ("mixClipTransition_slotEffect", shown * 16 + 2, reverb, "reverb", { { reverbMix, "mix", true } });
        EXPECT_EQ (listed(), (std::vector<std::string> { "# Reverb (FX 3)", displayNameOf ("reverb", "mix") }));
        const QImage image = uitest::UiTestApp::render (panel(), panel().size());
        const auto headers = panel().automationList().headers();
        ASSERT_EQ (headers.size(), 1u);
        const QPoint top = headers[0]->mapTo (&panel(), QPoint (20, 0));
        // The same spot as in the test above, now expected without the line's colour, since
        // nothing stands above this header.
        EXPECT_FALSE (uitest::pixelIs (image, top.x(), top.y(), QColor (0x1D, 0x21, 0x24), 2));
    }

    TEST_F (BlockPanel, TheLengthButtonShowsBarsAndBeats)
    {
        // Four beats make a bar: 26 beats are 6 bars and 2 beats, 24 are 6 with no remainder
        // shown, 15.6 comes out as 16 beats or 4 bars, and a single beat keeps its zero bars.
        const struct
        {
            double start, end;
            const char* text;
        } cases[] = { { 100.0, 126.0, "6•2" }, { 100.0, 124.0, "6" }, { 0.0, 15.6, "4" }, { 8.0, 9.0, "0•1" } };
        for (const auto& c : cases)
        {
            FakeEngine::instance().setRecord ("mixClipTransition_rangeOnMix", ::TimeRange { c.start, c.end }, shown);
            panel().refresh();
            EXPECT_EQ (panel().lengthText(), QString::fromUtf8 (c.text)) << c.start << "–" << c.end;
        }
    }

    // The 8-bar entry at beat 100 sets 100–132 as one step; a transition of the lane that the
    // longer one now runs over is cut back to where it ends, one on another lane stays.
    TEST_F (BlockPanel, ALengthEntrySetsTheRangeInOneStepAndCutsBackTheNextTransition)
    {
        auto& fake = FakeEngine::instance();
        fake.setRecord ("mixClipTransition_rangeOnMix", ::TimeRange { 100.0, 116.0 }, shown);
        // Starts at 120, inside the new 100–132, and ends beyond it, so 132–140 remains. The
        // transition on lane 2 overlaps too but must not change.
        fakeMix->addTransition (following, 1, 120.0, 140.0);
        fakeMix->addTransition (otherLane, 2, 110.0, 130.0);
        // Makes later reads of the range answer 100–132 instead of the scripted 100–116. The last
        // call's text is compared so that only this very change, not the one for the next
        // transition, sets the record.
        fake.onCall ("mixClipTransition_setRangeOnMix", [&fake] {
            if (fake.calls().back() == "mixClipTransition_setRangeOnMix(0x9100, 100, 132)")
                fake.setRecord ("mixClipTransition_rangeOnMix", ::TimeRange { 100.0, 132.0 }, shown);
        });
        auto* tip = panel().lengthButton().findChild<kit::DelayedToolTip*>();
        ASSERT_NE (tip, nullptr);
        EXPECT_EQ (tip->text(), QStringLiteral ("Set effect block length"));

        uitest::clickCentre (panel().lengthButton());
        ASSERT_EQ (menus.openCount(), 1);
        std::vector<QString> labels, hints;
        for (const auto& row : menus.last().menu.rows())
            if (row.kind == kit::MenuEntry::Kind::entry)
            {
                labels.push_back (row.label);
                hints.push_back (row.hint);
                EXPECT_TRUE (static_cast<bool> (row.leadingPainter)) << "a bars-and-beats badge leads " << row.label.toStdString();
            }
        EXPECT_EQ (labels, (std::vector<QString> { "Set length to 4 bars", "Set length to 8 bars", "Set length to 16 bars", "Set length to 32 bars" }));
        EXPECT_EQ (hints, (std::vector<QString> { "1", "2", "3", "4" }));

        // Calls logged while the panel was built and the menu opened stay out of the checks below.
        mark = fake.calls().size();
        ASSERT_TRUE (menus.choose (static_cast<int> (menus.shown().size()) - 1, QStringLiteral ("Set length to 8 bars")));

        EXPECT_EQ (callsOf ("mix_beginNewTransaction"), std::vector<std::string> { "mix_beginNewTransaction(0x700, Set transition length)" });
        // 8 bars of 4 beats are 32, so the range becomes 100–132. Comparing the whole list also
        // proves that no range was set for 0x9300.
        EXPECT_EQ (callsOf ("mixClipTransition_setRangeOnMix"),
                   (std::vector<std::string> { "mixClipTransition_setRangeOnMix(0x9100, 100, 132)", "mixClipTransition_setRangeOnMix(0x9200, 132, 140)" }));
        const auto trims = callsOf ("mixClipTransition_trimAutomationsTo");
        ASSERT_FALSE (trims.empty());
        EXPECT_EQ (trims.front(), "mixClipTransition_trimAutomationsTo(0x9100, 100, 132)");
        // Cut back rather than removed, since part of it outlasts beat 132.
        EXPECT_EQ (callsOf ("mix_removeEffectBlock").size(), 0u);
        EXPECT_EQ (callsOf ("mix_sortClips").size(), 1u);
    }

    TEST_F (BlockPanel, ARowHoversEditsAndSelectsItsAutomationAndOpensTheItemMenu)
    {
        scriptEffects (true, false, false);
        auto rows = panel().automationList().rows();
        ASSERT_EQ (rows.size(), 1u);
        auto* row = rows.front();

        // Enter and leave are sent straight to the row, so the test does not depend on where the
        // real pointer is.
        QEnterEvent enter (QPointF (5, 5), QPointF (5, 5), row->mapToGlobal (QPointF (5, 5)));
        QCoreApplication::sendEvent (row, &enter);
        EXPECT_EQ (editor->hoveredAutomation.get(), handleAt<EffectParameterAutomationHandle> (level));
        QEvent leave (QEvent::Leave);
        QCoreApplication::sendEvent (row, &leave);
        EXPECT_TRUE (editor->hoveredAutomation.get().isNull());

        // Scripted ahead of the click, so that the panel finds this automation as the edited one
        // when it reads it back.
        FakeEngine::instance().setPointerFor ("mixClipTransition_getEditedAutomation", shown, reinterpret_cast<void*> (level));
        uitest::clickCentre (*row);
        EXPECT_EQ (callsOf ("mixClipTransition_setEditedAutomation").back(), "mixClipTransition_setEditedAutomation(0x9100, 0xb10)");
        EXPECT_EQ (editor->selection(), std::vector { editing::EditItem::ofAutomation (handleAt<EffectParameterAutomationHandle> (level)) });
        EXPECT_EQ (editor->primaryItem(), editing::EditItem::ofClipTransition (transition())) << "the transition stays focused";
        ASSERT_EQ (panel().automationList().rows().front(), row) << "the tapped row is kept, not rebuilt";
        EXPECT_TRUE (row->edited());
        EXPECT_TRUE (row->selected());
        EXPECT_EQ (row->labelColour(), transitions::effectKindColours (QStringLiteral ("volume")).main);

        // Takes the automation out of the selection again, so the check below proves that the
        // right click selects it.
        editor->setSelection ({ editing::EditItem::ofClipTransition (transition()) });
        const QPointF at (20, 10);
        QMouseEvent press (QEvent::MouseButtonPress, at, row->mapToGlobal (at), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent (row, &press);
        // In a press the button is among those held; in a release it no longer is, hence NoButton.
        QMouseEvent release (QEvent::MouseButtonRelease, at, row->mapToGlobal (at), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent (row, &release);
        EXPECT_EQ (editor->selection(), std::vector { editing::EditItem::ofAutomation (handleAt<EffectParameterAutomationHandle> (level)) });
        ASSERT_EQ (menus.openCount(), 1);
        std::vector<QString> labels;
        // Dividers go in as "---", so their place among the entries is checked too.
        for (const auto& entry : menus.last().menu.rows())
            if (entry.kind == kit::MenuEntry::Kind::entry)
                labels.push_back (entry.label);
            else if (entry.kind == kit::MenuEntry::Kind::divider)
                labels.push_back (QStringLiteral ("---"));
        EXPECT_EQ (labels, (std::vector<QString> { "Copy", "Cut", "---", "Remove" }));
        EXPECT_EQ (menus.last().position, row->mapToGlobal (at.toPoint()));

        // A row that goes while hovered takes the hovered automation with it.
        QCoreApplication::sendEvent (row, &enter);
        // The hover has to be set here, or the final null check would pass without proving
        // anything.
        ASSERT_FALSE (editor->hoveredAutomation.get().isNull());
        // Losing its curve takes the row out at the next refresh; `row` must not be used after
        // that.
        FakeEngine::instance().setIntFor ("effectParameterAutomation_isAssigned", level, 0);
        panel().refresh();
        EXPECT_TRUE (panel().automationList().rows().empty());
        EXPECT_TRUE (editor->hoveredAutomation.get().isNull());
    }

    TEST_F (BlockPanel, TheTitleShowsTheBlockTitleAndTogglesThePresetList)
    {
        auto& fake = FakeEngine::instance();
        // No hint is scripted yet, so the fallback name shows.
        EXPECT_EQ (panel().titleControl().title(), QStringLiteral ("Custom transition"));
        fake.setText ("mixClipTransition_presetNameHint", "Bass Swap");
        fake.setIntFor ("mixClipTransition_isDirty", shown, 1);
        panel().refresh();
        EXPECT_EQ (panel().titleControl().title(), QStringLiteral ("Bass Swap*"));

        uitest::clickCentre (panel().titleControl());
        ASSERT_NE (panel().titleControl().presetList(), nullptr);
        EXPECT_TRUE (panel().titleControl().presetList()->isVisible());
        uitest::clickCentre (panel().titleControl());
        // The control lets go of the popup at once, even though its deletion waits for the event
        // loop.
        EXPECT_EQ (panel().titleControl().presetList(), nullptr);
    }

    // Once the mix no longer holds the transition (removed, or replaced by a preset), its handle
    // names nothing: the panel shows nothing and asks the engine nothing about it.
    TEST_F (BlockPanel, LetsGoOfATransitionTheMixNoLongerHolds)
    {
        scriptEffects (true, false, false);
        // Builds the panel while the mix still holds the transition; the row shows that there is
        // something to let go of.
        ASSERT_EQ (panel().automationList().rows().size(), 1u);
        auto& fake = FakeEngine::instance();
        // From here the mix reports no blocks, while the panel still has the old handle.
        fake.setInt ("mix_nrOfEffectBlocks", 0);
        const auto before = fake.calls().size();

        // The selection change alone makes the panel look again; no refresh is called.
        editor->clearSelection();

        EXPECT_TRUE (panel().transition().isNull());
        EXPECT_TRUE (panel().automationList().items().empty());
        EXPECT_TRUE (panel().lengthButton().isHidden());
        const auto calls = fake.calls();
        // Only calls made after the change count, and searching the whole line finds the address
        // in whatever argument place it appears.
        for (auto i = before; i < calls.size(); ++i)
            EXPECT_EQ (calls[i].find ("0x9100"), std::string::npos) << calls[i];
    }
} // namespace
} // namespace transitiontest
