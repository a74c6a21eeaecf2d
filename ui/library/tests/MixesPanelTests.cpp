/*
 * Runs the mixes panel, its tiles and its preview strip against a scripted engine, with no real
 * mix or player behind them. A test first sets the engine's answers, then builds the widget, sends
 * it Qt events, and finally reads either the widget's state or the calls the engine logged. The
 * fixture holds what the panel needs from outside: tabs, menus, artwork and a list that receives
 * exports. The engine is one shared instance, so its script has to be in place before a widget
 * reads it and is cleared after each test.
 */
#include "ui/library/MixesPanel.h"

#include "toolkit/FrameClock.h"
#include "ui/bridge/ArtworkLoader.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/IconView.h"
#include "ui/kit/InlineTextEditor.h"
#include "ui/kit/TransportButton.h"
#include "ui/library/MixPreviewStrip.h"
#include "ui/library/MixTabs.h"
#include "ui/library/MixTile.h"
#include "ui/testing/FakeClipMix.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace
{
using library::MixesPanel;
using library::MixTile;
using uitest::FakeEngine;
using uitest::handleAt;

constexpr std::uintptr_t firstProject = 0x5100;

// Project n gets the address 0x5100 + n * 0x10, so project (1) is 0x5110. The fake engine uses
// that address as the key for per-project answers, which is why scripts and expectations both go
// through this function.
bridge::Handle<ProjectHandle> project (int n)
{
    return handleAt<ProjectHandle> (firstProject + static_cast<std::uintptr_t> (n) * 0x10);
}

// Sends a press and a release straight to the widget, so the result does not depend on where the
// real pointer is or which window is active. Both handlers have run by the time it returns.
void click (QWidget& widget, QPointF at, Qt::MouseButton button = Qt::LeftButton)
{
    for (const auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease })
    {
        // The held buttons differ between the two events: the press lists its own button as down,
        // the release lists none, as Qt reports a real click.
        QMouseEvent event (type, at, widget.mapToGlobal (at), button, type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent (&widget, &event);
    }
}

void hover (QWidget& widget, bool on)
{
    QEvent event (on ? QEvent::Enter : QEvent::Leave);
    QCoreApplication::sendEvent (&widget, &event);
}

class MixesPanelTest : public ::testing::Test
{
protected:
    // These answers are set without a project address, so all projects of a test share the name,
    // the path and the length. 125 seconds is what the tiles and the strip print as "02:05" (2 *
    // 60 + 5).
    MixesPanelTest()
    {
        auto& fake = FakeEngine::instance();
        fake.setText ("mixProject_name", "Set");
        fake.setText ("mixProject_mixFilePath", "/music/Set.mix");
        fake.setReal ("mixProject_durationSecs", 125.0);
    }
    // The engine outlives the test object, so a script left here would answer the next test's
    // calls.
    void TearDown() override { FakeEngine::instance().reset(); }

    /** `count` projects, each valid with the songs given (artists by index). */
    void scriptProjects (int count, std::vector<std::pair<std::uintptr_t, const char*>> songs = {})
    {
        // The projects are keyed in two ways: the library hands them out by index, while their own
        // properties are looked up by address. The songs are keyed by song index alone, so all
        // scripted projects hold the same list.
        auto& fake = FakeEngine::instance();
        fake.setInt ("mixProjectLibrary_numProjects", count);
        for (int n = 0; n < count; ++n)
        {
            fake.setPointerFor ("mixProjectLibrary_project", static_cast<std::uint64_t> (n), reinterpret_cast<void*> (project (n).address()));
            fake.setIntFor ("mixProject_isValid", project (n).address(), 1);
            fake.setIntFor ("mixProject_numSongs", project (n).address(), static_cast<std::int64_t> (songs.size()));
        }
        for (std::size_t i = 0; i < songs.size(); ++i)
        {
            // The braces zero the fields that are not set below, so the record holds no stray
            // values.
            SongInfo info {};
            info.title = "T";
            info.artist = songs[i].second;
            info.song = reinterpret_cast<SongHandle> (songs[i].first);
            fake.setRecord ("mixProject_song", info, static_cast<std::uint64_t> (i));
        }
    }

    // Members are built in this order and destroyed in reverse, so the manual clock exists before
    // the tabs that take the shared frame clock, and outlives them.
    uitest::ManualFrameClock clock;
    uitest::FakeMenuHost menus;
    bridge::ArtworkLoader artwork;
    library::MixTabs tabs { toolkit::FrameClock::shared() };
    // Filled by the export callback a test passes to the panel; the handle shows which card the
    // export came from.
    std::vector<bridge::Handle<ProjectHandle>> exported;
};

// One row of the tile test: the engine's answers (valid, missing, seconds) followed by what the
// tile must show for them. An empty warning means the icon stays hidden, and the tint is then not
// compared.
struct TileCase
{
    const char* what;
    bool valid, missing;
    double seconds;
    QString warning;
    QColor tint;
    QString artists;
    bool offersEdit, canPlay;
    QString duration;
};

// What a tile shows of its project: the warning and its reason, the artists or the error, the
// duration, and while hovered EDIT for a sound project and play for one with a duration.
TEST_F (MixesPanelTest, ATileShowsItsProjectsStateAndItsButtonsWhileHovered)
{
    const QColor amber (0xFD, 0xE1, 0x8A), red (0xE7, 0x35, 0x50);
    // Each row changes one answer against "sound". Missing songs add a warning but take nothing
    // away. An unreadable file replaces the artists with the error and withdraws EDIT, yet play
    // stays enabled because the duration is still 125. A zero duration disables play but leaves
    // the button visible.
    for (const auto& c : { TileCase { "sound", true, false, 125.0, {}, {}, "A, B", true, true, "02:05" },
                           TileCase { "missing songs", true, true, 125.0, "Mix contains missing songs.", amber, "A, B", true, true, "02:05" },
                           TileCase { "unreadable", false, false, 125.0, "Mix file failed to load. /music/Set.mix", red, "Error loading mix", false, true,
                                      "02:05" },
                           TileCase { "empty", true, false, 0.0, {}, {}, "A, B", true, false, "00:00" } })
    {
        SCOPED_TRACE (c.what);
        // Four songs with one repeated and one without an artist: the artists read "A, B", with
        // neither a second A nor an empty name, while the artworks number three, for 0x9A1, 0x9B1
        // and 0x9C1.
        scriptProjects (1, { { 0x9A1, "A" }, { 0x9A1, "A" }, { 0x9B1, "B" }, { 0x9C1, "" } });
        auto& fake = FakeEngine::instance();
        // Has to follow scriptProjects, which marks the project valid and would overwrite this
        // answer.
        fake.setIntFor ("mixProject_isValid", project (0).address(), c.valid ? 1 : 0);
        fake.setIntFor ("mixProject_hasMissingSongs", project (0).address(), c.missing ? 1 : 0);
        fake.setReal ("mixProject_durationSecs", c.seconds);

        MixTile tile (project (0), false, {}, artwork);
        tile.resize (360, 100);
        // Qt reports a child as visible only once its ancestors are shown, so without this the
        // isVisible checks below would be false whatever the tile decided.
        tile.show();
        EXPECT_EQ (tile.warningText(), c.warning);
        EXPECT_EQ (tile.warningIcon()->isVisible(), ! c.warning.isEmpty());
        if (! c.warning.isEmpty())
        {
            EXPECT_EQ (tile.warningIcon()->tint(), c.tint);
        }
        EXPECT_EQ (tile.artistsText(), c.artists);
        EXPECT_EQ (tile.durationText(), c.duration);
        EXPECT_EQ (tile.artworkCount(), 3) << "a song used twice shows once";
        // Checked before the hover, so the later checks prove that the hover brings the buttons
        // out.
        EXPECT_FALSE (tile.editButton().isVisible());
        EXPECT_FALSE (tile.playButton().isVisible());

        hover (tile, true);
        EXPECT_EQ (tile.editButton().isVisible(), c.offersEdit);
        EXPECT_TRUE (tile.playButton().isVisible());
        EXPECT_EQ (tile.playButton().isEnabled(), c.canPlay);
    }
}

// The wave marks the playing project until the tile is hovered; the gradient over the artworks
// deepens on hover.
TEST_F (MixesPanelTest, AProjectThatPlaysShowsItsWaveUntilHovered)
{
    scriptProjects (1);
    MixTile tile (project (0), true, {}, artwork);
    tile.resize (360, 100);
    tile.show();
    EXPECT_TRUE (tile.showsWave());
    EXPECT_EQ (tile.stripShade().geometry(), tile.stripRect());
    // Paints the shade by itself onto a transparent image. The empty render flags leave out the
    // window background and the children, so the alpha read back is the shade's own. The sample
    // lies two pixels from the right edge at mid-height.
    const auto shadeAlpha = [&tile] {
        QImage image (tile.stripShade().size(), QImage::Format_ARGB32_Premultiplied);
        image.fill (Qt::transparent);
        tile.stripShade().render (&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return qAlpha (image.pixel (image.width() - 2, image.height() / 2));
    };
    // Taken before the hover, as the baseline the deeper shade is compared with.
    const int resting = shadeAlpha();
    hover (tile, true);
    EXPECT_FALSE (tile.showsWave());
    // The hover replaces the wave with the play button, which then has to carry the playing state
    // itself.
    EXPECT_TRUE (tile.playButton().isPlaying());
    EXPECT_GT (shadeAlpha(), resting);
}

// The options menu of a card, from its button or a right click; each entry does its part.
TEST_F (MixesPanelTest, TheOptionsMenuRenamesDuplicatesExportsAndOffersDeleting)
{
    scriptProjects (2);
    QWidget window;
    window.resize (600, 400);
    kit::DialogHost dialogs (window);
    // The panel is a child of the window but lives on the stack. Declared after the window, it is
    // destroyed first and leaves the window's child list, so the window does not delete it again.
    MixesPanel panel ({ tabs, menus, dialogs, artwork, [this] (bridge::Handle<ProjectHandle> p) { exported.push_back (p); } }, &window);
    panel.resize (400, 300);
    window.show();
    ASSERT_EQ (panel.cards().size(), 2u);
    EXPECT_FALSE (panel.showsOptions (1));
    EXPECT_EQ (panel.cards()[1].options->toolTip(), "Show mix options");

    // The context menu event is sent directly because Qt makes it from platform input; a mouse
    // press passed to sendEvent would not produce one. It goes to the second tile, so the entries
    // must act on project (1).
    QContextMenuEvent right (QContextMenuEvent::Mouse, QPoint (100, 20), panel.cards()[1].tile->mapToGlobal (QPoint (100, 20)));
    QCoreApplication::sendEvent (panel.cards()[1].tile, &right);
    ASSERT_EQ (menus.openCount(), 1);
    EXPECT_TRUE (panel.showsOptions (1)) << "the button stays while the menu is open";
    std::vector<QString> labels;
    for (const auto& row : menus.last().menu.rows())
        if (row.kind == kit::MenuEntry::Kind::entry)
            labels.push_back (row.label);
    EXPECT_EQ (labels, (std::vector<QString> { "Rename...", "Duplicate", "Export...", "Delete" }));
    EXPECT_EQ (menus.last().menu.find ("Delete")->textColour, QColor (0xE7, 0x35, 0x50));
    EXPECT_EQ (menus.last().menu.find ("Export...")->leadingIcon, "assets/icons/share.svg");

    // A menu's token is its position in the list of menus shown so far, so the one opened last is
    // size - 1. The same sum is repeated after each openOptions call.
    const int token = static_cast<int> (menus.shown().size()) - 1;
    EXPECT_TRUE (menus.choose (token, "Export..."));
    EXPECT_EQ (exported, std::vector<bridge::Handle<ProjectHandle>> { project (1) });
    EXPECT_FALSE (panel.showsOptions (1)) << "closed, with the pointer elsewhere";

    panel.openOptions (0, { 10, 10 });
    EXPECT_TRUE (menus.choose (static_cast<int> (menus.shown().size()) - 1, "Duplicate"));
    // Pending events are run before the count is read, so the duplicate may be made either at once
    // or from the event queue.
    uitest::UiTestApp::processEvents();
    EXPECT_EQ (FakeEngine::instance().callCount ("mixProjectLibrary_duplicateProject"), 1);

    panel.openOptions (0, { 10, 10 });
    EXPECT_TRUE (menus.choose (static_cast<int> (menus.shown().size()) - 1, "Rename..."));
    // The tile is looked up again here, after the duplicate's events have run, instead of being
    // kept from before them.
    auto* tile = panel.cards()[0].tile;
    ASSERT_NE (tile->renameField(), nullptr);
    tile->renameField()->setText ("Saturday");
    // Return is what commits the new name; setText alone only fills the field.
    QKeyEvent enter (QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent (tile->renameField(), &enter);
    EXPECT_EQ (FakeEngine::instance().lastTextArgument ("mixProject_renameTo"), "Saturday");
    EXPECT_FALSE (tile->isRenaming());
}

// Deleting asks first; confirmed, the project's tab closes, the player lets go of it and its
// mix unloads before the library deletes it. Cancelled, nothing happens.
TEST_F (MixesPanelTest, DeletingAsksThenClosesLetsGoUnloadsAndDeletes)
{
    scriptProjects (1);
    auto& fake = FakeEngine::instance();
    uitest::FakeClipMix mix (0x9000, 2);
    fake.setPointerFor ("mixProject_loadMix", project (0).address(), reinterpret_cast<void*> (std::uintptr_t (0x9000)));
    fake.setPointerFor ("mixProject_loadedMix", project (0).address(), reinterpret_cast<void*> (std::uintptr_t (0x9000)));
    // Makes the player hold this very project, so that deleting it has to include the step where
    // the player lets go.
    fake.setPointer ("mixPlayer_loadedProject", reinterpret_cast<void*> (project (0).address()));
    QWidget window;
    window.resize (600, 400);
    kit::DialogHost dialogs (window);
    MixesPanel panel ({ tabs, menus, dialogs, artwork, {} }, &window);
    window.show();
    panel.openProject (project (0));
    // One tab is there from the start and openProject adds the second; the delete round below must
    // bring the count back to one.
    ASSERT_EQ (tabs.count(), 2);

    // The order matters: Cancel leaves the project and its tab in place, so the Delete round can
    // start from the same panel.
    for (const char* answer : { "Cancel", "Delete" })
    {
        SCOPED_TRACE (answer);
        // Clears the script along with the calls logged so far, which is why the answers are set
        // again below and the steps gathered later belong to this round alone.
        fake.reset();
        scriptProjects (1);
        fake.setPointerFor ("mixProject_loadedMix", project (0).address(), reinterpret_cast<void*> (std::uintptr_t (0x9000)));
        fake.setPointer ("mixPlayer_loadedProject", reinterpret_cast<void*> (project (0).address()));
        fake.setText ("mixProject_name", "Set");
        panel.openOptions (0, { 10, 10 });
        ASSERT_TRUE (menus.choose (static_cast<int> (menus.shown().size()) - 1, "Delete"));
        auto* dialog = dialogs.topDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->options().title, "Delete mix from library");
        EXPECT_EQ (dialog->findChild<QLabel*>()->text(),
                   "Are you sure you want to delete 'Set' from the library?\n\nThis action cannot be undone.");
        // The dialog's buttons are found by object name, which is the answer they give.
        auto* button = dialog->findChild<kit::AppButton*> (answer);
        ASSERT_NE (button, nullptr);
        click (*button, button->rect().center());
        uitest::UiTestApp::processEvents();
        std::vector<std::string> steps;
        // Keeps the three calls that change something, in the order they were made, and drops the
        // queries in between. Comparing the whole list then checks the order and that no step is
        // repeated.
        for (const auto& call : fake.callNames())
            if (call == "mixPlayer_loadProject" || call == "mixProject_unloadMix" || call == "mixProjectLibrary_deleteProject")
                steps.push_back (call);
        if (std::string (answer) == "Cancel")
        {
            EXPECT_TRUE (steps.empty());
            EXPECT_EQ (tabs.count(), 2);
        }
        else
        {
            EXPECT_EQ (steps, (std::vector<std::string> { "mixPlayer_loadProject", "mixProject_unloadMix", "mixProjectLibrary_deleteProject" }));
            EXPECT_EQ (tabs.count(), 1);
        }
    }
}

// Two clicks 200 ms apart open the project; 400 ms apart they do not.
TEST_F (MixesPanelTest, TwoClicksWithin300MillisecondsOpenTheMix)
{
    scriptProjects (1);
    auto& fake = FakeEngine::instance();
    uitest::FakeClipMix mix (0x9000, 2);
    fake.setPointerFor ("mixProject_loadMix", project (0).address(), reinterpret_cast<void*> (std::uintptr_t (0x9000)));
    fake.setPointerFor ("mixProject_loadedMix", project (0).address(), reinterpret_cast<void*> (std::uintptr_t (0x9000)));
    QWidget window;
    kit::DialogHost dialogs (window);
    MixesPanel panel ({ tabs, menus, dialogs, artwork, {} }, &window);
    panel.resize (400, 300);
    window.resize (600, 400);
    window.show();
    auto now = std::chrono::steady_clock::time_point {};
    // The clock reads now by reference, so adding to now moves time for the panel without any
    // waiting.
    panel.doubleClicks().setClock ([&now] { return now; });

    auto& tile = *panel.cards()[0].tile;
    // The three clicks fall at 0, 400 and 600 ms. The first gap is too long, but the late click
    // counts as the first of a new pair, so the third, 200 ms after it, opens the mix.
    click (tile, { 100, 20 });
    now += std::chrono::milliseconds (400);
    click (tile, { 100, 20 });
    EXPECT_EQ (tabs.count(), 1);
    now += std::chrono::milliseconds (200);
    click (tile, { 100, 20 });
    EXPECT_EQ (tabs.count(), 2);
    // The new tab is also brought to the front, not merely added.
    EXPECT_EQ (tabs.current(), 1);
}

// The strip seeks to the click's share of its bar, and plays only a mix with clips.
TEST_F (MixesPanelTest, ThePreviewStripSeeksToTheClicksShareOfItsBar)
{
    auto& fake = FakeEngine::instance();
    uitest::FakeClipMix mix (0x9000, 2);
    fake.setPointer ("mixPlayer_loadedProject", reinterpret_cast<void*> (project (0).address()));
    fake.setPointerFor ("mixProject_loadedMix", project (0).address(), reinterpret_cast<void*> (std::uintptr_t (0x9000)));
    fake.setReal ("mixPlayer_playheadPositionInSeconds", 62.5);

    library::MixPreviewStrip strip (toolkit::FrameClock::shared());
    strip.resize (400, strip.sizeHint().height());
    strip.refresh();
    // The position 62.5 is cut to whole seconds, giving 01:02, while the progress keeps the
    // fraction: 62.5 / 125 = 0.5.
    EXPECT_EQ (strip.positionText(), "01:02");
    EXPECT_EQ (strip.durationText(), "02:05");
    EXPECT_DOUBLE_EQ (strip.shownProgress(), 0.5);
    EXPECT_FALSE (strip.playButton().isEnabled()) << "no clips";
    // With no clips in the mix, a click on the bar must not reach the player either, not just the
    // disabled button.
    click (strip, { 100.0, static_cast<double> (strip.barRect().center().y()) });
    EXPECT_EQ (fake.callCount ("mixPlayer_seekTo"), 0);

    mix.add ({ 0xA1, 0, 0.0, 16.0 });
    strip.refresh();
    EXPECT_TRUE (strip.playButton().isEnabled());
    click (strip, { 100.0, static_cast<double> (strip.barRect().center().y()) });
    const auto calls = fake.calls();
    // The click at x = 100 on a strip 400 wide gives 0.25. The engine is passed this share, not
    // the 31.25 seconds it stands for.
    EXPECT_NE (std::find (calls.begin(), calls.end(), "mixPlayer_seekTo(0.25)"), calls.end());
}
} // namespace
