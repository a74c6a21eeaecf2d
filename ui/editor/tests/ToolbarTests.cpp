/*
 * Clicks the buttons of the editor's toolbar and of its lanes menu and checks the editor state,
 * the fake engine's values and calls, and how the buttons then look. The toolbar fixture builds an
 * editor state, an action registry on top of it and the toolbar on top of both, and takes them
 * down in reverse. Grid lock and follow live in the editor state and show a change at once, while
 * undo, gain, lanes and export come from the engine, which is one object shared by all tests and
 * so is reset around each. The menu tests open the menu on a fake host, which records it and lets
 * a row be chosen by label.
 */
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editor/LanesMenu.h"
#include "ui/editor/MixEditorToolbar.h"
#include "ui/editor/MixGainField.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/ToggleIconButton.h"
#include "ui/kit/TransportButton.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/testing/UiTestApp.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using editing::FollowMode;
using uitest::FakeEngine;
using uitest::handleAt;

constexpr std::uintptr_t mixAddress = 0x700;
constexpr std::uintptr_t projectAddress = 0x900;

/** Whether any pixel of the image is `colour`. */
bool shows (const QImage& image, const QColor& colour, int tolerance = 4)
{
    // Scans every pixel and stops at the first match, so a single one is enough. The tolerance
    // allows for the soft edges of a tinted icon.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (uitest::pixelIs (image, x, y, colour, tolerance))
                return true;
    return false;
}

// Holds a toolbar on a project with a three-lane mix. The export callback just records the mix it
// was given, so no dialog opens.
class Toolbar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& fake = FakeEngine::instance();
        // The engine outlives each test, so values left by an earlier one are dropped before the
        // toolbar reads any.
        fake.reset();
        // The mix is found through the project, so a test can take it away later by setting this
        // to null.
        fake.setPointerFor ("mixProject_loadedMix", projectAddress, reinterpret_cast<void*> (mixAddress));
        fake.setInt ("mix_numLanes", 3);
        editorState = std::make_unique<editing::MixEditorState> (handleAt<MixHandle> (mixAddress));
        registry = std::make_unique<editing::EditorActionRegistry> (*editorState, clipboard, handleAt<ProjectHandle> (projectAddress));
        // Built last, since it is given the state by reference and the registry by pointer.
        toolbar = std::make_unique<editor::MixEditorToolbar> (editor::MixEditorToolbar::Inputs {
            *editorState, handleAt<ProjectHandle> (projectAddress), registry.get(), nullptr, host,
            [this] (bridge::Handle<MixHandle> mix) { exported.push_back (mix); } });
        // Gives the buttons a layout, so that a click at a button's centre has a real place to
        // land.
        toolbar->resize (1000, 48);
    }

    void TearDown() override
    {
        // Reverse order of building: the toolbar uses the registry and the registry uses the
        // state, so neither may outlive what it refers to.
        toolbar.reset();
        registry.reset();
        editorState.reset();
        FakeEngine::instance().reset();
    }

    editing::MixClipboard clipboard;
    uitest::FakeMenuHost host;
    std::unique_ptr<editing::MixEditorState> editorState;
    std::unique_ptr<editing::EditorActionRegistry> registry;
    std::unique_ptr<editor::MixEditorToolbar> toolbar;
    std::vector<bridge::Handle<MixHandle>> exported;
};

TEST_F (Toolbar, GridLockShowsAndWritesFreePositioning)
{
    auto& toggle = toolbar->gridLockToggle();
    // Free positioning starts off, so the lock shows as on.
    EXPECT_EQ (toggle.options().iconPath, QString::fromLatin1 (editor::MixEditorToolbar::gridLockOnIcon));
    uitest::clickCentre (toggle);
    EXPECT_TRUE (editorState->freePositioning.get());
    // Active means free positioning, the opposite of the lock: the toggle is active while the
    // tooltip says OFF.
    EXPECT_TRUE (toggle.isActive());
    EXPECT_EQ (toggle.options().iconPath, QStringLiteral ("assets/icons/grid_lock_off.svg"));
    EXPECT_EQ (toggle.options().toolTip,
               QStringLiteral ("Grid lock mode: OFF\n\nWhen enabled, all interactions on the timeline will snap to grid.\n\n"
                               "Keyboard Shortcut: Hold Ctrl key to temporarily disable snapping"));
    uitest::clickCentre (toggle);
    EXPECT_FALSE (editorState->freePositioning.get());
    EXPECT_TRUE (toggle.options().toolTip.startsWith (QStringLiteral ("Grid lock mode: ON\n")));
}

