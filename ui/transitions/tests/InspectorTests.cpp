/*
 * Checks the inspectors for a structure interval and a tempo target, and the inline name label, by
 * sending clicks and keys and reading back the fake engine's call log. The fixture scripts one
 * interval in one mix, and the tests note the length of the log before an action so that only
 * later calls are compared. The inspectors share the editor state and the collapse flag with the
 * fixture, so a change to either reaches a view that is already open. Edits are expected as a
 * transaction followed by the engine call, in that order.
 */
#include "ui/bridge/PreferenceFlag.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editor/TempoRampSwitch.h"
#include "ui/kit/InlineEditableLabel.h"
#include "ui/kit/SmallIconButton.h"
#include "ui/kit/TextPainter.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/PaintedTextProbe.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/testing/UiTestApp.h"
#include "ui/transitions/IntensitySelector.h"
#include "ui/transitions/IntervalInspector.h"
#include "ui/transitions/IntervalSpanInfo.h"
#include "ui/transitions/StructureInspector.h"
#include "ui/transitions/TempoTargetInspector.h"
#include "toolkit/PreferenceStore.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <filesystem>
#include <unistd.h>

namespace
{
using uitest::FakeEngine;

// Handles appear in the call log as hexadecimal text, so the expected strings below repeat these
// values. They differ from one another so that a logged argument tells which object it names.
constexpr std::uintptr_t mixAddress = 0x700, intervalAddress = 0x8100, targetAddress = 0x7700;

void typeText (QWidget& widget, const QString& text)
{
    // One press per character with key code 0: the character travels as the event's text, which is
    // what a line edit inserts. No release is sent.
    for (const QChar c : text)
    {
        QKeyEvent press (QEvent::KeyPress, 0, Qt::NoModifier, QString (c));
        QApplication::sendEvent (&widget, &press);
    }
}

// Return is recognised by its key code, so this event carries no text.
void pressReturn (QWidget& widget)
{
    QKeyEvent press (QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent (&widget, &press);
}

// The order of the data members matters: the file path is needed to load the store, and the flag
// refers to the store. They are built in that order and destroyed in reverse.
class Inspector : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& fake = FakeEngine::instance();
        // Clears scripts and log left by another test before anything is scripted; a later reset
        // would wipe the interval again.
        fake.reset();
        fake.setText ("structureInterval_name", "Intro");
        fake.setInt ("mix_numIntervals", 1);
        fake.setPointerFor ("mix_interval", 0, reinterpret_cast<void*> (intervalAddress));
        // The second number of each span is the length the inspector shows: 16 beats here and 29.6
        // seconds below.
        fake.setRecord ("mix_intervalSpanInBeats", TimeSpan { 32.0, 16.0 }, intervalAddress);
        fake.setRecord ("mix_intervalSpanInSecs", TimeSpan { 60.0, 29.6 }, intervalAddress);
        fake.setIntFor ("structureInterval_intensity", intervalAddress, 4);
        // Made last, so the editor state starts on an engine that is already scripted.
        editorState = std::make_unique<editing::MixEditorState> (mix);
    }

    void TearDown() override
    {
        // The editor state goes before the fake is cleared, so any call it makes on its way out
        // still meets the scripted engine.
        editorState.reset();
        FakeEngine::instance().reset();
    }

    // The view refers to the editor state and the flag, so it must be gone before TearDown; a
    // local variable in the test body takes care of that. The one render gives it a size before it
    // is clicked.
    std::unique_ptr<transitions::IntervalInspector> intervalInspector()
    {
        auto view = std::make_unique<transitions::IntervalInspector> (mix, interval, *editorState, &collapsed);
        uitest::UiTestApp::render (*view, { 600, 200 });
        return view;
    }

    /** The edit calls since `from`: transactions and the named calls. */
    static std::vector<std::string> editsSince (std::size_t from, std::initializer_list<const char*> names)
    {
        // A call matches when it begins with the name and an opening bracket, so a longer function
        // name with the same start is not picked up. Matches keep the order of the log, so
        // comparing the result also checks that the transaction came first.
        std::vector<std::string> found;
        const auto calls = FakeEngine::instance().calls();
        for (auto i = from; i < calls.size(); ++i)
            for (const char* name : names)
                if (calls[i].rfind (std::string (name) + "(", 0) == 0)
                    found.push_back (calls[i]);
        return found;
    }

    bridge::Handle<MixHandle> mix { reinterpret_cast<MixHandle> (mixAddress) };
    bridge::Handle<StructureIntervalHandle> interval { reinterpret_cast<StructureIntervalHandle> (intervalAddress) };
    std::unique_ptr<editing::MixEditorState> editorState;
    std::filesystem::path file = std::filesystem::temp_directory_path() / ("mixwell-inspector-" + std::to_string (::getpid()) + ".json");
    // Runs while the fixture is being built and deletes the file before loading, so each test
    // starts without a stored collapse flag.
    std::shared_ptr<toolkit::PreferenceStore> store = [this] {
        std::filesystem::remove (file);
        return toolkit::PreferenceStore::load (file);
    }();
    bridge::PreferenceFlag collapsed { *store, "mixEditorBottomPanelCollapsed" };
};

