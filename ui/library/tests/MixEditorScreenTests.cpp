/*
 * Drives a whole mix editor screen against a scripted engine and checks its layout, its stored
 * preferences and what it shows. The fixture puts three clips in a fake mix, builds the tab
 * session from it, and lets each test create the screen at a chosen size. Tests act through the
 * preferences, the editor state, synthetic Qt events or the export controller, then read geometry,
 * visible views or the engine's recorded calls. The fake engine is one shared instance, so it is
 * reset around each test. Values the screen reads while it is built, such as the stored panel
 * height, have to be set before it is made.
 */
#include "toolkit/PreferenceStore.h"
#include "ui/bridge/MixExportController.h"
#include "ui/bridge/MusicLibraryService.h"
#include "ui/bridge/PlaylistLibraryService.h"
#include "ui/bridge/ShownSongsHolder.h"
#include "ui/bridge/SongListSelection.h"
#include "ui/bridge/PreferenceKeys.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editor/ClipPanel.h"
#include "ui/editor/DecksPlaylistHeader.h"
#include "ui/editor/ExportProgressView.h"
#include "ui/editor/LanesMenu.h"
#include "ui/editor/LanesView.h"
#include "ui/editor/MixEditorToolbar.h"
#include "ui/editor/MixOverviewStrip.h"
#include "ui/kit/DragAutoScrollRegistry.h"
#include "ui/kit/DragController.h"
#include "ui/kit/IconTabRail.h"
#include "ui/library/MixEditorScreen.h"
#include "ui/library/MixTabs.h"
#include "ui/library/SongTable.h"
#include "ui/testing/FakeClipMix.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/FakePointerService.h"
#include "ui/testing/UiTestApp.h"
#include "ui/transitions/IntervalInspector.h"
#include "ui/transitions/TempoTargetInspector.h"
#include "ui/transitions/TransitionEffectsEditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
namespace keys = bridge::preferenceKeys;
using uitest::FakeClipMix;
using uitest::FakeEngine;
using Screen = library::MixEditorScreen;
using uitest::handleAt;

// Handles here are built from plain numbers that serve as identities, so different objects in a
// test need different addresses.
constexpr std::uintptr_t mixAddress = 0x700;
constexpr std::uintptr_t projectAddress = 0x900;

// A screen over a two-lane fake mix (clips on lane 0 from 0 to 8 and 8 to 16, on lane 1 from 4
// to 12), a preference store in a temporary file and an export controller polled by hand.
class MixEditorScreenTest : public ::testing::Test
{
protected:
    // The engine is cleared before the fake mix is made, and the session comes last because it is
    // constructed from that mix once the three clips are in it.
    void SetUp() override
    {
        auto& fake = FakeEngine::instance();
        fake.reset();
        fakeMix.emplace (mixAddress, 2);
        fakeMix->add ({ 0x100, 0, 0.0, 8.0 });
        fakeMix->add ({ 0x110, 0, 8.0, 16.0 });
        fakeMix->add ({ 0x120, 1, 4.0, 12.0 });
        // The process id in the name keeps test processes that run at the same time from sharing
        // one preference file.
        file = fs::temp_directory_path() / ("mixwell-editor-screen-" + std::to_string (::getpid()) + ".json");
        // A file left by an earlier run with the same process id would bring stored values into
        // the test. Removing a path that does not exist is no error.
        fs::remove (file);
        store = toolkit::PreferenceStore::load (file);
        preferences = std::make_unique<bridge::UiPreferences> (*store);
        tabSession = std::make_unique<library::MixTabSession> (fakeMix->mix());
    }

    // Tears down in reverse order of dependence: the screen was given references to the session
    // and the preferences, and the preferences refer to the store. The engine is reset last, after
    // these objects are gone.
    void TearDown() override
    {
        screen.reset();
        tabSession.reset();
        preferences.reset();
        store.reset();
        fs::remove (file);
        FakeEngine::instance().reset();
    }

