/*
 * Drives the tempo row of the clip canvas with mouse events and checks the frame it builds, the
 * pixels it paints and the calls it sends to the fake engine. A test fills the fake with tempo
 * targets through the fixture, which rebuilds the view, then looks elements up by keys made from
 * target addresses. Edits are judged by the engine's call log: a test notes the log's length
 * before it acts and afterwards picks out the calls of interest, in order. Selection, cursor and
 * engine values have to be in place before a rebuild, since an element reflects the frame it was
 * built in. A derived fixture adds three clips to check which of them are retimed after a tempo
 * edit.
 */
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MoveOperation.h"
#include "ui/editor/tests/ClipCanvasFixture.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using uitest::FakeEngine;
using uitest::handleAt;
using uitest::hex;

// One tempo target as the fake engine is to report it, with its position in beats. A ramp flag
// belongs to the target the ramp leads up to, not the one it leaves.
struct Target
{
    double position;
    double bpm;
    bool ramp = false;
};

// Targets get consecutive addresses from here, so the one at index 1 is firstTarget + 1. Tests
// name a target by address, while the edit calls in the log name it by index.
constexpr std::uintptr_t firstTarget = 0x300;

// The key holds the address in decimal: 0x300 gives TempoTargetBox_768. The step arrows add .up or
// .down to it.
std::string boxKey (std::uintptr_t target)
{
    return "TempoTargetBox_" + std::to_string (target);
}

std::string pinKey (std::uintptr_t target)
{
    return "TempoTargetDragPin_" + std::to_string (target);
}

// The canvas of a four-lane mix on the fake engine, 800 × 600 at 10 px a beat, with its tempo
// row from y 522 to 552, driven by real mouse events.
class TempoRow : public cliptest::ClipCanvas
{
protected:
    // Replaces the row's targets. Entries of an earlier, longer list stay in the fake, but the
    // count set first leaves them out of range.
    void targets (const std::vector<Target>& list)
    {
        auto& fake = FakeEngine::instance();
        fake.setInt ("mixTimeline_nrOfTempoTargets", static_cast<std::int64_t> (list.size()));
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            const std::uintptr_t address = firstTarget + i;
            fake.setPointerFor ("mixTimeline_tempoTarget", i, reinterpret_cast<void*> (address));
            fake.setRealFor ("mixTempoTarget_positionInBeats", address, list[i].position);
            fake.setRealFor ("mixTempoTarget_bpm", address, list[i].bpm);
            fake.setIntFor ("mixTempoTarget_isRamp", address, list[i].ramp ? 1 : 0);
        }
        // Comes last so the new frame sees every value above. A selection set before calling
        // targets() is drawn by this rebuild too.
        rebuild();
    }

    // Read from the last frame, so it is only as fresh as the last rebuild.
    const editor::CanvasRect& row() const { return view->lastFrame().layout.tempoRow; }

    /** A press, a move halfway, a move to the end and the release there. */
    void dragFromTo (QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = {})
    {
        // The modifiers go with the two moves alone; press and release are sent without them. The
        // halfway move makes a drag send more than one move, which lets tests check that it still
        // opens a single step.
        press (from);
        drag ((from + to) / 2, modifiers);
        drag (to, modifiers);
        release (to);
    }
    void moveTo (QPointF at) { drag (at); }

    // The box has to exist: a crowded, unselected target has none, or just its marker, and a
    // missing element would be dereferenced here.
    QPointF boxCentre (std::uintptr_t target) { return element (boxKey (target))->rect.center(); }

    /** The calls of these functions since the log held `since` calls. */
    static std::vector<std::string> callsNamed (std::initializer_list<const char*> names, std::size_t since = 0)
    {
        // Matches come back in log order, whatever the order of the names, so a test can check
        // that a step is opened before its edit. The bracket added to the name keeps a function
        // from matching a longer one that starts the same way.
        std::vector<std::string> found;
        const auto calls = FakeEngine::instance().calls();
        for (std::size_t i = since; i < calls.size(); ++i)
            for (const char* name : names)
                if (calls[i].starts_with (std::string (name) + "("))
                    found.push_back (calls[i]);
        return found;
    }
    // The log's present length, to be passed as `since` so that calls from setup or earlier cases
    // are left out.
    static std::size_t mark() { return FakeEngine::instance().calls().size(); }
};
} // namespace