TEST_F (Toolbar, FollowResumesWhenPausedAndTurnsOffWhenFollowing)
{
    struct Case
    {
        FollowMode before;
        FollowMode after;
    };
    auto& toggle = toolbar->followToggle();
    for (const Case& c : { Case { FollowMode::off, FollowMode::following }, Case { FollowMode::following, FollowMode::off },
                           Case { FollowMode::paused, FollowMode::following } })
    {
        // Set directly, so each case starts from its own mode and not from the result of the click
        // before.
        editorState->followMode.set (c.before);
        uitest::clickCentre (toggle);
        EXPECT_EQ (editorState->followMode.get(), c.after) << static_cast<int> (c.before);
    }

    // From here the mode changes without a click, and the toggle has to follow the state by
    // itself: no refresh is called.
    editorState->followMode.set (FollowMode::following);
    EXPECT_EQ (toggle.options().iconPath, QString::fromLatin1 (editor::MixEditorToolbar::followOnIcon));
    EXPECT_EQ (toggle.options().toolTip, QStringLiteral ("Follow playhead: ON\n\nWhen enabled, the timeline auto-scrolls to keep the "
                                                         "playhead centered during playback."));
    editorState->followMode.set (FollowMode::off);
    EXPECT_TRUE (toggle.options().toolTip.startsWith (QStringLiteral ("Follow playhead: OFF\n\n")));
    EXPECT_EQ (toggle.options().iconPath, QString::fromLatin1 (editor::MixEditorToolbar::followOffIcon));

    editorState->followMode.set (FollowMode::paused);
    // Paused shares the off icon, so the background and the tint checked below are what tells the
    // two apart.
    EXPECT_EQ (toggle.options().iconPath, QString::fromLatin1 (editor::MixEditorToolbar::followOffIcon));
    EXPECT_EQ (toggle.options().toolTip,
               QStringLiteral ("Follow playhead: PAUSED\n\nAuto-centering is paused because you scrolled manually. Click to resume, or it "
                               "will resume automatically the next time playback starts."));
    const QImage image = uitest::UiTestApp::render (toggle, toggle.size());
    // 3 px from the left edge at half height, beside the icon, where the background shows.
    uitest::expectPixel (image, 3, toggle.height() / 2, editor::MixEditorToolbar::pausedBackground, 2);
    EXPECT_TRUE (shows (image, editor::MixEditorToolbar::pausedTint)) << "the icon tinted C3DADE";
}

TEST_F (Toolbar, UndoAndRedoAreLightOnlyWithSomethingToDo)
{
    struct Case
    {
        bool canUndo, canRedo;
    };
    for (const Case& c : { Case { true, false }, Case { false, true }, Case { false, false } })
    {
        FakeEngine::instance().setInt ("mix_canUndo", c.canUndo ? 1 : 0);
        FakeEngine::instance().setInt ("mix_canRedo", c.canRedo ? 1 : 0);
        // Setting a fake value sends no notice, so the bar has to be told to read the engine
        // again.
        toolbar->refresh();
        const auto colourOf = [] (bool can) { return can ? editor::MixEditorToolbar::historyColour : editor::MixEditorToolbar::noHistoryColour; };
        // Both buttons are checked in each case, so a mix-up of the two flags shows when one is
        // set and the other is not.
        for (auto [button, can] : { std::pair { &toolbar->undoButton(), c.canUndo }, std::pair { &toolbar->redoButton(), c.canRedo } })
        {
            const QImage image = uitest::UiTestApp::render (*button, { 32, 32 });
            EXPECT_TRUE (shows (image, colourOf (can))) << c.canUndo << c.canRedo;
            // Tolerance is 2 here and 4 above: a soft icon edge that comes near the other shade
            // must not count as that shade.
            EXPECT_FALSE (shows (image, colourOf (! can), 2)) << c.canUndo << c.canRedo;
        }
    }

    // A press undoes whatever the history holds, and the colours follow at once.
    FakeEngine::instance().setInt ("mix_canUndo", 1);
    // Stands in for an engine whose history is used up by one undo: the flag changes during the
    // call.
    FakeEngine::instance().onCall ("mix_undo", [] { FakeEngine::instance().setInt ("mix_canUndo", 0); });
    toolbar->refresh();
    uitest::clickCentre (toolbar->undoButton());
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_undo"), 1);
    // Read with no refresh after the click, so the click itself must have updated the colour.
    EXPECT_EQ (toolbar->undoButton().options().colours->icon, editor::MixEditorToolbar::noHistoryColour);
    uitest::clickCentre (toolbar->undoButton());
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_undo"), 2) << "an empty history is the engine's to ignore";
}

