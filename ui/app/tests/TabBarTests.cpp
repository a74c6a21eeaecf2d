/*
 * Drives the tab bar, the mixes panel and the transition name list with synthetic Qt events over
 * the fake engine. The fixture builds a tab model on a hand-run clock and a bar over that model,
 * so a click on the bar changes the model and the test then reads both sides. Engine answers are
 * scripted in one shared fake before the widgets ask for them, and its call counts show what
 * reached the engine. Work the model leaves for a frame happens when a test calls clock.frame(),
 * while queued Qt work needs processEvents(). The last test uses no fixture and clears the fake
 * itself.
 */
#include "ui/app/TabBar.h"

#include "ui/bridge/ArtworkLoader.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/InlineEditableLabel.h"
#include "ui/kit/InlineTextEditor.h"
#include "ui/library/MixTabs.h"
#include "ui/library/MixesPanel.h"
#include "ui/library/TransitionNameList.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using app::TabBar;
using library::MixTab;
using library::MixTabMode;
using uitest::FakeEngine;

// Addresses here serve as identities for the fake's lookups: project (0) is 0x6100 and project (1)
// is 0x6110.
constexpr std::uintptr_t firstProject = 0x6100;

bridge::Handle<ProjectHandle> project (int n)
{
    return uitest::handleAt<ProjectHandle> (firstProject + static_cast<std::uintptr_t> (n) * 0x10);
}

// Sends the press and the release straight to the widget, so neither the real pointer nor hit
// testing takes part. The release carries NoButton as its held buttons because Qt reports the
// state after the event.
void click (QWidget& widget, QPointF at = { 4.0, 4.0 })
{
    for (const auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease })
    {
        QMouseEvent event (type, at, widget.mapToGlobal (at), Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                           Qt::NoModifier);
        QCoreApplication::sendEvent (&widget, &event);
    }
}

// Delivers Enter or Leave by hand; the real pointer stays where it is, so a test must send the
// Leave itself to end the hover.
void hover (QWidget& widget, bool on)
{
    if (on)
    {
        QEnterEvent event (QPointF (2, 2), QPointF (2, 2), widget.mapToGlobal (QPointF (2, 2)));
        QCoreApplication::sendEvent (&widget, &event);
    }
    else
    {
        QEvent event (QEvent::Leave);
        QCoreApplication::sendEvent (&widget, &event);
    }
}

class TabBarTest : public ::testing::Test
{
protected:
    // The members are built before this body runs, so the bar already exists over an empty model
    // when the answers are set. Set them before a test opens a tab.
    TabBarTest()
    {
        auto& fake = FakeEngine::instance();
        fake.setText ("mixProject_name", "Set");
        fake.setInt ("mixProjectLibrary_numProjects", 2);
        for (int n = 0; n < 2; ++n)
        {
            // Projects are looked up by index but their mixes by project address: index 1 gives
            // 0x6110, whose loaded mix is 0x9000 + 0x6110 = 0xF110.
            fake.setPointerFor ("mixProjectLibrary_project", static_cast<std::uint64_t> (n), reinterpret_cast<void*> (project (n).address()));
            fake.setPointerFor ("mixProject_loadedMix", project (n).address(), reinterpret_cast<void*> (0x9000 + project (n).address()));
        }
        bar.resize (800, 40);
        // isVisible() is true only when the ancestors are shown too, so the close button checks
        // need the bar on screen.
        bar.show();
    }
    // The fake is shared by the whole process; without the reset, scripted answers and call counts
    // would carry over into the next test. This body runs while the bar and the tabs still exist.
    ~TabBarTest() override { FakeEngine::instance().reset(); }

    // The library tab holds index 0, so after open (0) and open (1) project n sits at tab n + 1.
    void open (int n)
    {
        MixTab tab;
        tab.project = project (n);
        tabs.openTab (std::move (tab));
    }

    // Declaration order matters: the model takes the clock and the bar takes the model, and
    // destruction runs in reverse, so the bar goes first.
    uitest::ManualFrameClock clock;
    library::MixTabs tabs { clock.clock() };
    int newPages = 0;
    int focused = 0;
    TabBar bar { tabs, { [this] { ++newPages; }, [this] { ++focused; } } };
};

// The library tab is its icon alone with 4 px either side; "+" is 40 wide and runs the new-page
// action; a click selects a tab, and on a mix tab hands the focus to the page.
TEST_F (TabBarTest, TheLibraryTabAndPlusKeepTheirSizesAndClicksSelect)
{
    ASSERT_EQ (bar.tabCount(), 1) << "no mix open: the library tab and + only";
    uitest::UiTestApp::processEvents();
    EXPECT_EQ (bar.tab (0)->width(), TabBar::libraryIconSize + 2 * TabBar::libraryPadding);
    EXPECT_EQ (bar.plusButton().width(), TabBar::plusWidth);
    EXPECT_EQ (bar.closeButton (0), nullptr);
    click (bar.plusButton());
    EXPECT_EQ (newPages, 1);

    open (0);
    open (1);
    ASSERT_EQ (bar.tabCount(), 3);
    click (*bar.tab (1));
    EXPECT_EQ (tabs.current(), 1);
    EXPECT_EQ (focused, 1);
    click (*bar.tab (0));
    EXPECT_EQ (tabs.current(), 0);
    EXPECT_EQ (focused, 1) << "the library tab keeps the focus where it is";
}