// At 10 px a beat, 6.4 beats apart is 64 px: the first target is crowded unless it is selected.
TEST_F (TempoRow, ATargetCrowdedByItsNextShowsItsPinAndAMarkerOrARampUnlessSelected)
{
    struct Case
    {
        const char* what;
        double nextPosition;
        bool nextRamps, firstSelected;
        // 2 is the marker and 64 the whole box.
        double firstBoxWidth; // 0: no box or marker
        bool ramp;
    };
    const Case cases[] = {
        { "64 px apart: a 2 px marker", 16.4, false, false, 2, false },
        { "65 px apart: the whole box", 16.5, false, false, 64, false },
        { "64 px apart, the next ramps: a ramp view instead", 16.4, true, false, 0, true },
        { "65 px apart, the next ramps: box and ramp", 16.5, true, false, 64, true },
        { "64 px apart, the first selected: it keeps its box", 16.4, false, true, 64, false },
    };
    for (const auto& c : cases)
    {
        // Selected before targets() is called, because its rebuild decides whether the first
        // target keeps its box.
        if (c.firstSelected)
            editorState->setSelection ({ editing::EditItem::ofTempoTarget (handleAt<TempoTargetHandle> (firstTarget)) });
        else
            editorState->clearSelection();
        // The first target lies at x 100. With the next at beat 16.4 the gap is 64 px, exactly a
        // box's width, and that still counts as crowded; 16.5 gives 65 px and room for the box.
        targets ({ { 10, 120 }, { c.nextPosition, 124, c.nextRamps } });

        const auto* box = element (boxKey (firstTarget));
        if (c.firstBoxWidth == 0)
            EXPECT_EQ (box, nullptr) << c.what;
        else if (box == nullptr)
            ADD_FAILURE() << c.what << ": no box";
        else
        {
            // A whole box starts at its target's x, 100, while the 2 px marker is centred on it
            // and so starts at 99. Both fill the row's height, 522 to 552.
            EXPECT_EQ (box->rect, QRectF (c.firstBoxWidth == 2 ? 99 : 100, row().top, c.firstBoxWidth, 30)) << c.what;
            // The marker lets the mouse through to what lies below it; a whole box takes the mouse
            // itself.
            EXPECT_EQ (box->hit, c.firstBoxWidth == 2 ? kit::HitKind::passThrough : kit::HitKind::opaque) << c.what;
        }
        // The ramp is keyed by the second target, the one carrying the flag.
        EXPECT_EQ (element ("TempoRamp_" + std::to_string (firstTarget + 1)) != nullptr, c.ramp) << c.what;
        ASSERT_NE (element (pinKey (firstTarget)), nullptr) << c.what;
        // The pin is 22 px square and centred on the target's x and the row's bottom edge: 100 -
        // 11 = 89 and 552 - 11 = 541. It is there in every case, box or no box.
        EXPECT_EQ (element (pinKey (firstTarget))->rect, QRectF (89, row().bottom - 11, 22, 22)) << c.what;
        ASSERT_NE (element (boxKey (firstTarget + 1)), nullptr) << c.what << ": the last target always has its box";
        EXPECT_EQ (element (boxKey (firstTarget + 1))->rect.width(), 64) << c.what;
    }

    // The last case left the first target selected, which would draw its whole box in place of the
    // marker.
    editorState->clearSelection();
    targets ({ { 10, 120 }, { 16.4, 124 } });
    const QImage shown = uitest::UiTestApp::render (*view, QSize (800, 600));
    // The marker's two columns are x 99 and 100, sampled 3 px below the row's top. Both must have
    // the full colour, so the marker may not be blurred over its neighbours.
    uitest::expectPixel (shown, 99, 525, QColor (0x3C, 0x45, 0x49));
    uitest::expectPixel (shown, 100, 525, QColor (0x3C, 0x45, 0x49));
}