// The click selects the whole name, so the first character typed replaces it: the result is "Drop"
// and not "IntroDrop".
TEST (InlineEditableLabelView, AClickSelectsTheNameTypingReplacesItAndReturnDeliversIt)
{
    std::vector<QString> submitted;
    kit::InlineEditableLabel label ("Intro", [&] (const QString& text) { submitted.push_back (text); }, {});
    uitest::UiTestApp::render (label, { 200, 30 });
    uitest::clickCentre (label);
    ASSERT_TRUE (label.isEditing());
    ASSERT_NE (label.field(), nullptr);
    EXPECT_EQ (label.field()->selectedText(), QStringLiteral ("Intro"));
    typeText (*label.field(), "Drop");
    EXPECT_EQ (label.field()->text(), QStringLiteral ("Drop"));
    pressReturn (*label.field());
    EXPECT_FALSE (label.isEditing());
    EXPECT_EQ (submitted, std::vector<QString> { QStringLiteral ("Drop") });

    // Unchanged, Return still delivers the name.
    uitest::clickCentre (label);
    ASSERT_NE (label.field(), nullptr);
    pressReturn (*label.field());
    EXPECT_EQ (submitted.size(), 2u);
    // "Intro" and not "Drop": the label hands the typed text to its callback but does not adopt
    // it, and this callback sets nothing on the label.
    EXPECT_EQ (submitted.back(), QStringLiteral ("Intro"));
}

// The empty callback is enough here, as editing never begins and nothing can be submitted.
TEST (InlineEditableLabelView, ALabelThatIsNotEditableIgnoresClicks)
{
    kit::InlineEditableLabel::Options options;
    options.editable = false;
    kit::InlineEditableLabel label ("Intro", {}, options);
    uitest::UiTestApp::render (label, { 200, 30 });
    uitest::clickCentre (label);
    EXPECT_FALSE (label.isEditing());
    EXPECT_EQ (label.field(), nullptr);
}

// A rename opens a transaction with an empty name, which the log shows as nothing after the comma,
// and then makes a single rename call.
TEST_F (Inspector, ARenameIsAnUndoStepOfItsOwn)
{
    auto view = intervalInspector();
    EXPECT_EQ (view->nameLabel().text(), QStringLiteral ("Intro"));
    const auto before = FakeEngine::instance().calls().size();
    view->nameLabel().startEditing();
    ASSERT_NE (view->nameLabel().field(), nullptr);
    typeText (*view->nameLabel().field(), "Drop");
    pressReturn (*view->nameLabel().field());
    EXPECT_EQ (editsSince (before, { "mix_beginNewTransaction", "structureInterval_rename" }),
               (std::vector<std::string> { "mix_beginNewTransaction(0x700, )", "structureInterval_rename(0x8100, Drop)" }));
}

TEST_F (Inspector, RemovingIsTheStepRemovedIntervalAndLetsGoOfIt)
{
    auto view = intervalInspector();
    const auto before = FakeEngine::instance().calls().size();
    uitest::clickCentre (view->removeButton());
    EXPECT_EQ (editsSince (before, { "mix_beginNewTransaction", "mix_removeInterval" }),
               (std::vector<std::string> { "mix_beginNewTransaction(0x700, Removed interval)", "mix_removeInterval(0x700, 0x8100, 0)" }));
    // The view drops its handle at once, without waiting for the engine to report the removal.
    EXPECT_FALSE (view->interval());
}

// An undo takes the interval away while its panel shows: the selection's change lets the panel
// go of it, and nothing it does afterwards reads the handle.
TEST_F (Inspector, AnIntervalRemovedUnderItsInspectorIsNotRead)
{
    auto view = intervalInspector();
    FakeEngine::instance().setInt ("mix_numIntervals", 0);
    // The notification makes the view look for its interval again. The mix now reports no
    // intervals, so the view lets go of the handle.
    editorState->selectionChanged.notify();
    const auto before = FakeEngine::instance().calls().size();
    view->refresh();
    view->rename ("Drop");
    view->removeInterval();
    // The selector may be gone along with the interval, or still be there; if it is there,
    // choosing a level must not reach the engine with the old handle.
    if (auto* levels = view->intensity())
        levels->choose (1);
    const auto calls = FakeEngine::instance().calls();
    for (auto i = before; i < calls.size(); ++i)
        EXPECT_EQ (calls[i].find ("0x8100"), std::string::npos) << calls[i];
}