// The current mix tab's name edits in place: a non-empty text renames the project, an empty one
// (or only spaces) keeps the name; either way the bar rebuilds and shows the name again.
TEST_F (TabBarTest, TheCurrentTabRenamesInPlaceAndAnEmptyNameKeepsIt)
{
    open (0);
    auto& fake = FakeEngine::instance();
    for (const auto& [typed, renames] : { std::pair { QString ("Saturday"), true }, std::pair { QString ("   "), false },
                                          std::pair { QString(), false } })
    {
        SCOPED_TRACE (typed.toStdString());
        // Calls add up over the three rounds, so each round compares against its own starting
        // count.
        const int before = fake.callCount ("mixProject_renameTo");
        // Ask the bar for the editor again in each round, since the rebuild after an edit can
        // leave an earlier pointer dangling.
        ASSERT_NE (bar.nameEditor(), nullptr);
        bar.nameEditor()->startEditing();
        auto* field = bar.nameEditor()->field();
        ASSERT_NE (field, nullptr);
        field->setText (typed);
        QKeyEvent enter (QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent (field, &enter);
        uitest::UiTestApp::processEvents();
        EXPECT_EQ (fake.callCount ("mixProject_renameTo") - before, renames ? 1 : 0);
        // After a round that renames nothing, the last argument would still be the one from
        // "Saturday", so it is checked only for a rename.
        if (renames)
        {
            EXPECT_EQ (fake.lastTextArgument ("mixProject_renameTo"), typed.toStdString());
        }
        ASSERT_NE (bar.nameEditor(), nullptr) << "rebuilt with the name field again";
        EXPECT_FALSE (bar.nameEditor()->isEditing());
    }
}

// A tab shows its close button while highlighted (current or hovered); the button closes the
// tab through the model, which unloads the mix once, after the next frame.
TEST_F (TabBarTest, AHighlightedTabsCloseButtonClosesThroughTheModel)
{
    open (0);
    open (1);
    // Makes project (0)'s tab current, which leaves tab 2 to be highlighted by hovering alone.
    tabs.selectTab (1);
    ASSERT_NE (bar.closeButton (1), nullptr);
    EXPECT_TRUE (bar.isHighlighted (1));
    EXPECT_TRUE (bar.closeButton (1)->isVisible());
    EXPECT_FALSE (bar.isHighlighted (2));
    EXPECT_FALSE (bar.closeButton (2)->isVisible());
    hover (*bar.tab (2), true);
    EXPECT_TRUE (bar.isHighlighted (2));
    EXPECT_TRUE (bar.closeButton (2)->isVisible());
    hover (*bar.tab (2), false);
    EXPECT_FALSE (bar.closeButton (2)->isVisible());

    auto& fake = FakeEngine::instance();
    click (*bar.closeButton (1));
    uitest::UiTestApp::processEvents();
    EXPECT_EQ (tabs.count(), 2);
    EXPECT_EQ (bar.tabCount(), 2);
    EXPECT_EQ (fake.callCount ("mixProject_unloadMix"), 0) << "the unload waits for the next frame";
    clock.frame();
    EXPECT_EQ (fake.callCount ("mixProject_unloadMix"), 1);
    // The total above shows one unload; this prefix, the call name followed by the project's
    // address, shows that it was for project (0) and not the tab still open.
    EXPECT_EQ (fake.callsStartingWith ("mixProject_unloadMix(" + uitest::hex (project (0).address())).size(), 1u) << "the closed tab's mix";
}
} // namespace