TEST_F (TempoRow, SelectedTargetsArePaintedAboveTheOthers)
{
    // The earlier target is the selected one, so plain list order would give the opposite of what
    // is expected below.
    editorState->setSelection ({ editing::EditItem::ofTempoTarget (handleAt<TempoTargetHandle> (firstTarget)) });
    targets ({ { 10, 120 }, { 30, 124 } });
    const auto* layer = element (editor::canvasLayerKey (editor::CanvasLayer::tempoTargets));
    ASSERT_NE (layer, nullptr);
    std::vector<std::string> keys;
    for (const auto& child : layer->children)
        keys.push_back (child.key);
    // Later children are painted over earlier ones. Box and pin of a target stay together, and the
    // selected pair comes last.
    EXPECT_EQ (keys, (std::vector<std::string> { boxKey (firstTarget + 1), pinKey (firstTarget + 1), boxKey (firstTarget), pinKey (firstTarget) }));
}

// A clip moved from 8 … 24 over a target at beat 16 covers it; the target's pin is drawn at
// 0.33 over what lies behind it.
TEST_F (TempoRow, ATargetTheMovingItemsWillCoverIsDrawnAtAThird)
{
    const std::uintptr_t clip = 0x500;
    fakeMix->add ({ clip, 0, 8.0, 24.0 });
    rebuild();
    // Beat 16 at 10 px a beat, on the row's bottom edge, where the pin is centred.
    const QPointF pinCentre (160, 552);
    const auto item = editing::EditItem::ofClip (handleAt<MixClipHandle> (clip));
    // The move is put straight into the view's state, with no mouse involved. Until it is given
    // another target the clip still covers beats 8 to 24, and so beat 16.
    view->state().move = std::make_unique<editing::MoveOperation> (*editorState, std::vector { item }, editorState->songsByLane(), 0, item, 8.0);
    const auto pixel = [&] { return uitest::UiTestApp::render (*view, QSize (800, 600)).pixelColor (pinCentre.toPoint()); };

    // The same pixel is read three times: with no target for the background, with the covered
    // target for the blend, and with the target uncovered for the pin's full colour.
    targets ({});
    const QColor under = pixel();
    targets ({ { 16, 120 } });
    const QColor covered = pixel();
    // The clip now starts at beat 40 and ends at 56, well clear of the target at 16.
    view->state().move->updateTarget (0, 40.0);
    rebuild();
    const QColor pin = pixel();
    // If the background and the pin had the same colour, any opacity would pass the check below.
    ASSERT_NE (under, pin) << "moved 32 beats on, the items lie beyond the target, which shows whole";

    // Blends one colour channel: a background of 30 under a pin of 130 gives 30 + 0.33 × 100 = 63.
    const auto third = [] (int back, int front) { return static_cast<int> (std::lround (back + 0.33 * (front - back))); };
    const QColor expected (third (under.red(), pin.red()), third (under.green(), pin.green()), third (under.blue(), pin.blue()));
    // The blend is rounded per channel when painted, so a few steps of difference are allowed.
    EXPECT_NEAR (covered.red(), expected.red(), 3);
    EXPECT_NEAR (covered.green(), expected.green(), 3);
    EXPECT_NEAR (covered.blue(), expected.blue(), 3);
}