    // Builds and shows a screen over the fixture's session and services, replacing the one before.
    // Stored preferences survive between calls, so a test can change one and make a second screen
    // that starts from it. The drag controller is the shared one, not a member of the fixture.
    Screen& make (int height, int width = 1400)
    {
        // The new screen is complete before the assignment destroys the old one, so for a moment
        // both exist over the same session. References returned by an earlier call dangle
        // afterwards.
        screen = std::make_unique<Screen> (handleAt<ProjectHandle> (projectAddress), *tabSession,
                                           Screen::Services { .exports = exports,
                                                              .preferences = *preferences,
                                                              .menus = menus,
                                                              .pointer = pointer,
                                                              .clipboard = clipboard,
                                                              .drags = kit::DragController::shared(),
                                                              .library = Screen::LibrarySources { library, playlists, holder, librarySongs,
                                                                                                  decksSongs, autoScroll } });
        screen->resize (width, height);
        screen->show();
        return *screen;
    }

    // Writes straight to the store under the key the screen uses, with no clamping, so a test can
    // store heights that are out of bounds.
    void storeHeight (double height) { store->setDouble (keys::mixEditorBottomPanelHeight, height); }

    // Sends one left-button event to the resize handle at a global height. The local position is
    // worked out anew for each event, because the handle moves with the panel during a drag while
    // the global position stays comparable.
    void handleMouse (QEvent::Type type, double globalY, Qt::MouseButtons held)
    {
        auto& handle = screen->resizeHandle();
        const QPointF global (100, globalY);
        QMouseEvent event (type, handle.mapFromGlobal (global), global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent (&handle, &event);
    }

    // The texts the inspector shows, one line each; empty when it shows something else.
    QStringList inspectorLines() const
    {
        QStringList lines;
        // There is no view while the library tab shows, which gives an empty list. Searching
        // direct children only keeps labels nested deeper in another inspector out of the result.
        if (auto* view = screen->inspectorView())
            for (const auto* label : view->findChildren<QLabel*> (Qt::FindDirectChildrenOnly))
                lines << label->text();
        return lines;
    }

    // Delivers the press directly to the editor page, whichever widget has the focus, and returns
    // whether it was accepted.
    bool key (int code, Qt::KeyboardModifiers modifiers, const QString& text)
    {
        QKeyEvent press (QEvent::KeyPress, code, modifiers, text);
        QApplication::sendEvent (&screen->editorPage(), &press);
        return press.isAccepted();
    }

    // Optional so that SetUp can construct it after the engine has been reset, not when the
    // fixture itself is constructed.
    std::optional<FakeClipMix> fakeMix;
    fs::path file;
    std::shared_ptr<toolkit::PreferenceStore> store;
    std::unique_ptr<bridge::UiPreferences> preferences;
    std::unique_ptr<library::MixTabSession> tabSession;
    // With manual polling an export's state moves on only when the test calls poll, so no timer
    // can change it between two checks.
    bridge::MixExportController exports { {}, bridge::MixExportController::Polling::manual };
    uitest::FakeMenuHost menus;
    uitest::FakePointerService pointer;
    editing::MixClipboard clipboard;
    bridge::MusicLibraryService library;
    bridge::PlaylistLibraryService playlists;
    bridge::ShownSongsHolder holder;
    // Both selections take references to the two services, which therefore have to be declared
    // above them.
    bridge::SongListSelection librarySongs { library, playlists };
    bridge::SongListSelection decksSongs { library, playlists };
    kit::DragAutoScrollRegistry autoScroll;
    // Holds references to most members above, so it has to be destroyed before them.
    std::unique_ptr<Screen> screen;
};
} // namespace