// An undo by key takes the gain back without any notice of the mix: the bar reads it again.
TEST_F (Toolbar, AnUndoByKeyShowsTheGainItRestored)
{
    // Gain is shown with one decimal and its unit, so the later zero reads 0.0 dB.
    FakeEngine::instance().setReal ("mix_gaindB", -3.5);
    toolbar->refresh();
    EXPECT_EQ (toolbar->gainField().gainText(), QStringLiteral ("-3.5 dB"));
    FakeEngine::instance().setInt ("mix_canUndo", 1);
    // The undo changes the values silently, as the hook sends no notice. The bar can learn of the
    // new gain only from the action having run.
    FakeEngine::instance().onCall ("mix_undo", [] {
        FakeEngine::instance().setReal ("mix_gaindB", 0.0);
        FakeEngine::instance().setInt ("mix_canRedo", 1);
    });
    // Goes through the registry and not the toolbar's button, the way a key press would.
    ASSERT_TRUE (registry->invoke (editing::EditorIntent::undo));
    EXPECT_EQ (toolbar->gainField().gainText(), QStringLiteral ("0.0 dB"));
    EXPECT_EQ (toolbar->redoButton().options().colours->icon, editor::MixEditorToolbar::historyColour);
}

TEST_F (Toolbar, ExportOpensTheDialogUnlessAnExportRuns)
{
    // Nothing is exporting and the project has a mix, so the callback gets that mix once.
    uitest::clickCentre (toolbar->exportButton());
    ASSERT_EQ (exported.size(), 1u);
    EXPECT_EQ (exported[0], handleAt<MixHandle> (mixAddress));

    // Checked at the time of the click: the flag is raised after the toolbar was built and no
    // refresh follows.
    FakeEngine::instance().setInt ("kelvo_isMixExportingThreadRunning", 1);
    uitest::clickCentre (toolbar->exportButton());
    EXPECT_EQ (exported.size(), 1u) << "no second dialog while an export runs";

    // Lowered again so that the missing mix is the one reason left for the click to do nothing.
    // The mix is also looked up at the click, not kept from the start.
    FakeEngine::instance().setInt ("kelvo_isMixExportingThreadRunning", 0);
    FakeEngine::instance().setPointerFor ("mixProject_loadedMix", projectAddress, nullptr);
    uitest::clickCentre (toolbar->exportButton());
    EXPECT_EQ (exported.size(), 1u) << "a project without a mix exports nothing";
}

TEST_F (Toolbar, ButtonsTakeNoFocus)
{
    // With NoFocus neither a click nor the Tab key moves the focus to a button, so the keyboard
    // stays with whatever had it.
    for (QWidget* button : { static_cast<QWidget*> (&toolbar->gridLockToggle()), static_cast<QWidget*> (&toolbar->undoButton()),
                             static_cast<QWidget*> (&toolbar->exportButton()), static_cast<QWidget*> (&toolbar->transportButton()) })
        EXPECT_EQ (button->focusPolicy(), Qt::NoFocus);
}