TEST_F (TempoRow, DraggingABoxChangesTheTempoByOnePerFivePixelsWithinFortyAndTwoForty)
{
    struct Case
    {
        const char* what;
        double startBpm;
        double dy;
        // The tempo in the last write of the drag, after rounding and limiting.
        double written;
    };
    // Up is a negative dy. From 230, 400 px up would add 80 and reach 310, which is held at 240;
    // from 60, 400 px down would reach -20, held at 40.
    const Case cases[] = {
        { "5 px up: one more", 120, -5, 121 },
        { "12 px up: two more (2.4 rounded)", 120, -12, 122 },
        { "10 px down: two fewer", 120, 10, 118 },
        { "far up stops at 240", 230, -400, 240 },
        { "far down stops at 40", 60, 400, 40 },
    };
    for (const auto& c : cases)
    {
        targets ({ { 10, c.startBpm } });
        const QPointF at = boxCentre (firstTarget);
        // Taken after the setup, so each case sees just the calls of its own drag.
        const auto before = mark();
        dragFromTo (at, at + QPointF (0, c.dy));
        const auto edits = callsNamed ({ "mix_beginNewTransaction", "mixTimeline_changeTempoTargetTempo" }, before);
        ASSERT_FALSE (edits.empty()) << c.what;
        EXPECT_EQ (edits.front(), "mix_beginNewTransaction(0x700, )") << c.what << ": the drag opens its own step";
        // However many moves a drag has, they share one step and are undone together.
        EXPECT_EQ (callsNamed ({ "mix_beginNewTransaction" }, before).size(), 1u) << c.what;
        // A stream writes 121 as 121, as the log does; std::to_string would give 121.000000.
        std::ostringstream last;
        last << "mixTimeline_changeTempoTargetTempo(0x7e00, 0, " << c.written << ")";
        // The halfway move may write a tempo of its own, so the last write is the one that counts.
        EXPECT_EQ (edits.back(), last.str()) << c.what;
    }
}

TEST_F (TempoRow, DraggingAPinMovesTheTargetOnTheGridUnlessPositioningIsFree)
{
    struct Case
    {
        const char* what;
        double dx;
        Qt::KeyboardModifiers modifiers;
        // The whole logged call: the second argument is the target's index, the third its new
        // beat.
        const char* written;
    };
    // 43 px is 4.3 beats, so the pointer ends at beat 14.3. The nearest multiple of 2 is 14, and
    // with Ctrl the 14.3 is written as it is.
    const Case cases[] = {
        { "43 px right snaps to beat 14 (80 beats in view: steps of 2)", 43, {}, "mixTimeline_changeTempoTargetPosition(0x7e00, 1, 14)" },
        { "with Ctrl it follows the pointer", 43, Qt::ControlModifier, "mixTimeline_changeTempoTargetPosition(0x7e00, 1, 14.3)" },
    };
    for (const auto& c : cases)
    {
        // The dragged target is the middle one, with free space on both sides: beats 0 and 40 are
        // far from where it goes.
        targets ({ { 0, 120 }, { 10, 124 }, { 40, 128 } });
        // The centre of the pin at beat 10.
        const QPointF at (100, row().bottom);
        const auto before = mark();
        dragFromTo (at, at + QPointF (c.dx, 0), c.modifiers);
        const auto moves = callsNamed ({ "mixTimeline_changeTempoTargetPosition" }, before);
        ASSERT_FALSE (moves.empty()) << c.what;
        EXPECT_EQ (moves.back(), c.written) << c.what;
        EXPECT_EQ (callsNamed ({ "mix_beginNewTransaction" }, before), std::vector<std::string> { "mix_beginNewTransaction(0x700, )" })
            << c.what;
        // Pins change position and boxes change tempo; a drag of one must not write the other.
        EXPECT_EQ (callsNamed ({ "mixTimeline_changeTempoTargetTempo" }, before).size(), 0u) << c.what;
    }
}

