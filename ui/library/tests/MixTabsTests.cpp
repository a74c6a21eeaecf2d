#include "ui/library/MixTabs.h"

#include "toolkit/FrameClock.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editing/TimelineViewport.h"
#include "ui/testing/FakeClipMix.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/ManualFrameClock.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using library::MixTab;
using library::MixTabMode;
using library::MixTabs;
using uitest::FakeEngine;
using uitest::handleAt;

constexpr std::uintptr_t firstProject = 0x5100;

bridge::Handle<ProjectHandle> project (int n)
{
    return handleAt<ProjectHandle> (firstProject + static_cast<std::uintptr_t> (n) * 0x10);
}

class MixTabsTest : public ::testing::Test
{
protected:
    void TearDown() override { FakeEngine::instance().reset(); }

    /** `count` projects in the library, those of `loaded` with a mix loaded. */
    void scriptLibrary (int count, std::vector<int> loaded)
    {
        auto& fake = FakeEngine::instance();
        fake.setInt ("mixProjectLibrary_numProjects", count);
        for (int n = 0; n < count; ++n)
        {
            fake.setPointerFor ("mixProjectLibrary_project", static_cast<std::uint64_t> (n), reinterpret_cast<void*> (project (n).address()));
            const bool isLoaded = std::find (loaded.begin(), loaded.end(), n) != loaded.end();
            fake.setPointerFor ("mixProject_loadedMix", project (n).address(),
                                isLoaded ? reinterpret_cast<void*> (0x9000 + project (n).address()) : nullptr);
        }
    }

    MixTab tab (int n, MixTabMode mode = MixTabMode::editing)
    {
        MixTab made;
        made.project = project (n);
        made.mode = mode;
        return made;
    }

    std::vector<std::string> unloads() const
    {
        std::vector<std::string> found;
        for (const auto& call : FakeEngine::instance().calls())
            if (call.starts_with ("mixProject_unloadMix"))
                found.push_back (call);
        return found;
    }

    uitest::ManualFrameClock clock;
    MixTabs tabs { toolkit::FrameClock::shared() };
};

struct CloseCase
{
    int current, closed, expectedCurrent;
    /** The project the main area shows after, −1 for the library page. */
    int shown;
};

// Closing keeps the shown tab shown where it stays; closing the shown one shows the one
// before it (the library page after the first). On the library page, closing does nothing.
TEST_F (MixTabsTest, ClosingKeepsTheShownTabShown)
{
    for (const auto& c : { CloseCase { 3, 3, 2, 1 }, CloseCase { 2, 3, 2, 1 }, CloseCase { 3, 1, 2, 2 }, CloseCase { 1, 1, 0, -1 } })
    {
        MixTabs model (toolkit::FrameClock::shared());
        for (int n = 0; n < 3; ++n)
            model.openTab (tab (n));
        model.selectTab (c.current);
        int notices = 0;
        const auto listening = model.changed.listen ([&] { ++notices; });
        model.closeTab (c.closed);
        SCOPED_TRACE (testing::Message() << "current " << c.current << ", closed " << c.closed);
        EXPECT_EQ (model.current(), c.expectedCurrent);
        EXPECT_EQ (model.count(), 3);
        EXPECT_EQ (notices, 1);
        if (c.shown < 0)
            EXPECT_EQ (model.pageFor (model.current()).kind, MixTabs::Page::Kind::library);
        else
            EXPECT_EQ (model.tabAt (model.current())->project, project (c.shown));
    }

    tabs.openTab (tab (0));
    tabs.selectTab (0);
    tabs.closeCurrentTab();
    EXPECT_EQ (tabs.count(), 2);
    tabs.selectTab (1);
    tabs.closeCurrentTab();
    EXPECT_EQ (tabs.count(), 1);
    EXPECT_EQ (tabs.current(), 0);
}

// Selecting drops every other template tab; the selected tab stays the one shown even when the
// drops before it move it.
TEST_F (MixTabsTest, SelectingDropsOtherTemplateTabsAndKeepsTheSelectedOne)
{
    tabs.openTab (tab (1, MixTabMode::templateSelection));
    tabs.openTab (tab (2));
    tabs.selectTab (2);
    ASSERT_EQ (tabs.count(), 2);
    EXPECT_EQ (tabs.current(), 1);
    EXPECT_EQ (tabs.tabAt (1)->project, project (2));

    tabs.openTab (tab (3, MixTabMode::templateSelection));
    tabs.selectTab (2);
    EXPECT_EQ (tabs.current(), 2) << "the selected template tab stays";
    tabs.selectTab (0);
    EXPECT_EQ (tabs.count(), 2);
    EXPECT_EQ (tabs.current(), 0);
}

TEST_F (MixTabsTest, APageIsTheLibraryAnEditorKeyedByItsProjectOrTheTemplatePage)
{
    tabs.openTab (tab (1));
    tabs.openTab (tab (2, MixTabMode::smartGeneration));
    EXPECT_EQ (tabs.pageFor (0).kind, MixTabs::Page::Kind::library);
    EXPECT_EQ (tabs.titleOf (0), "Library");
    const auto editor = tabs.pageFor (1);
    EXPECT_EQ (editor.kind, MixTabs::Page::Kind::editor);
    EXPECT_EQ (editor.key, "MixEditor_" + QString::number (static_cast<qulonglong> (project (1).address())));
    EXPECT_EQ (tabs.pageFor (2).kind, MixTabs::Page::Kind::templateSelection);
    EXPECT_EQ (tabs.pageFor (7).kind, MixTabs::Page::Kind::empty);
}

