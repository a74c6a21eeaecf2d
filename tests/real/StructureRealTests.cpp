// The structure's editors over the real engine: a rename and each removal are undo steps of
// their own, so one undo takes back that edit alone.

#include "tests/real/EditorCanvas.h"
#include "tests/real/EngineFixture.h"
#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineQueries.h"
#include "ui/editing/TransactionScope.h"
#include "ui/transitions/IntervalBoxLayer.h"
#include "ui/transitions/IntervalInspector.h"
#include "ui/transitions/TempoTargetInspector.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Sets up a new mix with intervals switched on and an editor canvas over it. The tests edit
// through the canvas state and the inspectors, but undo and read back through the engine, so what
// they check is the engine's state and not a copy held by the UI.
class StructureReal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mix = realtests::newFourLaneMixOverAnyLibrary ("Structure edits");
        ASSERT_FALSE (mix.isNull());
        MIXWELL_ENGINE (mix_setIntervalsEnabled) (mix, true);
        canvas = std::make_unique<realtests::EditorCanvas> (mix);
    }
    void TearDown() override { canvas.reset(); }

    std::int64_t intervalCount() const { return MIXWELL_ENGINE (mix_numIntervals) (mix); }
    // Asks the engine for index 0 on every call, so that the tests need not carry a handle across
    // an undo or a removal. Call it only while the mix holds an interval; the tests assert the
    // count first.
    bridge::Handle<StructureIntervalHandle> firstInterval() const
    {
        return bridge::Handle<StructureIntervalHandle> (MIXWELL_ENGINE (mix_interval) (mix, 0));
    }
    QString nameOf (bridge::Handle<StructureIntervalHandle> interval) const
    {
        return QString::fromUtf8 (MIXWELL_ENGINE (structureInterval_name) (interval));
    }

    bridge::Handle<MixHandle> mix;
    std::unique_ptr<realtests::EditorCanvas> canvas;
};

TEST_F (StructureReal, ARenameUndoesAloneAndARemovalUndoesToTheNewName)
{
    transitions::addIntervalAtHover (canvas->view.state(), canvas->view.lastFrame(), 8.0);
    ASSERT_EQ (intervalCount(), 1);
    EXPECT_EQ (nameOf (firstInterval()), QStringLiteral ("New note"));
    EXPECT_EQ (bridge::intervalSpanInBeats (mix, firstInterval()).start, 8.0);

    {
        transitions::IntervalInspector inspector (mix, firstInterval(), canvas->editorState);
        inspector.rename ("Drop");
        EXPECT_EQ (nameOf (firstInterval()), QStringLiteral ("Drop"));
        // Were the rename part of the add's step, this undo would take the interval too and the
        // count would be 0.
        MIXWELL_ENGINE (mix_undo) (mix);
        ASSERT_EQ (intervalCount(), 1) << "the add stays";
        EXPECT_EQ (nameOf (firstInterval()), QStringLiteral ("New note"));
        // The redo puts the new name back, as the removal below has to start from "Drop".
        MIXWELL_ENGINE (mix_redo) (mix);
        EXPECT_EQ (nameOf (firstInterval()), QStringLiteral ("Drop"));
    }

    transitions::IntervalInspector inspector (mix, firstInterval(), canvas->editorState);
    inspector.removeInterval();
    EXPECT_EQ (intervalCount(), 0);
    // The name tells the steps apart: had the removal joined the rename, this undo would bring
    // back "New note".
    MIXWELL_ENGINE (mix_undo) (mix);
    ASSERT_EQ (intervalCount(), 1);
    EXPECT_EQ (nameOf (firstInterval()), QStringLiteral ("Drop"));
}

TEST_F (StructureReal, RemovingATempoTargetUndoes)
{
    const auto timeline = MIXWELL_ENGINE (mix_timeline) (mix);
    const auto before = MIXWELL_ENGINE (mixTimeline_nrOfTempoTargets) (timeline);
    // The add goes straight to the engine, so the test opens its named step itself. The
    // inspector's removal must then begin another: in a shared step, the undo below would end at
    // the old count and not at one more.
    editing::beginEditTransaction (mix, "Added Tempo target");
    const bridge::Handle<TempoTargetHandle> target (MIXWELL_ENGINE (mixTimeline_addNewTempoTarget) (timeline, 16.0, 128.0, false));
    ASSERT_FALSE (target.isNull());
    ASSERT_EQ (MIXWELL_ENGINE (mixTimeline_nrOfTempoTargets) (timeline), before + 1);

    transitions::TempoTargetInspector inspector (mix, target, canvas->editorState);
    inspector.removeTarget();
    EXPECT_EQ (MIXWELL_ENGINE (mixTimeline_nrOfTempoTargets) (timeline), before);
    MIXWELL_ENGINE (mix_undo) (mix);
    EXPECT_EQ (MIXWELL_ENGINE (mixTimeline_nrOfTempoTargets) (timeline), before + 1);
}
} // namespace