namespace
{
// The mixes list: a click selects the card alone, a Ctrl-click toggles it (a selected card
// leaves the selection), the search keeps the names that contain it whatever the case, and a
// project opened twice keeps one tab.
TEST_F (TabBarTest, MixCardsSelectToggleFilterAndOpenOnce)
{
    auto& fake = FakeEngine::instance();
    for (int n = 0; n < 2; ++n)
        fake.setIntFor ("mixProject_isValid", project (n).address(), 1);
    fake.setPointerFor ("mixProject_loadMix", project (0).address(), reinterpret_cast<void*> (0x9000 + project (0).address()));
    QWidget host;
    kit::DialogHost dialogs (host);
    uitest::FakeMenuHost menus;
    bridge::ArtworkLoader artwork;
    // The panel is a stack object with a parent, so it must be declared after host: it is then
    // destroyed first and leaves host's children before host would delete them.
    library::MixesPanel panel ({ tabs, menus, dialogs, artwork, {} }, &host);
    panel.refresh();
    ASSERT_EQ (panel.cards().size(), 2u);

    using Selection = std::vector<bridge::Handle<ProjectHandle>>;
    struct Step
    {
        std::size_t card;
        Qt::KeyboardModifiers modifiers;
        Selection after;
    };
    // The steps build on one another: {0}, then {0, 1}, {1}, {} and finally {1}. The comparison is
    // between vectors, so the order of selection counts as well.
    for (const auto& step : { Step { 0, Qt::NoModifier, { project (0) } }, Step { 1, Qt::ControlModifier, { project (0), project (1) } },
                              Step { 0, Qt::ControlModifier, { project (1) } }, Step { 1, Qt::ControlModifier, {} },
                              Step { 1, Qt::NoModifier, { project (1) } } })
    {
        // The last two steps click card 1 twice in a row; cancelling first keeps a step from
        // pairing with the one before as a double click.
        panel.doubleClicks().cancel();
        panel.cardClicked (step.card, step.modifiers);
        EXPECT_EQ (panel.selection(), step.after) << "card " << step.card << " with " << step.modifiers.toInt();
        EXPECT_EQ (panel.isSelected (step.card), std::find (step.after.begin(), step.after.end(), project (static_cast<int> (step.card)))
                                                      != step.after.end());
    }

    // Both projects share this name, so "set" matches two cards, by its last word and in another
    // case, and "warm" matches none.
    fake.setText ("mixProject_name", "Late SET");
    panel.setSearchText ("set");
    EXPECT_EQ (panel.cards().size(), 2u);
    panel.setSearchText ("warm");
    EXPECT_TRUE (panel.cards().empty());
    panel.setSearchText ({});

    panel.openProject (project (0));
    panel.openProject (project (0));
    EXPECT_EQ (tabs.count(), 2) << "one tab for a project opened twice";
    EXPECT_EQ (bar.tabCount(), 2);
}
} // namespace

namespace
{
// The transition list names each of the mix's transitions by its preset, "*" after a changed
// one, highlights the row under the pointer and hands a clicked row's transition on.
TEST (TransitionNameList, NamesTheMixsTransitionsMarksChangedOnesAndHandsOnAClick)
{
    auto& fake = FakeEngine::instance();
    const std::uintptr_t mixAddress = 0x9500, first = 0x9600, second = 0x9700;
    fake.setInt ("mix_nrOfEffectBlocks", 2);
    fake.setPointerFor ("mix_effectBlock", 0, reinterpret_cast<void*> (first));
    fake.setPointerFor ("mix_effectBlock", 1, reinterpret_cast<void*> (second));
    // The key joins the call name and the address in decimal, so 0x9600 becomes "@38400".
    fake.setText ("mixClipTransition_presetNameHint@" + std::to_string (first), "X Fade");
    fake.setText ("mixClipTransition_presetNameHint@" + std::to_string (second), "Echo Out");
    fake.setIntFor ("mixClipTransition_isDirty", first, 1);

    // The callback holds a reference to this vector, so it is declared before the list and
    // outlives it.
    std::vector<bridge::Handle<MixClipTransitionHandle>> chosen;
    library::TransitionNameList list (uitest::handleAt<MixHandle> (mixAddress),
                                      [&chosen] (bridge::Handle<MixClipTransitionHandle> transition) { chosen.push_back (transition); });
    list.show();
    EXPECT_EQ (list.size(), QSize (400, 240));
    ASSERT_EQ (list.rowCount(), 2);
    EXPECT_EQ (list.rowText (0), "X Fade*");
    EXPECT_EQ (list.rowText (1), "Echo Out");

    auto& rows = *list.widget();
    // One point, the middle of the second row, serves the hover, the pixel row and the click.
    const QPointF over = library::TransitionNameList::rowRect (1).center();
    QMouseEvent move (QEvent::MouseMove, over, rows.mapToGlobal (over), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent (&rows, &move);
    EXPECT_EQ (list.hoveredRow(), 1);
    const auto image = uitest::UiTestApp::render (list, list.size());
    uitest::expectPixel (image, 390, static_cast<int> (over.y()), QColor (0x2F, 0x36, 0x3A));
    EXPECT_FALSE (uitest::pixelIs (image, 390, 5, QColor (0x2F, 0x36, 0x3A))) << "the other row is plain";
    click (rows, over);
    EXPECT_EQ (chosen, (std::vector { bridge::Handle<MixClipTransitionHandle> (reinterpret_cast<MixClipTransitionHandle> (second)) }));
    EXPECT_EQ (fake.freshTextsOutstanding(), 0);
    fake.reset();
}
} // namespace