TEST_F (MixEditorScreenTest, TheHeaderTheOverviewAndTheLanesStackAboveTheBottomPanel)
{
    storeHeight (300);
    auto& s = make (900);
    EXPECT_EQ (s.toolbar().geometry(), QRect (48, 0, 1400 - 48, 48)) << "after the 48 px leading box";
    // QRect's centre is rounded down to whole pixels: a box covering 0 to 47 has its centre at 23,
    // not 24.
    EXPECT_EQ (s.lanesMenu().geometry().center(), QPoint (23, 23)) << "centred in the leading box";
    EXPECT_EQ (s.overview().geometry(), QRect (0, 48, 1400, 24));
    // The lanes take what is left: 900 less 72 for header and overview less 300 for the panel is
    // 528.
    EXPECT_EQ (s.lanes().geometry(), QRect (0, 72, 1400, 900 - 72 - 300));
    EXPECT_EQ (s.bottomPanel().geometry(), QRect (0, 600, 1400, 300));
    EXPECT_EQ (s.resizeHandle().geometry(), QRect (0, 596, 1400, 8)) << "over the panel's top edge";
    EXPECT_EQ (s.resizeHandle().cursor().shape(), Qt::SizeVerCursor);
    EXPECT_EQ (s.iconRail().geometry().width(), 48);
    // Geometry is relative to the parent: the column starts one pixel below the panel's top, which
    // leaves 299 of its 300 pixels.
    EXPECT_EQ (s.decksColumn().geometry(), QRect (1400 - 520, 1, 520, 299));
}

TEST_F (MixEditorScreenTest, ThePanelHeightStaysWithinItsBoundsForTheScreenHeight)
{
    // At 1000 the upper bound is 500 although 1000 - 484 would give 516, so that difference is not
    // the only limit.
    EXPECT_EQ (Screen::panelHeightBounds (1000), std::pair (248.0, 500.0));
    EXPECT_EQ (Screen::panelHeightBounds (600), std::pair (248.0, 248.0)) << "H - 484 = 116 is raised to 248";

    struct Case
    {
        int height;
        double stored;
        int drawn;
    };
    // In order: 600 is cut to the upper bound 500, 100 is raised to the lower bound 248, 320 lies
    // between them and stays, and in a 600 px screen both bounds are 248, so 400 becomes 248.
    for (const auto& c : { Case { 1000, 600, 500 }, Case { 1000, 100, 248 }, Case { 1000, 320, 320 }, Case { 600, 400, 248 } })
    {
        storeHeight (c.stored);
        EXPECT_EQ (make (c.height).bottomPanelHeight(), c.drawn) << c.stored << " in " << c.height;
    }
}

TEST_F (MixEditorScreenTest, TheFirstEditorGetsAThirdOfItsHeightButNotBeforeItHasOne)
{
    // No height is stored yet, so this screen has to choose one. A third of height 0 would be
    // useless and, once stored, would count as the user's own value, so the choice waits for the
    // first real height: 900 / 3 = 300.
    auto& s = make (0);
    EXPECT_FALSE (store->getDouble (keys::mixEditorBottomPanelHeight).has_value()) << "a layout at height 0 stores nothing";
    s.resize (1200, 900);
    EXPECT_EQ (s.bottomPanelHeight(), 300);
    EXPECT_EQ (store->getDouble (keys::mixEditorBottomPanelHeight), 300.0);

    // Asked for again, the default replaces what the user dragged.
    storeHeight (260);
    s.applyDefaultHeight();
    EXPECT_EQ (store->getDouble (keys::mixEditorBottomPanelHeight), 300.0);
}

