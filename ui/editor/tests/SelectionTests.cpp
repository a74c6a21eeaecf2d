#include "ClipCanvasFixture.h"

#include "ui/editor/MixItemSelection.h"
#include "ui/editor/SongGroupLayers.h"
#include "ui/kit/HoverBuilder.h"
#include "ui/testing/FakeHandles.h"

#include <algorithm>
#include <optional>

namespace
{
using cliptest::ClipCanvas;
using editing::EditItem;
using uitest::FakeClipMix;
using uitest::FakeEngine;

// Lanes 0 to 2 hold a clip each within beats 0 to 24, with a transition and a tempo target
// inside that span and an interval over it; a clip of lane 0 and a tempo target lie after it.
// Lane 3 holds a group of two clips.
const FakeClipMix::Clip a { 0x1000, 0, 0.0, 8.0 };
const FakeClipMix::Clip c { 0x1100, 1, 8.0, 16.0 };
const FakeClipMix::Clip b { 0x1200, 2, 16.0, 24.0 };
const FakeClipMix::Clip later { 0x1300, 0, 40.0, 48.0 };
const FakeClipMix::Clip groupFirst { 0x1400, 3, 0.0, 8.0, 0x9000 };
const FakeClipMix::Clip groupSecond { 0x1500, 3, 8.0, 16.0, 0x9000 };
constexpr std::uintptr_t transitionAddress = 0x2000, targetAddress = 0x3000, laterTargetAddress = 0x3100, intervalAddress = 0x4000;

EditItem clipItem (const FakeClipMix::Clip& clip)
{
    return EditItem::ofClip (FakeClipMix::clip (clip.address));
}

class Selection : public ClipCanvas
{
protected:
    void arrange() override
    {
        for (const auto& clip : { a, c, b, later, groupFirst, groupSecond })
            fakeMix->add (clip);
        transition = EditItem::ofClipTransition (fakeMix->addTransition (transitionAddress, 1, 10.0, 14.0));
        target = EditItem::ofTempoTarget (fakeMix->addTempoTarget (targetAddress, 24.0));
        fakeMix->addTempoTarget (laterTargetAddress, 30.0);
        auto& fake = FakeEngine::instance();
        fake.setInt ("mix_numIntervals", 1);
        fake.setPointerFor ("mix_interval", 0, reinterpret_cast<void*> (intervalAddress));
        fake.setRecord ("mix_intervalSpanInBeats", TimeSpan { 4.0, 10.0 }, intervalAddress);
    }

    editing::Song group() const
    {
        return { 3, { FakeClipMix::clip (groupFirst.address), FakeClipMix::clip (groupSecond.address) }, {} };
    }