// A project opens in a tab once, with its loaded mix; opened again, its tab is selected and
// edits. A project without a loaded mix gets no tab.
TEST_F (MixTabsTest, AProjectOpensInOneTabOnlyWithItsMixLoaded)
{
    uitest::FakeClipMix mix (0x9000 + project (1).address(), 2);
    scriptLibrary (3, { 1 });
    tabs.openProject (project (0));
    EXPECT_EQ (tabs.count(), 1);

    tabs.openProject (project (1));
    ASSERT_EQ (tabs.count(), 2);
    EXPECT_EQ (tabs.current(), 1);
    ASSERT_NE (tabs.tabAt (1)->session, nullptr);
    EXPECT_TRUE (tabs.tabAt (1)->session->editor->selection().empty());

    tabs.tabAt (1)->mode = MixTabMode::templateSelection;
    tabs.selectTab (0);
    EXPECT_EQ (tabs.count(), 1) << "a template tab that is not shown goes";
    tabs.openTab (tab (1, MixTabMode::smartGeneration));
    tabs.selectTab (0);
    tabs.openProject (project (1));
    EXPECT_EQ (tabs.count(), 2);
    EXPECT_EQ (tabs.current(), 1);
    EXPECT_EQ (tabs.tabAt (1)->mode, MixTabMode::editing);
}

// In deck pair mode the session lists the decks' songs by start, leaving out one that ends
// before the last kept; without it the list is empty.
TEST_F (MixTabsTest, TheSessionListsTheDeckPairsThatEndLater)
{
    uitest::FakeClipMix mix (0x9100, 3);
    mix.add ({ 0xA1, 0, 0.0, 32.0 });
    mix.add ({ 0xB1, 1, 16.0, 48.0 });
    mix.add ({ 0xC1, 0, 34.0, 40.0 });
    mix.add ({ 0xD1, 1, 40.0, 80.0 });
    mix.add ({ 0xE1, 2, 1.0, 90.0 });
    FakeEngine::instance().setInt ("mix_deckPairEnabled", 1);
    const library::MixTabSession paired (mix.mix());
    std::vector<std::uintptr_t> firstClips;
    for (const auto& song : paired.deckPairs)
        firstClips.push_back (song.clips.front().address());
    EXPECT_EQ (firstClips, (std::vector<std::uintptr_t> { 0xA1, 0xB1, 0xD1 }));
    EXPECT_EQ (paired.viewport->zoom(), 1.0);
    EXPECT_EQ (paired.viewport->maxZoom(), 800.0);

    FakeEngine::instance().setInt ("mix_deckPairEnabled", 0);
    EXPECT_TRUE (library::MixTabSession (mix.mix()).deckPairs.empty());
}

// "New Mix" opens only a project whose mix loaded.
TEST_F (MixTabsTest, NewMixOpensTheNewProjectOnceItsMixLoaded)
{
    auto& fake = FakeEngine::instance();
    EXPECT_FALSE (tabs.newMix());
    EXPECT_EQ (tabs.count(), 1);

    uitest::FakeClipMix mix (0x9000 + project (4).address(), 2);
    fake.setPointer ("mixProjectLibrary_createNewProject", reinterpret_cast<void*> (project (4).address()));
    EXPECT_FALSE (tabs.newMix()) << "a project whose mix does not load";
    EXPECT_EQ (tabs.count(), 1);

    fake.setPointerFor ("mixProject_loadMix", project (4).address(), reinterpret_cast<void*> (0x9000 + project (4).address()));
    fake.setPointerFor ("mixProject_loadedMix", project (4).address(), reinterpret_cast<void*> (0x9000 + project (4).address()));
    EXPECT_TRUE (tabs.newMix());
    EXPECT_EQ (fake.lastTextArgument ("mixProjectLibrary_createNewProject"), "New Mix");
    ASSERT_EQ (tabs.count(), 2);
    EXPECT_EQ (tabs.current(), 1);
    EXPECT_EQ (tabs.tabAt (1)->mode, MixTabMode::editing);
}

// After the frame that follows a close, the mixes nothing shows are unloaded: not one a tab
// shows, the player holds or an export runs on, nor one that is not loaded.
TEST_F (MixTabsTest, ClosingUnloadsWhatNothingShowsAfterTheNextFrame)
{
    auto& fake = FakeEngine::instance();
    scriptLibrary (5, { 0, 1, 2, 3 });
    fake.setPointer ("mixPlayer_loadedProject", reinterpret_cast<void*> (project (2).address()));
    tabs.isBusy = [] (bridge::Handle<ProjectHandle> p) { return p == project (3); };
    for (const int n : { 0, 1, 2 })
        tabs.openTab (tab (n));

    tabs.closeTab (1);
    tabs.closeTab (2);   // project 2, now at position 2
    EXPECT_TRUE (unloads().empty()) << "nothing before the frame";
    clock.frame();
    EXPECT_EQ (unloads(), (std::vector<std::string> { "mixProject_unloadMix(" + uitest::hex (project (0).address()) + ", 0)" }));
    clock.frame();
    EXPECT_EQ (unloads().size(), 1u) << "once";
}
} // namespace
