/*
 * Builds the transition effects panel over a scripted fake engine, drives it with synthetic mouse
 * and enter events, and compares widget geometry, pixels, the editor's selection and the logged
 * engine calls. Engine changes take two steps here: a change closure is fired, then a manually
 * driven frame makes the panel read the engine again, so a test that scripts new state must do
 * both before it looks. The scene holds the transition, mix and editor state that the panel and
 * the tests share. The later tests cover the choice of bottom panel content from focus and
 * selection, and the exit when an engine function cannot be found.
 */
#include "ui/kit/IconView.h"
#include "ui/kit/RotaryKnob.h"
#include "ui/testing/CountingResolver.h"
#include "ui/testing/FakeChangeClosures.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/testing/UiTestApp.h"
#include "ui/transitions/AddEffectButton.h"
#include "ui/transitions/BottomPanelContent.h"
#include "ui/transitions/EditStemsButton.h"
#include "ui/transitions/EffectCard.h"
#include "ui/transitions/TransitionBlockPanel.h"
#include "ui/transitions/TransitionEffectsEditor.h"
#include "ui/transitions/TransitionMixerStrip.h"
#include "ui/transitions/tests/EffectsPanelFixture.h"

#include "toolkit/PreferenceStore.h"
#include "ui/bridge/PreferenceFlag.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace
{
using namespace effectspanel;
using transitions::TransitionEffectsEditor;

// The value comes back as text in the expected addSlotEffect call, so the constant and that string
// have to change together.
constexpr std::uintptr_t madeEffect = 0x50000;   // the echo the fake's maker hands out

// googletest makes a new fixture object for each test, so the scene, the menus and the recorded
// points start afresh. Panels keep pointers into these members and therefore have to be destroyed
// before the fixture; the tests ensure that by holding them in local variables.
class EffectsPanel : public ::testing::Test
{
protected:
    FakeTransition scene;
    uitest::FakeMenuHost menus;
    // Global positions at which a card asked for its item menu. The panel opens nothing itself in
    // these tests, it only calls the service that appends here.
    std::vector<QPointF> itemMenus;

    // A null flag means the panel gets no collapse preference at all. The panel is sized and
    // rendered once before it is handed out, so tests measure and click a panel that has been
    // through a paint at 1400 x 224.
    std::unique_ptr<TransitionEffectsEditor> makePanel (bridge::PreferenceFlag* collapsed = nullptr)
    {
        TransitionEffectsEditor::Services services;
        services.menus = &menus;
        services.bottomPanelCollapsed = collapsed;
        // Captures the fixture, which is the reason the panel must not outlive it.
        services.openItemMenu = [this] (QPointF at) { itemMenus.push_back (at); };
        auto panel = std::make_unique<TransitionEffectsEditor> (scene.transition, scene.mix.mix(), scene.editor, 1, services);
        panel->resize (1400, 224);
        uitest::UiTestApp::render (*panel, { 1400, 224 });
        return panel;
    }

    // Gives the widget's rectangle in the coordinates of the row, not of the panel, so the
    // expected x values start at the row's own padding and ignore the block column to its left.
    // Qt's mapTo needs the row to be an ancestor of the widget, so this works only for widgets
    // inside the row.
    static QRect inRow (const TransitionEffectsEditor& panel, const QWidget* widget)
    {
        return QRect (widget->mapTo (panel.row(), QPoint (0, 0)), widget->size());
    }

    // Sends the enter or leave event straight to the widget without moving a real pointer.
    // sendEvent is synchronous, so the widget has handled the event when this returns and the next
    // render may be compared at once.
    static void hover (QWidget& widget, bool inside)
    {
        if (inside)
        {
            QEnterEvent enter (QPointF (4, 4), widget.mapToGlobal (QPointF (4, 4)), widget.mapToGlobal (QPointF (4, 4)));
            QCoreApplication::sendEvent (&widget, &enter);
        }
        else
        {
            QEvent leave (QEvent::Leave);
            QCoreApplication::sendEvent (&widget, &leave);
        }
    }

};

// Walks along the row with a running x, adding a width and an 8 px gap for each widget the case
// expects. With a stems card and two effects, and p as the row padding, the stems card is at p,
// the mixer strip at p + 136, the cards at p + 352 and p + 508, and ADD FX at p + 664.
TEST_F (EffectsPanel, TheStripPlacesTheBlockColumnThenTheRowOfSlotsInOrder)
{
    struct Case
    {
        const char* what;
        bool stemEffect;
        bool stemClip;
        // Needs three entries, as the loop below reads indices 0 to 2; null leaves a slot empty.
        // Effects must come first and nulls last, because card i is compared with entry i.
        std::vector<const FakeEffect*> filled;
        // EDIT STEMS and the stems card exclude one another: the button is expected only when stem
        // clips exist and no stems effect has been added yet.
        bool editStems;
        double stemsOpacity;   // 0: no stems card
        int cards;
        bool addButton;
    };
    const Case cases[] {
        { "no stems, none usable: no stem slot", false, false, { nullptr, nullptr, nullptr }, false, 0.0, 0, true },
        { "stems usable, none added: EDIT STEMS", false, true, { nullptr, nullptr, nullptr }, true, 0.0, 0, true },
        { "a stems effect without stem clips: faded", true, false, { &filter, nullptr, nullptr }, false, 0.4, 1, true },
        { "a stems effect over a stem clip: full", true, true, { &filter, &echo, nullptr }, false, 1.0, 2, true },
        { "three slots: no ADD FX", false, false, { &filter, &echo, &reverb }, false, 0.0, 3, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        FakeTransition fresh;
        // Trades the two handles, so the scene works with the new transition while the former one
        // stays in `fresh`. `fresh` is declared before the panel and is thus destroyed after it at
        // the end of the pass.
        std::swap (scene.transition, fresh.transition);
        scene.setStemEffect (c.stemEffect);
        scene.setStemClip (c.stemClip);
        for (int slot = 0; slot < 3; ++slot)
            scene.putInSlot (slot, c.filled[static_cast<std::size_t> (slot)]);
        const auto panel = makePanel();

        // 16 px, then the 320 px block column with 8 px above and below.
        const QRect block (panel->blockColumn()->mapTo (panel.get(), QPoint (0, 0)), panel->blockColumn()->size());
        EXPECT_EQ (block.left(), 16);
        EXPECT_EQ (block.width(), 320);
        EXPECT_EQ (block.top(), 8);
        // QRect::bottom() is top + height - 1, hence the extra 1: 224 - 8 - 1 = 215, which with a
        // top of 8 gives a column 208 px high.
        EXPECT_EQ (block.bottom(), 224 - 8 - 1);

        int x = TransitionEffectsEditor::rowPadding;
        // An assertion rather than an expectation, since the lines below dereference the button. A
        // mismatch ends the whole test, so the cases after it do not run.
        ASSERT_EQ (panel->editStemsButton() != nullptr, c.editStems);
        if (c.editStems)
        {
            EXPECT_EQ (inRow (*panel, panel->editStemsButton()), QRect (x, 8, 128, 208));
            EXPECT_EQ (panel->editStemsButton()->label(), "EDIT\nSTEMS");
            x += 128 + 8;
        }
        // An opacity of 0.0 stands for an absent card, so the same number decides both whether the
        // card exists and how strongly it is drawn.
        ASSERT_EQ (panel->stemsCard() != nullptr, c.stemsOpacity > 0.0);
        if (c.stemsOpacity > 0.0)
        {
            EXPECT_EQ (inRow (*panel, panel->stemsCard()), QRect (x, 8, 128, 208));
            EXPECT_DOUBLE_EQ (panel->stemsCardOpacity(), c.stemsOpacity);
            x += 128 + 8;
        }
        EXPECT_EQ (inRow (*panel, panel->mixerStrip()), QRect (x, 8, 208, 208));
        x += 208 + 8;
        // The size is settled first because the loop indexes the cards by the expected count.
        ASSERT_EQ (panel->slotCards().size(), static_cast<std::size_t> (c.cards));
        for (int i = 0; i < c.cards; ++i)
        {
            EXPECT_EQ (inRow (*panel, panel->slotCards()[static_cast<std::size_t> (i)]), QRect (x, 8, 148, 208));
            // Compares addresses, so a card showing the right kind of effect from the wrong slot
            // would fail.
            EXPECT_EQ (panel->slotCards()[static_cast<std::size_t> (i)]->effect().get(), reinterpret_cast<TransitionEffectHandle> (c.filled[static_cast<std::size_t> (i)]->address));
            x += 148 + 8;
        }
        ASSERT_EQ (panel->addEffectButton() != nullptr, c.addButton);
        if (c.addButton)
        {
            EXPECT_EQ (inRow (*panel, panel->addEffectButton()), QRect (x, 8, 118, 208));
        }
    }
}

// Follows one slot through being emptied and filled again. With slot 1 empty between two filled
// ones, the new effect has to go to index 1 and its card between the other two, not at the end of
// the row.
TEST_F (EffectsPanel, AnEmptiedSlotGetsTheNextAddedEffect)
{
    scene.putInSlot (0, &filter);
    scene.putInSlot (1, &reverb);
    scene.putInSlot (2, &tapeStop);
    // Declared before the panel, so the clock is in place while the panel is built and is still
    // there when the panel is destroyed.
    uitest::ManualFrameClock clock;
    const auto panel = makePanel();
    EXPECT_EQ (panel->addEffectButton(), nullptr);

    // Slot 1 is emptied: the engine reports the change, the panel reads it at the next frame.
    scene.putInSlot (1, nullptr);
    uitest::FakeChangeClosures::instance().change (reinterpret_cast<void*> (transitionAddress), 0);
    clock.frame();
    // The panel started with three filled slots and no button; it now exists because one slot is
    // free.
    ASSERT_NE (panel->addEffectButton(), nullptr);
    EXPECT_EQ (panel->slotCards().size(), 2u);

    echo.script();
    FakeEngine::instance().setPointer ("transitionEffect_fromUniqueId", reinterpret_cast<void*> (madeEffect));
    // Plays the engine's part: when the add call arrives, the echo appears in slot 1. Without this
    // hook the second refresh below would still find that slot empty.
    FakeEngine::instance().onCall ("mixClipTransition_addSlotEffect", [this] { scene.putInSlot (1, &echo); });
    uitest::clickCentre (*panel->addEffectButton());
    ASSERT_EQ (menus.openCount(), 1);
    const auto& rows = menus.last().menu.rows();
    std::vector<QString> labels;
    // Keeps headers and entries and drops rows of other kinds, so the comparison covers the
    // wording and order of the menu but not its dividers.
    for (const auto& row : rows)
        if (row.kind == kit::MenuEntry::Kind::entry || row.kind == kit::MenuEntry::Kind::header)
            labels.push_back (row.label);
    EXPECT_EQ (labels, (std::vector<QString> { "Add effect", "Filter", "Echo", "Noise", "Tape Stop", "Reverb" }));
    const auto* echoRow = menus.last().menu.find ("Echo");
    EXPECT_EQ (echoRow->leadingIcon, "assets/icons/echo.svg");
    EXPECT_EQ (echoRow->trailingIcon, "assets/icons/plus.png");

    ASSERT_TRUE (menus.choose (0, "Echo"));
    EXPECT_EQ (FakeEngine::instance().lastTextArgument ("mix_beginNewTransaction"), "Added effect: Echo");
    EXPECT_EQ (FakeEngine::instance().lastTextArgument ("transitionEffect_fromUniqueId"), "echo");
    // The arguments are the transition, the slot index and the new effect. The whole list is
    // compared, so a second add call would fail as well.
    EXPECT_EQ (callsOf ("mixClipTransition_addSlotEffect"), (std::vector<std::string> { "mixClipTransition_addSlotEffect(0x3000, 1, 0x50000)" }));
    // Selected alone, the transition still focused; its first curve is the one edited.
    EXPECT_EQ (scene.editor.selection(), (std::vector { editing::EditItem::ofTransitionEffect (echo.handle()) }));
    EXPECT_EQ (scene.editor.primaryItem(), editing::EditItem::ofClipTransition (scene.transition));
    // Only the last such call counts here; others may have come before it.
    EXPECT_EQ (callsOf ("mixClipTransition_setEditedAutomation").back(), "mixClipTransition_setEditedAutomation(0x3000, 0x50110)");

    // The add alone is not expected to change the row. The cards are counted only after the engine
    // has reported the change and a frame has passed.
    uitest::FakeChangeClosures::instance().change (reinterpret_cast<void*> (transitionAddress), 0);
    clock.frame();
    ASSERT_EQ (panel->slotCards().size(), 3u);
    // Index 1 in the row is also slot 1 again, as the three slots are filled once more.
    EXPECT_EQ (panel->slotCards()[1]->effect(), echo.handle());
    EXPECT_EQ (panel->addEffectButton(), nullptr);
}

// When the maker returns no effect, the panel has to stop there: no add call, no edited curve and
// the selection left as it was.
TEST_F (EffectsPanel, AnEffectTheEngineDoesNotMakeAddsNoCard)
{
    uitest::ManualFrameClock clock;
    const auto panel = makePanel();
    // Kept as a copy, so the later comparison is with the selection from before the click.
    const auto before = scene.editor.selection();
    uitest::clickCentre (*panel->addEffectButton());
    ASSERT_TRUE (menus.choose (0, "Noise"));   // the fake makes nothing
    EXPECT_TRUE (callsOf ("mixClipTransition_addSlotEffect").empty());
    EXPECT_TRUE (callsOf ("mixClipTransition_setEditedAutomation").empty());
    EXPECT_EQ (scene.editor.selection(), before);
    // Makes the panel read the engine again, so the missing card shows that nothing was added and
    // not merely that the panel has yet to look.
    uitest::FakeChangeClosures::instance().change (reinterpret_cast<void*> (transitionAddress), 0);
    clock.frame();
    EXPECT_TRUE (panel->slotCards().empty());
}

// The button adds the stems effect without going through a menu. Selection, focus and edited curve
// then follow the same rules as for a slot effect, but the transaction has a name of its own.
TEST_F (EffectsPanel, EditStemsAddsTheStemsEffectInItsOwnStep)
{
    scene.setStemClip (true);
    stems.script();
    FakeEngine::instance().setPointer ("transitionEffect_fromUniqueId", reinterpret_cast<void*> (stems.address));
    // The lambda needs no capture because `stems` and the transition address are not members of
    // the fixture. It makes the engine report a stems effect from the moment the add call is made.
    FakeEngine::instance().onCall ("mixClipTransition_addStemEffect", [] {
        FakeEngine::instance().setPointerFor ("mixClipTransition_stemEffect", transitionAddress * 16, reinterpret_cast<void*> (stems.address));
    });
    const auto panel = makePanel();
    ASSERT_NE (panel->editStemsButton(), nullptr);
    uitest::clickCentre (*panel->editStemsButton());
    EXPECT_EQ (FakeEngine::instance().lastTextArgument ("mix_beginNewTransaction"), "Added stem effect");
    EXPECT_EQ (FakeEngine::instance().lastTextArgument ("transitionEffect_fromUniqueId"), "stems");
    EXPECT_EQ (scene.editor.selection(), (std::vector { editing::EditItem::ofTransitionEffect (stems.handle()) }));
    EXPECT_EQ (scene.editor.primaryItem(), editing::EditItem::ofClipTransition (scene.transition));
    EXPECT_EQ (callsOf ("mixClipTransition_setEditedAutomation").back(), "mixClipTransition_setEditedAutomation(0x3000, 0x70110)");
}

// Uses the button on its own, without a panel, and compares the same point idle and hovered.
TEST_F (EffectsPanel, BigButtonsLightUpUnderThePointer)
{
    transitions::AddEffectButton button (scene.mix.mix(), scene.editor, scene.transition, &menus);
    button.resize (118, 208);
    // Renders afresh on each call, so the image shows the hover state at that moment.
    const auto probe = [&] { return uitest::UiTestApp::render (button, { 118, 208 }); };
    // (208 - 44) / 2 = 82, so the box covers y 82 to 125. The samples at 86 and 78 lie just inside
    // and just above its top edge, and the one at 82 + 22 = 104 lies on its centre line.
    const int boxTop = (208 - 44) / 2;
    probe();   // shown first: the pointer the platform puts at the corner enters it
    hover (button, false);
    const auto idle = probe();
    uitest::expectPixel (idle, 60, boxTop + 4, QColor (0x17, 0x1A, 0x1C));
    EXPECT_NE (idle.pixelColor (60, boxTop - 4), QColor (0x17, 0x1A, 0x1C)) << "44 px high, centred";
    uitest::expectPixel (idle, 22, boxTop + 22, QColor (0x66, 0x75, 0x79), 10);   // the plus mark's centre
    EXPECT_EQ (button.labelColour(), QColor (0x66, 0x75, 0x79));
    hover (button, true);
    uitest::expectPixel (probe(), 22, boxTop + 22, QColor (0xCA, 0xD4, 0xD7), 10);
    EXPECT_EQ (button.labelColour(), QColor (0xCA, 0xD4, 0xD7));
}

// The frame has three strengths: none, half while only hovered, full while selected. The test goes
// through them in that order, then checks that a right press also selects the card and asks for
// its menu.
TEST_F (EffectsPanel, ACardIsFramedWhileSelectedOrHoveredAndAClickSelectsItAlone)
{
    scene.putInSlot (0, &tapeStop);
    const auto panel = makePanel();
    ASSERT_EQ (panel->slotCards().size(), 1u);
    auto& card = *panel->slotCards().front();
    EXPECT_EQ (card.title(), "TAPE STOP");
    EXPECT_EQ (card.icon().assetPath(), "assets/icons/tapestop.svg");
    EXPECT_EQ (card.icon().tint(), QColor (0xAF, 0xB9, 0xBD)) << "another effect's curve is edited";
    scene.setEdited (tapeStop.automation (0));
    // The card is refreshed directly, so this step needs neither a change closure nor a frame.
    card.refresh();
    EXPECT_EQ (card.icon().tint(), QColor (0xD5, 0xF0, 0x4A)) << "its own curve: its colours";
    // On a black ground: the frame's left edge, halfway down.
    panel->setAutoFillBackground (true);
    QPalette ground = panel->palette();
    // Black behind the card makes the frame's opacity readable from the pixel: a half transparent
    // line leaves about half of each colour channel.
    ground.setColor (QPalette::Window, Qt::black);
    panel->setPalette (ground);
    // Taken once in panel coordinates and used for all the samples, which is valid because nothing
    // below moves the card.
    const QPoint edge = card.mapTo (panel.get(), QPoint (0, 100));
    const auto border = [&] { return uitest::UiTestApp::render (*panel, panel->size()).pixelColor (edge); };

    hover (card, false);
    EXPECT_EQ (border(), QColor (Qt::black)) << "no frame while neither";
    hover (card, true);
    // 0xE3 is 227 and half of it 113, so red may be 101 to 125. A full frame would give 227 and
    // none would give 0, both far outside.
    EXPECT_NEAR (border().red(), 0xE3 / 2, 12) << "hovered only: half";
    EXPECT_NEAR (border().blue(), 0xEA / 2, 12);

    uitest::sendMouse (card, QEvent::MouseButtonPress, QPointF (70, 180));
    uitest::sendMouse (card, QEvent::MouseButtonRelease, QPointF (70, 180), Qt::NoButton);
    EXPECT_EQ (scene.editor.selection(), (std::vector { editing::EditItem::ofTransitionEffect (tapeStop.handle()) }));
    EXPECT_EQ (scene.editor.primaryItem(), editing::EditItem::ofClipTransition (scene.transition));
    // The pointer leaves first, so the full frame can only come from the selection.
    hover (card, false);
    EXPECT_EQ (border(), QColor (0xE3, 0xE8, 0xEA)) << "selected: full";

    // Empties the selection but keeps the focused item, so the selection found after the right
    // press must have been made by that press.
    scene.editor.setSelection ({}, editing::MixEditorState::Primary::keep);
    // Only a press is sent and no release, so both the selection and the menu have to happen on
    // the press. The event carries the true global position because the menu point is compared
    // with it.
    QMouseEvent right (QEvent::MouseButtonPress, QPointF (70, 180), card.mapToGlobal (QPointF (70, 180)), Qt::RightButton, Qt::RightButton,
                       Qt::NoModifier);
    QCoreApplication::sendEvent (&card, &right);
    EXPECT_EQ (scene.editor.selection(), (std::vector { editing::EditItem::ofTransitionEffect (tapeStop.handle()) }));
    ASSERT_EQ (itemMenus.size(), 1u);
    EXPECT_EQ (itemMenus.front(), card.mapToGlobal (QPointF (70, 180)));
}

// A refresh in the middle of a drag must update the existing knob. If the row were built again,
// the widget under the pointer would be replaced and the drag lost.
TEST_F (EffectsPanel, AChangeUpdatesTheControlsInPlaceAndAKnobKeepsItsDrag)
{
    scene.putInSlot (0, &reverb);
    uitest::ManualFrameClock clock;
    const auto panel = makePanel();
    auto* card = panel->slotCards().front();
    const auto knobs = widgetsOf<kit::RotaryKnob> (card->body());
    ASSERT_FALSE (knobs.empty());
    auto* knob = knobs.front();
    // No release follows, so the drag is still open when the changes arrive.
    uitest::sendMouse (*knob, QEvent::MouseButtonPress, QPointF (10, 10));
    ASSERT_TRUE (knob->isDragging());

    reverb.setValue ("mix", 0.75);
    for (int i = 0; i < 3; ++i)
        uitest::FakeChangeClosures::instance().change (reinterpret_cast<void*> (transitionAddress), 0);
    clock.frame();
    // The one build is the first, made before the drag began.
    EXPECT_EQ (panel->rowBuilds(), 1) << "the same effects in the same places: nothing made afresh";
    EXPECT_EQ (panel->slotCards().front(), card);
    EXPECT_TRUE (knob->isDragging());
    // The new engine value reaches the knob even while it is being dragged.
    EXPECT_DOUBLE_EQ (knob->currentSettings().value, 0.75);
}

// After an undo the panel may still hold a handle that the mix no longer lists. It has to empty
// its row, drop the handle and make no further call with it.
TEST_F (EffectsPanel, ATransitionTheMixLetGoOfIsNotReadAgain)
{
    scene.putInSlot (0, &echo);
    uitest::ManualFrameClock clock;
    const auto panel = makePanel();
    ASSERT_EQ (panel->slotCards().size(), 1u);
    FakeEngine::instance().setInt ("mix_nrOfEffectBlocks", 0);   // undone: the handle names nothing
    uitest::FakeChangeClosures::instance().change (reinterpret_cast<void*> (transitionAddress), 0);
    clock.frame();
    EXPECT_TRUE (panel->slotCards().empty());
    EXPECT_EQ (panel->mixerStrip(), nullptr);
    EXPECT_FALSE (panel->transition());

    // Counted after the panel has let go, so calls made while it found that out are not held
    // against it.
    const auto before = FakeEngine::instance().calls().size();
    panel->refresh();
    const auto calls = FakeEngine::instance().calls();
    // The log writes handles as hexadecimal text, so searching for the transition's address finds
    // it in any argument of any function.
    for (auto i = before; i < calls.size(); ++i)
        EXPECT_EQ (calls[i].find ("0x3000"), std::string::npos) << calls[i];
}

// Collapsed means not built: the panel has no child widgets at all, not hidden ones.
TEST_F (EffectsPanel, ACollapsedBottomPanelShowsNothing)
{
    scene.putInSlot (0, &echo);
    // The process id in the name keeps test processes running at the same time from sharing a
    // file, and removing the file first means no flag from an earlier run is loaded.
    const auto file = std::filesystem::temp_directory_path() / ("mixwell-effects-panel-" + std::to_string (::getpid()) + ".json");
    std::filesystem::remove (file);
    const auto store = toolkit::PreferenceStore::load (file);
    bridge::PreferenceFlag collapsed { *store, "mixEditorBottomPanelCollapsed" };
    // Written before the panel is made, so the panel meets the flag already set.
    collapsed.write (true);
    const auto panel = makePanel (&collapsed);
    EXPECT_TRUE (panel->isCollapsed());
    EXPECT_TRUE (panel->findChildren<QWidget*>().isEmpty());
    EXPECT_EQ (panel->row(), nullptr);
    std::filesystem::remove (file);
}
// The focused item picks the content and the number of selected items can veto it. An effect
// selected under a focused transition shows the effects; the same effect with no focus shows
// nothing, and neither do two selected items.
TEST (BottomPanelContent, AFocusedTransitionShowsItsPanelWithAtMostOneItemSelected)
{
    using Content = transitions::BottomPanelContent;
    using editing::EditItem;
    FakeTransition scene;
    const auto transition = EditItem::ofClipTransition (scene.transition);
    const auto effect = EditItem::ofTransitionEffect (echo.handle());
    const auto curve = EditItem::ofAutomation (echo.automation (0));
    const auto interval = EditItem::ofInterval (uitest::handleAt<StructureIntervalHandle> (0x8000));
    const auto target = EditItem::ofTempoTarget (uitest::handleAt<TempoTargetHandle> (0x8100));
    const auto clip = EditItem::ofClip (uitest::handleAt<MixClipHandle> (0x9000));
    struct Case
    {
        const char* what;
        std::vector<EditItem> selected;
        std::optional<EditItem> focused;
        Content shown;
    };
    const Case cases[] {
        { "the transition alone", { transition }, transition, Content::transitionEffects },
        { "one of its effects, the transition focused", { effect }, transition, Content::transitionEffects },
        { "nothing selected, the transition focused", {}, transition, Content::transitionEffects },
        { "two items", { effect, curve }, transition, Content::none },
        { "an interval", { interval }, interval, Content::intervalInspector },
        { "a tempo target", { target }, target, Content::tempoTargetInspector },
        { "a clip", { clip }, clip, Content::none },
        { "no focus", { effect }, std::nullopt, Content::none },
    };
    for (const auto& c : cases)
    {
        // The selection is set first because that call also takes a say in the focused item; the
        // focus set afterwards is the one the case asks for.
        scene.editor.setSelection (c.selected, editing::MixEditorState::Primary::none);
        scene.editor.setPrimaryItem (c.focused);
        EXPECT_EQ (transitions::bottomPanelFor (scene.editor), c.shown) << c.what;
    }
}
} // namespace

// googletest runs suites whose names end in DeathTest before the others. The resolver, scene and
// panel are made inside the statement, so they exist only in the child process.
TEST (EffectsPanelDeathTest, WithoutTheSlotEffectsThePanelNamesTheMissingFunction)
{
    // Passes only if the child ends with a failure code and its error output matches the text.
    // Should the panel be built after all, _Exit (3) ends the child without that message, so the
    // match fails.
    EXPECT_DEATH (
        {
            uitest::CountingResolver resolver;
            resolver.hide ("mixClipTransition_slotEffect");
            FakeTransition scene;
            TransitionEffectsEditor panel (scene.transition, scene.mix.mix(), scene.editor, 1, {});
            std::_Exit (3);
        },
        "Mixwell: engine function not found: mixClipTransition_slotEffect");
}
