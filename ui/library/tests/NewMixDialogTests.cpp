/*
 * Checks what the new-mix page does to its tab when a template card is tapped. The page works on a
 * tab owned by the fixture: a tap asks the engine for a project, and success shows in the tab's
 * mode, project and session and in one call of the change callback. The tests compare those fields
 * with the engine's call log, both for the cards that work and for taps that must leave the tab
 * untouched.
 */
#include "ui/library/NewMixDialog.h"

#include "ui/kit/TemplateCard.h"
#include "ui/library/MixTabs.h"
#include "ui/testing/FakeClipMix.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/testing/UiTestApp.h"

#include <QLayout>

#include <gtest/gtest.h>

#include <string>

namespace
{
using library::MixTab;
using library::MixTabMode;
using library::NewMixDialog;
using uitest::FakeEngine;

constexpr std::uintptr_t projectAddress = 0x6100;
constexpr std::uintptr_t mixAddress = 0x9100;

class NewMixDialogTest : public ::testing::Test
{
protected:
    // The tab and the page are already built when this body runs. Activating the layout places the
    // cards without showing the page, which the box positions used for tapping rely on.
    NewMixDialogTest()
    {
        FakeEngine::instance().reset();
        tab.mode = MixTabMode::templateSelection;
        page.resize (900, 600);
        page.layout()->activate();
    }
    ~NewMixDialogTest() override { FakeEngine::instance().reset(); }

    // With mixLoads false the project can be made but its mix has no scripted answer, which is the
    // half-way failure. Not calling this at all is the earlier one, where not even a project comes
    // back.
    void scriptProject (bool mixLoads)
    {
        auto& fake = FakeEngine::instance();
        fake.setPointer ("mixProjectLibrary_createNewProject", reinterpret_cast<void*> (projectAddress));
        if (mixLoads)
            fake.setPointerFor ("mixProject_loadMix", projectAddress, reinterpret_cast<void*> (mixAddress));
    }

    /** A click on the card's box, where its taps land. */
    static void tapBox (kit::TemplateCard& card)
    {
        const QPoint inside = card.boxRect().center();
        uitest::sendMouse (card, QEvent::MouseButtonPress, inside);
        uitest::sendMouse (card, QEvent::MouseButtonRelease, inside, Qt::NoButton);
    }

    // The page takes this tab and a callback that counts into changes, so both are declared, and
    // therefore built, before it.
    MixTab tab;
    int changes = 0;
    NewMixDialog page { tab, [this] { ++changes; } };
};

TEST_F (NewMixDialogTest, EmptyMakesANewMixLoadsItAndEditsIt)
{
    EXPECT_EQ (page.emptyCard().boxRect().size(), QSize (180, 99));
    // Stands behind mixAddress for the whole test, as the tab's session is opened on that mix.
    uitest::FakeClipMix mix (mixAddress, 2);
    scriptProject (true);
    tapBox (page.emptyCard());

    auto& fake = FakeEngine::instance();
    EXPECT_EQ (fake.lastTextArgument ("mixProjectLibrary_createNewProject"), "New Mix");
    EXPECT_EQ (fake.callCount ("mixProject_loadMix"), 1);
    EXPECT_EQ (tab.mode, MixTabMode::editing);
    EXPECT_EQ (tab.project.address(), projectAddress);
    EXPECT_NE (tab.session, nullptr);
    EXPECT_EQ (changes, 1);
}

// A tab must not become an editing one without its mix: the page stays, the failure is told.
TEST_F (NewMixDialogTest, WithoutAProjectOrItsMixThePageStays)
{
    // The first round has no project, the second has a project whose mix does not load. Both must
    // end alike, with the same message and an unchanged tab.
    for (const bool projectMade : { false, true })
    {
        FakeEngine::instance().reset();
        if (projectMade)
            scriptProject (false);
        testing::internal::CaptureStderr();
        tapBox (page.emptyCard());
        EXPECT_EQ (testing::internal::GetCapturedStderr(), "Mixwell: the new mix could not be created\n") << projectMade;
        EXPECT_EQ (tab.mode, MixTabMode::templateSelection);
        // In the second round a project was made, yet the tab must not keep it: project, session
        // and mode change together or not at all.
        EXPECT_TRUE (tab.project.isNull());
        EXPECT_EQ (tab.session, nullptr);
        EXPECT_EQ (changes, 0);
    }
}

TEST_F (NewMixDialogTest, CustomMakesASmartMixWithoutLoadingIt)
{
    scriptProject (true);
    tapBox (page.customCard());
    auto& fake = FakeEngine::instance();
    EXPECT_EQ (fake.lastTextArgument ("mixProjectLibrary_createNewProject"), "New Smart Mix");
    // The mix could have been loaded, since scriptProject (true) set it up, so a count of zero
    // shows that the page did not try.
    EXPECT_EQ (fake.callCount ("mixProject_loadMix"), 0);
    EXPECT_EQ (tab.mode, MixTabMode::smartGeneration);
    EXPECT_EQ (tab.project.address(), projectAddress);
    EXPECT_EQ (changes, 1);
}

TEST_F (NewMixDialogTest, TheStructuresNotOfferedAreHalfSeenAndDoNothing)
{
    scriptProject (true);
    // Rendered once, before the taps, so the pixels compared below show the cards at rest.
    const QImage image = uitest::UiTestApp::render (page, page.size());
    const std::array<std::string, 3> titles { "Cycling", "Tabata", "Dance Cardio" };
    for (int i = 0; i < 3; ++i)
    {
        auto& card = page.comingCard (i);
        EXPECT_FALSE (card.isSelected()) << titles[static_cast<std::size_t> (i)] << ": drawn at half opacity";
        // Its box is drawn fainter than the offered "Custom" box beside it.
        const QPoint box = card.mapTo (&page, card.boxRect().center());
        // Both box centres are mapped into page coordinates, because the image is of the whole
        // page.
        const QPoint offered = page.customCard().mapTo (&page, page.customCard().boxRect().center());
        EXPECT_NE (image.pixelColor (box), image.pixelColor (offered));
        tapBox (card);
    }
    // Counted after all three taps; the project was scripted, so a tap that got through would have
    // shown here.
    EXPECT_EQ (FakeEngine::instance().callCount ("mixProjectLibrary_createNewProject"), 0);
    EXPECT_EQ (tab.mode, MixTabMode::templateSelection);
    EXPECT_EQ (changes, 0);
}
} // namespace