TEST_F (MixEditorScreenTest, DraggingTheHandleResizesCollapsesAndReopensAClickToggles)
{
    storeHeight (300);
    auto& s = make (1000);
    // The panel's top edge in global coordinates: 1000 less the stored 300.
    const double top = s.mapToGlobal (QPoint (0, 700)).y();

    handleMouse (QEvent::MouseButtonPress, top, Qt::LeftButton);
    handleMouse (QEvent::MouseMove, top - 50, Qt::LeftButton);
    EXPECT_EQ (s.bottomPanelHeight(), 350) << "dragging up makes it taller";
    // Moves count from the press, not from the last move: 300 - 113 = 187. One pixel less, 188,
    // still opens the panel at its minimum of 248, so the switch between collapsed and open lies
    // between these two values.
    handleMouse (QEvent::MouseMove, top + 113, Qt::LeftButton);   // 187
    EXPECT_TRUE (preferences->mixEditorBottomPanelCollapsed().read());
    EXPECT_EQ (s.bottomPanelHeight(), 49);
    EXPECT_FALSE (s.iconRail().isVisible()) << "an empty column in its place";
    handleMouse (QEvent::MouseMove, top + 112, Qt::LeftButton);   // 188
    EXPECT_FALSE (preferences->mixEditorBottomPanelCollapsed().read());
    EXPECT_EQ (s.bottomPanelHeight(), 248);
    // Ending a drag must not count as a click. If it toggled the panel, the click below would open
    // it instead of collapsing it.
    handleMouse (QEvent::MouseButtonRelease, top + 112, Qt::NoButton);

    // Row 4 is the middle of the 8 px handle and so the panel's top edge. It is measured again
    // after each change, because the handle follows the panel.
    const double edge = s.resizeHandle().mapToGlobal (QPoint (0, 4)).y();
    handleMouse (QEvent::MouseButtonPress, edge, Qt::LeftButton);
    handleMouse (QEvent::MouseButtonRelease, edge, Qt::NoButton);
    EXPECT_TRUE (preferences->mixEditorBottomPanelCollapsed().read()) << "a click collapses";
    EXPECT_EQ (s.bottomPanelHeight(), 49);
    const double collapsedEdge = s.resizeHandle().mapToGlobal (QPoint (0, 4)).y();
    handleMouse (QEvent::MouseButtonPress, collapsedEdge, Qt::LeftButton);
    handleMouse (QEvent::MouseButtonRelease, collapsedEdge, Qt::NoButton);
    EXPECT_FALSE (preferences->mixEditorBottomPanelCollapsed().read()) << "and opens again";
    // Reopening returns to the 248 where the drag ended, not to the 300 stored at the start.
    EXPECT_EQ (s.bottomPanelHeight(), 248);
}