TEST_F (TempoRow, ATapPutsTheCursorOnLaneOneAndSelectsTheTargetARightClickTakesTheSelection)
{
    // These three are locals that the canvas reaches through plain pointers, so the pointers are
    // cleared at the end of the test, before the locals go.
    editing::MixClipboard clipboard;
    editing::EditorActionRegistry actions (*editorState, clipboard, handleAt<ProjectHandle> (0x800), songList.get());
    uitest::FakeMenuHost menus;
    canvas().actions = &actions;
    canvas().menus = &menus;
    // 6.4 beats apart, so the first target has just its marker until the tap selects it.
    targets ({ { 10, 120 }, { 16.4, 124 } });
    const QPointF pin (100, row().bottom);
    press (pin);
    // Released 1 px away from the press: so small a movement is still a tap, not a drag.
    release (pin + QPointF (1, 0));
    ASSERT_TRUE (editorState->rangeSelection().has_value());
    EXPECT_EQ (editorState->rangeSelection()->lane, 1);
    // The cursor lands on the target's own beat, 10.
    EXPECT_EQ (editorState->rangeSelection()->range.start, 10);
    const auto first = editing::EditItem::ofTempoTarget (handleAt<TempoTargetHandle> (firstTarget));
    EXPECT_EQ (editorState->selection(), std::vector { first });
    // Selecting the target has rebuilt the frame without any call from the test, and the box has
    // replaced the marker.
    ASSERT_NE (element (boxKey (firstTarget)), nullptr);
    EXPECT_EQ (element (boxKey (firstTarget))->rect.width(), 64) << "the selected target keeps its box";
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_beginNewTransaction"), 0) << "a tap edits nothing";

    const auto second = editing::EditItem::ofTempoTarget (handleAt<TempoTargetHandle> (firstTarget + 1));
    editorState->setSelection ({ first, second });
    rightClick (boxCentre (firstTarget + 1));
    EXPECT_EQ (editorState->selection(), (std::vector { first, second })) << "a selected target keeps the selection";
    // Now the clicked target is not part of the selection, so the click has to replace it.
    editorState->setSelection ({ first });
    rightClick (boxCentre (firstTarget + 1));
    EXPECT_EQ (editorState->selection(), std::vector { second });
    EXPECT_EQ (editorState->primaryItem(), second);
    // One menu for each right click; the last one belongs to the second target alone.
    ASSERT_EQ (menus.openCount(), 2);
    std::vector<QString> labels;
    // Separators and headers are skipped, which leaves the rows a user can choose.
    for (const auto& row : menus.last().menu.rows())
        if (row.kind == kit::MenuEntry::Kind::entry)
            labels.push_back (row.label);
    EXPECT_EQ (labels, (std::vector<QString> { "Copy", "Cut", "Remove", "Remove (shift)" })) << "a tempo target's menu is the multi-item one";
    canvas().actions = nullptr;
    canvas().menus = nullptr;
}

TEST_F (TempoRow, AJumpButtonAtTheCursorOffersTheWholeTempoThereUnlessABoxIsUnderIt)
{
    // 127.6 is chosen because it tells cutting off from rounding: the button offers 127, where
    // rounding would give 128.
    FakeEngine::instance().setReal ("mixTimeline_tempoAtBeat", 127.6);
    struct Case
    {
        const char* what;
        double cursor;
        bool shown;
    };
    // The box of the target at beat 25 covers x 250 to 314, and a button is 64 px wide from the
    // cursor. At 18.6 it ends at 186 + 64 = 250 and just touches; at 18.7 it ends at 251 and
    // overlaps. At 31.4 it starts at 314, where the box ends.
    const Case cases[] = {
        { "under a target's box", 30, false },
        { "right of a box, 64 px from its target", 31.4, true },
        { "left of a box, just touching it", 18.6, true },
        { "left of a box, overlapping it", 18.7, false },
    };
    for (const auto& c : cases)
    {
        targets ({ { 25, 120 } });
        editorState->setRangeSelection (0, c.cursor);
        // The cursor was set after targets() built its frame, so another one is needed.
        rebuild();
        const auto* button = element ("TempoJumpButton");
        EXPECT_EQ (button != nullptr, c.shown) << c.what;
        if (button != nullptr)
        {
            EXPECT_EQ (button->rect, QRectF (c.cursor * 10, row().top, 64, 30)) << c.what;
            EXPECT_EQ (button->toolTip, "Create a BPM jump automation to 127 bpm") << c.what;
        }
    }

    // Clear of the box: the button now covers x 400 to 464, and the press at 410 falls inside it.
    editorState->setRangeSelection (0, 40.0);
    rebuild();
    const auto before = mark();
    press (QPointF (410, row().top + 15));
    // The press alone adds the target, as no release has been sent yet. The target goes to the
    // cursor's beat, 40, not to the beat under the pointer, 41.
    EXPECT_EQ (callsNamed ({ "mix_beginNewTransaction", "mixTimeline_addNewTempoTarget" }, before),
               (std::vector<std::string> { "mix_beginNewTransaction(0x700, Added Tempo target)",
                                           "mixTimeline_addNewTempoTarget(0x7e00, 40, 127, 0)" }));
}