TEST_F (Inspector, TheLengthRowsShowWholeBeatsAndRoundedSeconds)
{
    auto view = intervalInspector();
    ASSERT_NE (view->spanInfo(), nullptr);
    EXPECT_EQ (view->spanInfo()->beatsText(), QStringLiteral ("16"));
    // 29.6 rounds to 30. The two leading spaces belong to the expected text.
    EXPECT_EQ (view->spanInfo()->durationText(), QStringLiteral ("  30s"));
    const QImage image = uitest::UiTestApp::render (*view->spanInfo(), view->spanInfo()->size());
    // Samples two pixels past the caption column, where the value's dark ground is expected.
    uitest::expectPixel (image, transitions::IntervalSpanInfo::captionWidth + 2, 12, QColor (0x17, 0x1A, 0x1C));
}

TEST_F (Inspector, IntensityMarksTheLevelAndAClickSetsOneInAStepOfItsOwn)
{
    auto view = intervalInspector();
    auto* levels = view->intensity();
    ASSERT_NE (levels, nullptr);
    EXPECT_EQ (levels->markedLevel(), 4);
    // The fake goes on reporting level 4, so the second pass clicks the level that is already
    // marked. It is still expected to make a transaction and a set call, so the click is not
    // dropped as unchanged.
    for (const int level : { 0, 4 })
    {
        SCOPED_TRACE (level);
        // Taken anew in each pass, so the comparison sees only the two calls of that click.
        const auto before = FakeEngine::instance().calls().size();
        uitest::sendMouse (*levels, QEvent::MouseButtonPress, levels->buttonRect (level).center());
        uitest::sendMouse (*levels, QEvent::MouseButtonRelease, levels->buttonRect (level).center(), Qt::NoButton);
        EXPECT_EQ (editsSince (before, { "mix_beginNewTransaction", "structureInterval_setIntensity" }),
                   (std::vector<std::string> { "mix_beginNewTransaction(0x700, )",
                                               "structureInterval_setIntensity(0x8100, " + std::to_string (level) + ")" }));
    }
}

TEST_F (Inspector, CollapsedBothInspectorsShowOnlyTheirHeader)
{
    collapsed.write (true);
    auto view = intervalInspector();
    EXPECT_EQ (view->spanInfo(), nullptr);
    EXPECT_EQ (view->intensity(), nullptr);
    // The view is already open here; writing the flag alone has to build its body, with no refresh
    // or render in between.
    collapsed.write (false);
    EXPECT_NE (view->spanInfo(), nullptr) << "the body follows the flag";

    collapsed.write (true);
    transitions::TempoTargetInspector tempo (mix, bridge::Handle<TempoTargetHandle> (reinterpret_cast<TempoTargetHandle> (targetAddress)),
                                             *editorState, &collapsed);
    EXPECT_EQ (tempo.rampSwitch(), nullptr);
}

// The flag has never been written in this test, so the view shows its body and the ramp switch
// exists. Removal names the mix first and then the target, and the view lets go of the target
// afterwards.
TEST_F (Inspector, TheTempoTargetInspectorRemovesInTheStepRemovedTempoTarget)
{
    transitions::TempoTargetInspector view (mix, bridge::Handle<TempoTargetHandle> (reinterpret_cast<TempoTargetHandle> (targetAddress)),
                                            *editorState, &collapsed);
    uitest::UiTestApp::render (view, { 600, 200 });
    EXPECT_TRUE (uitest::hasPaintedText (view, QStringLiteral ("Tempo Change")));
    EXPECT_NE (view.rampSwitch(), nullptr);
    const auto before = FakeEngine::instance().calls().size();
    uitest::clickCentre (view.removeButton());
    EXPECT_EQ (editsSince (before, { "mix_beginNewTransaction", "mixTimeline_removeTempoTarget" }),
               (std::vector<std::string> { "mix_beginNewTransaction(0x700, Removed tempo target)",
                                           "mixTimeline_removeTempoTarget(0x700, 0x7700)" }));
    EXPECT_FALSE (view.target());
}
TEST_F (Inspector, AFocusedIntervalOrTempoTargetGetsItsInspectorOtherItemsNone)
{
    const bridge::Handle<TempoTargetHandle> target (reinterpret_cast<TempoTargetHandle> (targetAddress));
    const bridge::Handle<MixClipHandle> clip (reinterpret_cast<MixClipHandle> (0x5100));
    // The temporary that owns the inspector lives until the end of the full expression, so the
    // cast sees a live object. Only whether the resulting pointer is null is compared.
    EXPECT_NE (dynamic_cast<transitions::IntervalInspector*> (
                   transitions::structureInspectorFor (mix, editing::EditItem::ofInterval (interval), *editorState, &collapsed).get()),
               nullptr);
    EXPECT_NE (dynamic_cast<transitions::TempoTargetInspector*> (
                   transitions::structureInspectorFor (mix, editing::EditItem::ofTempoTarget (target), *editorState, &collapsed).get()),
               nullptr);
    // A clip has no structure inspector, so callers have to be ready for a null result.
    EXPECT_EQ (transitions::structureInspectorFor (mix, editing::EditItem::ofClip (clip), *editorState, &collapsed), nullptr);
}
} // namespace