TEST_F (MixEditorScreenTest, TheDecksColumnIsWideOrAStripThatOpensIt)
{
    // Written before the screen is made, so the column is a strip from its first layout.
    preferences->decksPlaylistCollapsed().write (true);
    storeHeight (300);
    auto& s = make (900);
    EXPECT_EQ (s.decksColumn().width(), 48);
    ASSERT_NE (s.decksOpenButton(), nullptr);
    const QPointF centre (24, 24);
    QMouseEvent release (QEvent::MouseButtonRelease, centre, s.decksOpenButton()->mapToGlobal (centre), Qt::LeftButton, Qt::NoButton,
                         Qt::NoModifier);
    // The release inside the button is enough to trigger it; no press is sent first.
    QApplication::sendEvent (s.decksOpenButton(), &release);
    EXPECT_FALSE (preferences->decksPlaylistCollapsed().read());
    EXPECT_EQ (s.decksColumn().width(), 520);
    EXPECT_EQ (s.decksOpenButton(), nullptr);

    // The header's own button collapses the column it sits in: the click returns into a live
    // button (AddressSanitizer tells), and the strip is back.
    auto* header = s.decksColumn().findChild<editor::DecksPlaylistHeader*>();
    ASSERT_NE (header, nullptr);
    auto& collapse = header->collapseButton();
    QMouseEvent click (QEvent::MouseButtonRelease, centre, collapse.mapToGlobal (centre), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent (&collapse, &click);
    EXPECT_TRUE (preferences->decksPlaylistCollapsed().read());
    EXPECT_EQ (s.decksColumn().width(), 48);
}

TEST_F (MixEditorScreenTest, TheInspectorNamesWhatIsSelected)
{
    storeHeight (300);
    auto& s = make (900);
    // The inspector view exists only while its tab is chosen, so this has to come before any check
    // of its contents.
    s.bottomTab().set (static_cast<int> (Screen::BottomTab::inspector));
    auto& editor = s.editorState();
    const auto clip = [] (std::uintptr_t address) { return editing::EditItem::ofClip (FakeClipMix::clip (address)); };
    // The last two clips were never added to the fake mix. The message counts the clips in the
    // song itself, so it still says 5.
    editing::Song group { 0, { FakeClipMix::clip (0x100), FakeClipMix::clip (0x110), FakeClipMix::clip (0x120), FakeClipMix::clip (0x130),
                               FakeClipMix::clip (0x140) }, {} };

    EXPECT_EQ (inspectorLines(), QStringList { "No item selected. Select a Clip, Interval, Transition or BPM." });

    editor.setSelection ({ clip (0x100), clip (0x120) });
    EXPECT_EQ (inspectorLines(), QStringList { "2 items selected." });

    // A single selected item, yet the count is that of the group's clips, unlike the plain
    // selection above, which counts items.
    editor.setSelection ({ editing::EditItem::ofSong (group) });
    EXPECT_EQ (inspectorLines(), (QStringList { "Clip Group of 5 items selected.", "To select a clip, click it on the timeline." }));
    preferences->mixEditorBottomPanelCollapsed().write (true);
    EXPECT_EQ (inspectorLines(), QStringList { "Clip Group of 5 items selected." }) << "no second line while collapsed";
    preferences->mixEditorBottomPanelCollapsed().write (false);

    editor.setSelection ({ clip (0x120) });
    auto* panel = dynamic_cast<editor::ClipPanel*> (s.inspectorView());
    ASSERT_NE (panel, nullptr) << "one clip: its panel";
    EXPECT_EQ (panel->clip(), FakeClipMix::clip (0x120));

    editing::Song single { 1, { FakeClipMix::clip (0x120) }, {} };
    editor.setSelection ({ editing::EditItem::ofSong (single) });
    EXPECT_NE (dynamic_cast<editor::ClipPanel*> (s.inspectorView()), nullptr) << "a group of one clip shows that clip";

    // Without a primary item even a single clip gives only the count, not its panel.
    editor.setSelection ({ clip (0x100) }, editing::MixEditorState::Primary::none);
    EXPECT_EQ (inspectorLines(), QStringList { "1 item selected." });

    // A focused transition, interval or tempo target gets its own inspector.
    const auto transition = fakeMix->addTransition (0x200, 1, 4.0, 12.0);
    editor.setSelection ({ editing::EditItem::ofClipTransition (transition) });
    EXPECT_NE (dynamic_cast<transitions::TransitionEffectsEditor*> (s.inspectorView()), nullptr);
    editor.setSelection ({ editing::EditItem::ofInterval (handleAt<StructureIntervalHandle> (0x210)) });
    EXPECT_NE (dynamic_cast<transitions::IntervalInspector*> (s.inspectorView()), nullptr);
    editor.setSelection ({ editing::EditItem::ofTempoTarget (handleAt<TempoTargetHandle> (0x220)) });
    EXPECT_NE (dynamic_cast<transitions::TempoTargetInspector*> (s.inspectorView()), nullptr);

    // The library tab shows no inspector.
    s.bottomTab().set (static_cast<int> (Screen::BottomTab::library));
    EXPECT_EQ (s.inspectorView(), nullptr);
}

TEST_F (MixEditorScreenTest, TheEditorKeysRunOnTheScreen)
{
    storeHeight (300);
    auto& s = make (900);
    s.editorState().setSelection ({ editing::EditItem::ofClip (FakeClipMix::clip (0x100)) });
    key (Qt::Key_0, {}, QStringLiteral ("0"));
    // Edits open an engine transaction whose text names them, so the last such text tells which
    // command the key ran.
    EXPECT_EQ (FakeEngine::instance().lastTextArgument ("mix_beginNewTransaction"), "Deactivate mix clips");
    key (Qt::Key_D, Qt::ControlModifier, QStringLiteral ("d"));
    EXPECT_EQ (FakeEngine::instance().lastTextArgument ("mix_beginNewTransaction"), "Loop clip");
}

TEST_F (MixEditorScreenTest, AnExportOfThisMixTakesTheWholeScreenUntilDismissed)
{
    storeHeight (300);
    auto& s = make (900);
    EXPECT_EQ (s.exportView(), nullptr);

    // Another mix's export leaves the editor.
    FakeEngine::instance().setText ("mix_beginExport", "/out/Other.wav");
    exports.begin (handleAt<MixHandle> (0x7700), "Other", "/out", "wav", 16, 0);
    EXPECT_EQ (s.exportView(), nullptr);
    exports.abort();
    // A negative progress reading ends the run at the next poll. After the abort the controller
    // goes back to idle, which the assertion confirms before the next export begins.
    FakeEngine::instance().setReal ("mix_exportProgress", -1.0);
    exports.poll();
    ASSERT_EQ (exports.state(), bridge::MixExportState::idle);

    FakeEngine::instance().setText ("mix_beginExport", "/out/Mix.wav");
    exports.begin (fakeMix->mix(), "Mix", "/out", "wav", 16, 0);
    ASSERT_NE (s.exportView(), nullptr);
    EXPECT_EQ (s.exportView()->geometry(), s.rect());
    EXPECT_FALSE (s.editorPage().isVisible());

    FakeEngine::instance().setReal ("mix_exportProgress", -1.0);
    // Progress is again negative, but this run was not aborted and the engine reports a finished
    // export, so the state becomes finished and the view stays until dismissed.
    FakeEngine::instance().setInt ("mix_finishedExport", 1);
    exports.poll();
    ASSERT_EQ (exports.state(), bridge::MixExportState::finished);
    EXPECT_NE (s.exportView(), nullptr) << "the finished run shows until DONE";
    exports.dismiss();
    EXPECT_EQ (s.exportView(), nullptr);
    EXPECT_TRUE (s.editorPage().isVisible());
}

TEST_F (MixEditorScreenTest, TurningTheDeckPairOnRebuildsTheTabsDeckPairs)
{
    storeHeight (300);
    auto& s = make (900);
    ASSERT_TRUE (tabSession->deckPairs.empty());
    for (auto& entry : s.lanesMenu().entries())
        if (entry.label == QStringLiteral ("Deck pair"))
        {
            // The fake engine does not change this value when the switch calls it, so the test
            // sets it before the action runs and the rebuild finds the mode on.
            FakeEngine::instance().setInt ("mix_deckPairEnabled", 1);   // what the switch sets
            entry.action();
        }
    // Sorted by start, the clips end at 8, 12 and 16, so none is dropped for ending before the one
    // kept last. A menu without the entry would leave the list empty and fail here.
    EXPECT_EQ (tabSession->deckPairs.size(), 3u) << "the three songs of lanes 0 and 1, each ending after the one before";
}

TEST_F (MixEditorScreenTest, TheLibraryTabShowsTheWholeLibraryInTheCompactTable)
{
    auto& fake = FakeEngine::instance();
    fake.setInt ("musicLibrary_numberOfSongs", 3);
    for (std::uintptr_t i = 0; i < 3; ++i)
        fake.setRecord ("musicLibrary_songInfo", SongInfo { 0, "Title", "Artist", 180.0, reinterpret_cast<SongHandle> (0x300 + i) }, i);
    storeHeight (300);
    auto& s = make (900);
    // Lets pending Qt events run before the table is examined.
    uitest::UiTestApp::processEvents();
    // No tab was chosen in this test, so the library tab is the one a new screen starts on.
    auto* table = dynamic_cast<library::SongTable*> (s.libraryTabView());
    ASSERT_NE (table, nullptr);
    EXPECT_TRUE (table->isVisible());
    EXPECT_EQ (table->sizeUnit(), 24) << "the narrow rows";
    EXPECT_EQ (table->songs().size(), 3u);
}