TEST_F (TempoRow, NoJumpButtonWithoutACursor)
{
    // With a tempo to offer and no box in the way, the missing cursor is the one thing left to
    // hide the button.
    FakeEngine::instance().setReal ("mixTimeline_tempoAtBeat", 120);
    targets ({});
    EXPECT_EQ (element ("TempoJumpButton"), nullptr);
}

// Three clips from beat 0: A plays at its original speed on a grid of 120, B follows the mix,
// C plays at its original speed and has the mix's 126 already.
class TempoRowRetiming : public TempoRow
{
protected:
    // The three clips share lane 0 and beats 0 to 16, so a target at beat 0 concerns them all and
    // they differ just in speed setting and grid.
    void arrange() override
    {
        auto& fake = FakeEngine::instance();
        for (const auto clip : { clipA, clipB, clipC })
            fakeMix->add ({ clip, 0, 0.0, 16.0 });
        fake.setIntFor ("mixClip_playAtOriginalSpeedEnabled", clipA, 1);
        fake.setIntFor ("mixClip_playAtOriginalSpeedEnabled", clipC, 1);
        // The grid's tempo is looked up by the clip's address. B has the same 120 as A, so B
        // staying untouched can only come from its speed setting.
        fake.setRealFor ("beatMap_bpm", clipA, 120);
        fake.setRealFor ("beatMap_bpm", clipB, 120);
        fake.setRealFor ("beatMap_bpm", clipC, 126);
        // Set for any beat and not changed by the edits, so the tests pick drags and arrows that
        // end at 126 too.
        fake.setReal ("mixTimeline_tempoAtBeat", 126);
        fake.setPointer ("mixClip_audioClip", reinterpret_cast<void*> (audio));
    }

    // Reads the whole log from its start, so it suits a test with one edit; one with several cases
    // needs a mark.
    static std::vector<std::string> retimeCalls()
    {
        return callsNamed ({ "beatMap_changeBpm", "mixClip_saveLocalPropertiesToClip", "mixClip_notifyListeners",
                             "mixClip_setBoundsInSecsFromBoundsInBeats", "audioClip_signalPhaseSync" });
    }

    static constexpr std::uintptr_t clipA = 0x500, clipB = 0x501, clipC = 0x502, audio = 0x900;
    // What one retiming sends, in order: the new grid tempo first, then the clip's own follow-up
    // calls, then the signal to its audio. B and C must add nothing to it.
    const std::vector<std::string> clipARetimed { "beatMap_changeBpm(" + hex (clipA) + ", 126)",
                                                  "mixClip_saveLocalPropertiesToClip(" + hex (clipA) + ")",
                                                  "mixClip_notifyListeners(" + hex (clipA) + ")",
                                                  "mixClip_setBoundsInSecsFromBoundsInBeats(" + hex (clipA) + ", 0)",
                                                  "audioClip_signalPhaseSync(" + hex (audio) + ")" };
};

TEST_F (TempoRowRetiming, OnlyClipsAtTheirOriginalSpeedFollowTheTempoWhenADragEnds)
{
    targets ({ { 0, 120 } });
    const QPointF at = boxCentre (firstTarget);
    press (at);
    // 15 px up is 3 bpm and 30 px is 6, which takes 120 to 123 and then 126.
    moveTo (at + QPointF (0, -15));
    moveTo (at + QPointF (0, -30));
    EXPECT_TRUE (retimeCalls().empty()) << "nothing is retimed while the drag runs";
    release (at + QPointF (0, -30));
    EXPECT_EQ (retimeCalls(), clipARetimed);
}