// Holds the lanes menu by itself, without a toolbar; the callback the toolbar would use to refresh
// just counts here.
class LanesMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeEngine::instance().reset();
        FakeEngine::instance().setInt ("mix_numLanes", 3);
        menu = std::make_unique<editor::LanesMenu> (handleAt<MixHandle> (mixAddress), host, [this] { ++refreshes; });
    }

    void TearDown() override
    {
        menu.reset();
        FakeEngine::instance().reset();
    }

    // Opens the menu with a click and returns its index among the menus shown so far, which is the
    // token for row() and the host's choose(). A menu keeps its rows as they were when opened, so
    // a changed state needs a new open().
    int open()
    {
        uitest::clickCentre (*menu);
        return static_cast<int> (host.shown().size()) - 1;
    }

    // The label has to be in that menu, since the result of the search is dereferenced unchecked.
    const kit::MenuEntry& row (int token, const char* label) const
    {
        return *host.shown().at (static_cast<std::size_t> (token)).menu.find (QString::fromLatin1 (label));
    }

    uitest::FakeMenuHost host;
    std::unique_ptr<editor::LanesMenu> menu;
    int refreshes = 0;
};

TEST_F (LanesMenuTest, AddsALaneUpToFourInAStepOfItsOwn)
{
    int token = open();
    const auto& rows = host.shown().at (static_cast<std::size_t> (token)).menu.rows();
    EXPECT_TRUE (std::any_of (rows.begin(), rows.end(), [] (const kit::MenuEntry& e) {
        return e.kind == kit::MenuEntry::Kind::header && e.label == QStringLiteral ("Lanes");
    }));
    EXPECT_TRUE (row (token, "Add audio lane").enabled);
    // Empties the call log so that the order below covers the choice alone. It drops the lane
    // count as well, which is why that is set again.
    FakeEngine::instance().reset();
    FakeEngine::instance().setInt ("mix_numLanes", 3);
    ASSERT_TRUE (host.choose (token, "Add audio lane"));
    const auto names = FakeEngine::instance().callNames();
    const auto begin = std::find (names.begin(), names.end(), "mix_beginNewTransaction");
    const auto add = std::find (names.begin(), names.end(), "mix_addNewLane");
    // A missing begin fails too: it would be the end of the list, which does not come before add.
    EXPECT_TRUE (begin < add && add != names.end()) << "an unnamed step first";
    EXPECT_EQ (refreshes, 1);

    // Nothing here sets the count to four; it follows from the lane just added.
    token = open();
    EXPECT_FALSE (row (token, "Add audio lane").enabled) << "four lanes";
    // A disabled row cannot be chosen, and the count below stays at the one lane added before.
    EXPECT_FALSE (host.choose (token, "Add audio lane"));
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_addNewLane"), 1);
}

TEST_F (LanesMenuTest, NotesAndDeckPairCheckTheirStateAndFlipIt)
{
    struct Case
    {
        const char* label;
        const char* flag;
        const char* setter;
    };
    for (const Case& c : { Case { "Notes", "mix_intervalsEnabled", "mix_setIntervalsEnabled" },
                           Case { "Deck pair", "mix_deckPairEnabled", "mix_setDeckPairEnabled" } })
        for (const bool on : { false, true })
        {
            // The flag is set before the menu opens, because the check mark is read at that point.
            FakeEngine::instance().setInt (c.flag, on ? 1 : 0);
            const int token = open();
            EXPECT_EQ (row (token, c.label).checked, on) << c.label;
            // The row has a check mark as its kind of mark whether it is on or off; the checked
            // state alone tells them apart.
            EXPECT_EQ (row (token, c.label).mark, kit::MenuEntry::Mark::checkMark);
            ASSERT_TRUE (host.choose (token, c.label));
            // Reads the flag back rather than looking for the setter call, so it is the effect
            // that is proved. The setter's name serves the failure message.
            EXPECT_EQ (FakeEngine::instance().intResult (c.flag) != 0, ! on) << c.setter;
        }
    // Two rows in two states make four choices, each refreshing once.
    EXPECT_EQ (refreshes, 4);
}
} // namespace