    std::optional<EditItem> transition;
    std::optional<EditItem> target;
};

// A click on clip B of lane 2, from an empty selection or one holding clip A of lane 0 (focused),
// with and without Ctrl or Shift. Shift spans lanes 0 to 2 from A: their clips, transitions and
// tempo targets wholly inside the beats, never an interval.
TEST_F (Selection, AClickSelectsByItsModifiers)
{
    const auto automation = EditItem::ofAutomation (uitest::handleAt<EffectParameterAutomationHandle> (0x5000));
    struct Case
    {
        const char* what;
        std::vector<EditItem> before;
        Qt::KeyboardModifiers modifiers;
        std::vector<EditItem> after;
        EditItem focus;
    };
    const Case cases[] = {
        { "empty, plain", {}, {}, { clipItem (b) }, clipItem (b) },
        { "empty, Ctrl", {}, Qt::ControlModifier, { clipItem (b) }, clipItem (b) },
        { "empty, Shift", {}, Qt::ShiftModifier, { clipItem (b) }, clipItem (b) },
        { "selected, plain", { clipItem (a), automation }, {}, { clipItem (b) }, clipItem (b) },
        { "selected, Ctrl", { clipItem (a), automation }, Qt::ControlModifier, { clipItem (a), clipItem (b) }, clipItem (a) },
        { "selected, Shift", { clipItem (a), automation }, Qt::ShiftModifier, { clipItem (a), clipItem (c), clipItem (b), *transition, *target },
          clipItem (a) },
    };
    for (const auto& c : cases)
    {
        editorState->setSelection (c.before);
        int told = 0;
        const auto listening = editorState->selectionChanged.listen ([&] { ++told; });
        editor::selectMixItem (*editorState, clipItem (b), c.modifiers);
        EXPECT_EQ (editorState->selection(), c.after) << c.what;
        EXPECT_EQ (editorState->primaryItem(), c.focus) << c.what;
        EXPECT_EQ (told, 1) << c.what;
    }

    // Ctrl on a selected item takes it out; the focus stays.
    editorState->setSelection ({ clipItem (a), clipItem (b) });
    editor::selectMixItem (*editorState, clipItem (b), Qt::ControlModifier);
    EXPECT_EQ (editorState->selection(), (std::vector { clipItem (a) }));
    EXPECT_EQ (editorState->primaryItem(), clipItem (a));
}

// Between two tempo targets a Shift click takes every tempo target in the span, ends included.
// A span of a tempo target and a clip holds nothing: the clicked item stays selected rather
// than the selection emptying; a group counts as its clips on its lane.
TEST_F (Selection, ShiftSpansByKindAndNeverEmptiesTheSelection)
{
    const auto laterTarget = EditItem::ofTempoTarget (uitest::handleAt<TempoTargetHandle> (laterTargetAddress));
    editorState->setSelection ({ *target });
    editor::selectMixItem (*editorState, laterTarget, Qt::ShiftModifier);
    EXPECT_EQ (editorState->selection(), (std::vector { *target, laterTarget }));

    editorState->setSelection ({ *target });
    editor::selectMixItem (*editorState, clipItem (a), Qt::ShiftModifier);
    EXPECT_EQ (editorState->selection(), (std::vector { clipItem (a) }));

    editorState->setSelection ({ EditItem::ofSong (group()) });
    editor::selectMixItem (*editorState, clipItem (groupSecond), Qt::ShiftModifier);
    EXPECT_EQ (editorState->selection(), (std::vector { clipItem (groupFirst), clipItem (groupSecond) }));

    const auto span = editor::spanOfTwoItems (*transition, clipItem (c), mix());
    EXPECT_EQ (span.clipLanes, (std::vector { false, true, false, false }));
    EXPECT_EQ (span.transitionLanes, (std::vector { false, true, false, false })) << "a clip and a transition on one lane";
    EXPECT_FALSE (span.tempoTargets);
}

// Every state the editor keeps: the focus set alone leaves the selection; a pruned selection
// keeps a focus whose object still exists.
TEST_F (Selection, TheFocusIsKeptUntilItsObjectGoes)
{
    editorState->setSelection ({ clipItem (a) });
    editorState->setPrimaryItem (clipItem (b));
    EXPECT_EQ (editorState->selection(), (std::vector { clipItem (a) }));
    EXPECT_EQ (editor::selectionStateOf (*editorState, clipItem (b)), kit::ItemSelectionState::implicitly);
    EXPECT_EQ (editor::selectionStateOf (*editorState, clipItem (a)), kit::ItemSelectionState::explicitly);

    fakeMix->remove (a.address);
    EXPECT_TRUE (editorState->pruneSelection());
    EXPECT_TRUE (editorState->selection().empty());
    EXPECT_EQ (editorState->primaryItem(), clipItem (b)) << "the focused clip is still in the mix";
    fakeMix->remove (b.address);
    EXPECT_TRUE (editorState->pruneSelection());
    EXPECT_FALSE (editorState->primaryItem());
}

// A group gets an outline only while none of its clips is selected, dimmed while the pointer is
// over one of its clips; a lone clip never gets one, nor a frame or border.
TEST_F (Selection, OnlyGroupsGetOutlinesAndFrames)
{
    rebuild();
    const auto groupOutline = "MixClipGroupOutline_" + std::to_string (editor::groupKey (group()));
    auto& hover = canvas().hover;
    hover.set (kit::HoverBuilder::watcherKey (editor::clipKey (FakeClipMix::clip (a.address))), true);
    hover.set (kit::HoverBuilder::watcherKey (editor::clipKey (FakeClipMix::clip (groupFirst.address))), true);
    editor::CanvasFrame frame = view->lastFrame();
    for (const auto& row : songList->rows())
        frame.songs.push_back (row.song);

    auto built = editor::buildSongElementsLayer (canvas(), frame);
    ASSERT_EQ (built.size(), 1u) << "the lone clip under the pointer has none";
    EXPECT_EQ (built.front().key, groupOutline);
    EXPECT_EQ (built.front().hit, kit::HitKind::passThrough);

    editorState->setSelection ({ clipItem (groupSecond) });
    EXPECT_TRUE (editor::buildSongElementsLayer (canvas(), frame).empty()) << "a group with a selected clip";

    const auto frames = editor::buildSongGroupFramesLayer (canvas(), frame);
    std::vector<std::string> keys;
    for (const auto& element : frames)
        keys.push_back (element.key);
    // Two groups: lane 3's clips, and lane 1's clip with the transition over it; the lone clips none.
    const auto key = std::to_string (editor::groupKey (group()));
    ASSERT_EQ (keys.size(), 4u);
    EXPECT_NE (std::find (keys.begin(), keys.end(), "MixClipGroupFrame_" + key), keys.end());
    const auto* border = cliptest::findIn (frames, "MixClipGroupSelectionBorder_" + key);
    ASSERT_NE (border, nullptr);
    EXPECT_EQ (border->rect, QRectF (0.0, laneRow (3).top - 1.0, 159.0, laneRow (3).height() + 2.0));
}

// A tap on a group's border, below its clips, selects the group and takes its selected clips out.
TEST_F (Selection, ATapOnTheGroupBorderSelectsTheGroup)
{
    rebuild();
    editorState->setSelection ({ clipItem (groupFirst), clipItem (a) });
    clock.frame();
    const QPointF below { 50.0, laneRow (3).bottom - 5.0 };
    click (below);
    EXPECT_EQ (editorState->selection(), (std::vector { EditItem::ofSong (group()) }));
    EXPECT_EQ (editorState->rangeSelection()->lane, 3);
}
} // namespace