// The box's step arrows edit as a drag of it would: a step of their own, the tempo kept within
// 40 … 240 as a whole number, the clips retimed.
TEST_F (TempoRowRetiming, AStepArrowIsAnEditOfItsOwnLikeADrag)
{
    struct Case
    {
        const char* what;
        double bpm;
        const char* arrow;
        // Empty when the arrow must not edit at all.
        std::optional<double> written;
    };
    // 124.6 plus one is 125.6, which is written as the whole number 126.
    const Case cases[] = {
        { "up from 125", 125, ".up", 126 },
        { "down from 127", 127, ".down", 126 },
        { "up from 124.6 to a whole 126", 124.6, ".up", 126 },
        { "up at 240 changes nothing", 240, ".up", std::nullopt },
        { "down at 40 changes nothing", 40, ".down", std::nullopt },
    };
    for (const auto& c : cases)
    {
        targets ({ { 0, c.bpm } });
        // The arrows are elements of their own inside the box, found by the box's key and a
        // suffix.
        const auto* arrow = element (boxKey (firstTarget) + c.arrow);
        ASSERT_NE (arrow, nullptr) << c.what;
        const QPointF at = arrow->rect.center();
        const auto before = mark();
        press (at);
        release (at);
        // Stays empty at a limit: there, not even an empty step may be opened for the user to
        // undo.
        std::vector<std::string> expected;
        if (c.written)
        {
            std::ostringstream tempo;
            tempo << "mixTimeline_changeTempoTargetTempo(0x7e00, 0, " << *c.written << ")";
            expected = { "mix_beginNewTransaction(0x700, )", tempo.str() };
            expected.insert (expected.end(), clipARetimed.begin(), clipARetimed.end());
        }
        // Lists the retiming calls again along with the edits, so that one comparison covers their
        // common order and starts at this case's mark.
        auto edits = callsNamed ({ "mix_beginNewTransaction", "mixTimeline_changeTempoTargetTempo", "beatMap_changeBpm",
                                   "mixClip_saveLocalPropertiesToClip", "mixClip_notifyListeners",
                                   "mixClip_setBoundsInSecsFromBoundsInBeats", "audioClip_signalPhaseSync" },
                                 before);
        EXPECT_EQ (edits, expected) << c.what;
        // A tap on the box itself would have put the cursor at the target.
        EXPECT_FALSE (editorState->rangeSelection().has_value()) << c.what << ": an arrow is no tap on the box";
    }
}

TEST_F (TempoRow, APressedBoxGrowsByATenthAndShrinksBackOnRelease)
{
    targets ({ { 20, 120 } });
    const QPointF at = boxCentre (firstTarget);
    const auto edgeShows = [this] {
        // The box is 64 px wide from x 200; grown by a tenth it reaches 3.2 px further out.
        const QImage shown = uitest::UiTestApp::render (*view, QSize (800, 600));
        // A tenth of 64 is 6.4, half of it on either side, so the grown box starts at 196.8. x 198
        // is then inside it, but 2 px outside the box at rest; y 537 is the middle of the row.
        return shown.pixelColor (198, 537) == QColor (0x23, 0x28, 0x2B);
    };
    EXPECT_FALSE (edgeShows());
    press (at);
    // The condition is never true, so this waits out the full 120 ms and gives the growth time to
    // finish.
    uitest::UiTestApp::waitUntil ([] { return false; }, std::chrono::milliseconds (120));
    // The wait alone draws nothing new: the view's clock has to give a frame for the animation to
    // take up the time that has passed.
    clock.frame();
    EXPECT_TRUE (edgeShows());
    release (at);
    uitest::UiTestApp::waitUntil ([] { return false; }, std::chrono::milliseconds (120));
    clock.frame();
    EXPECT_FALSE (edgeShows());
}
