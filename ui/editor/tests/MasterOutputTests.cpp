/*
 * Checks the master output menu against a fake engine: the rows it lists, the rows it checks and
 * the engine calls a choice makes. The fixture writes the mix's values into the shared FakeEngine,
 * builds the menu over a fake handle and opens it by clicking its anchor, while a FakeMenuHost
 * keeps the menus shown. Tests read the rows back by token, choose them by label and compare the
 * engine's call log. One test drives a real PopupMenu instead, and a death test covers an engine
 * function that can't be found. The engine is a single shared instance, so the fixture resets it
 * around each test.
 */
#include "ui/editor/MasterOutputMenu.h"
#include "ui/kit/PopupMenu.h"
#include "ui/testing/CountingResolver.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/testing/UiTestApp.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using uitest::FakeEngine;
using uitest::handleAt;

// Stands in for a mix: the number becomes the handle, and its hex text is the first argument in
// the logged calls.
constexpr std::uintptr_t mixAddress = 0x700;

class MasterOutput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeEngine::instance().reset();
        // The mix is written before the menu is built. Tests that don't call mixWith themselves
        // rely on this start: Moderate checked and the limiter off.
        mixWith (true, -14, false);
        menu = std::make_unique<editor::MasterOutputMenu> (handleAt<MixHandle> (mixAddress), host);
    }

    void TearDown() override
    {
        // The menu goes first, while the engine still holds this test's values and the host it was
        // built with is alive.
        menu.reset();
        FakeEngine::instance().reset();
    }

    static void mixWith (bool autoGain, double lufs, bool limiter)
    {
        auto& fake = FakeEngine::instance();
        fake.setInt ("mix_autoGainEnabled", autoGain ? 1 : 0);
        fake.setReal ("mix_targetLufs", lufs);
        fake.setInt ("mix_limiterEnabled", limiter ? 1 : 0);
    }

    /** Opens the menu with a click on the anchor; its token. */
    int open()
    {
        uitest::clickCentre (*menu);
        // A token is the menu's position among those the host has shown, so the first open gives
        // 0. The click toggles: with a menu already open it closes that one, so close it before
        // calling this again.
        return static_cast<int> (host.shown().size()) - 1;
    }

    /** The labels of the checked rows of the open menu. */
    std::vector<std::string> checked (int token) const
    {
        std::vector<std::string> labels;
        for (const auto& row : host.shown().at (static_cast<std::size_t> (token)).menu.rows())
            if (row.checkable && row.checked)
                labels.push_back (row.label.toStdString());
        return labels;
    }

    uitest::FakeMenuHost host;
    std::unique_ptr<editor::MasterOutputMenu> menu;
};

TEST_F (MasterOutput, TheMenuListsTargetsDisableAndTheLimiter)
{
    const int token = open();
    std::vector<std::string> rows;
    // Focus sinks are left out of the comparison and dividers become a dash, so the expected list
    // also fixes where the divider stands.
    for (const auto& row : host.shown().at (static_cast<std::size_t> (token)).menu.rows())
        if (row.kind != kit::MenuEntry::Kind::focusSink)
            rows.push_back (row.kind == kit::MenuEntry::Kind::divider ? "—" : row.label.toStdString());
    const std::vector<std::string> expected { "Auto-gain loudness target", "Very Loud (-8 LUFS)", "Loud (-10 LUFS)", "Moderate (-14 LUFS)",
                                              "Soft (-18 LUFS)", "Disable auto-gain", "—", "Master Limiter", "Enable" };
    EXPECT_EQ (rows, expected);
    EXPECT_EQ (checked (token), std::vector<std::string> { "Moderate (-14 LUFS)" });

    uitest::clickCentre (*menu);
    EXPECT_FALSE (host.isOpen (token)) << "a second click closes it";
}

TEST_F (MasterOutput, ChecksFollowTheMix)
{
    struct Case
    {
        bool autoGain;
        double lufs;
        bool limiter;
        std::vector<std::string> checked;
    };
    // A target is checked only on a match with auto-gain on: -12 is none of the four targets, so
    // nothing is checked, and -8 with auto-gain off checks the disable row instead of Very Loud.
    // The limiter's row follows its own flag in both states.
    for (const Case& c : { Case { true, -12, false, {} }, Case { false, -8, true, { "Disable auto-gain", "Enable" } },
                           Case { true, -8, true, { "Very Loud (-8 LUFS)", "Enable" } } })
    {
        mixWith (c.autoGain, c.lufs, c.limiter);
        const int token = open();
        EXPECT_EQ (checked (token), c.checked) << c.autoGain << " " << c.lufs;
        // Without this the next round's click would close the menu rather than open one.
        host.close (token);
    }
}

// Each change is an unnamed step of its own; a target enables auto-gain and sets the target in
// one click and closes the menu, leaving the anchor light.
TEST_F (MasterOutput, ATargetWhileDisabledEnablesThenSetsAndCloses)
{
    mixWith (false, -14, false);
    // The menu was built with auto-gain on, so it has to read the mix again before the tint can be
    // compared.
    menu->refresh();
    EXPECT_EQ (menu->anchorTint(), editor::MasterOutputMenu::disabledTint);
    const int token = open();
    // Empties the call log so that the list below starts at the choice. The reset drops the mix's
    // values too, hence the second mixWith.
    FakeEngine::instance().reset();
    mixWith (false, -14, false);
    ASSERT_TRUE (host.choose (token, "Soft (-18 LUFS)"));
    const std::string mix = uitest::hex (mixAddress);
    std::vector<std::string> changes;
    // Keeps the setters and the transaction starts; plain reads of the mix are dropped, so the
    // menu may read as often as it likes without failing the test.
    for (const auto& call : FakeEngine::instance().calls())
        if (call.find ("set") != std::string::npos || call.starts_with ("mix_beginNewTransaction"))
            changes.push_back (call);
    // The order matters: the transaction opens first, so both setters fall into one undo step. A
    // second mix_beginNewTransaction between them would fail here.
    const std::vector<std::string> expected { "mix_beginNewTransaction(" + mix + ", )", "mix_setAutoGainEnabled(" + mix + ", true)",
                                              "mix_setTargetLufs(" + mix + ", -18)" };
    EXPECT_EQ (changes, expected);
    EXPECT_FALSE (host.isOpen (token));
    EXPECT_EQ (menu->anchorTint(), editor::MasterOutputMenu::enabledTint);

    const QImage image = uitest::UiTestApp::render (*menu, { 24, 40 });
    bool tinted = false;
    // Looks for a single pixel within 4 of the tint and stops at the first hit, so the test
    // doesn't depend on the anchor's exact shape.
    for (int x = 0; x < 24 && ! tinted; ++x)
        for (int y = 0; y < 40 && ! tinted; ++y)
            tinted = uitest::pixelIs (image, x, y, editor::MasterOutputMenu::enabledTint, 4);
    EXPECT_TRUE (tinted) << "the anchor drawn in E3E8EA";

    const int again = open();
    ASSERT_TRUE (host.choose (again, "Disable auto-gain"));
    EXPECT_FALSE (host.isOpen (again));
    EXPECT_EQ (menu->anchorTint(), editor::MasterOutputMenu::disabledTint);
}

TEST_F (MasterOutput, TheLimiterSwitchKeepsTheMenuOpenWithItsNewValue)
{
    const int token = open();
    // Counted from here, after opening, so that only the transaction of the choice itself is
    // measured.
    const int transactions = FakeEngine::instance().callCount ("mix_beginNewTransaction");
    ASSERT_TRUE (host.choose (token, "Enable"));
    EXPECT_TRUE (host.isOpen (token));
    // Read through the same token, so the new check mark must have reached the menu that is
    // already open. The extra parentheses keep the comma inside the braces from splitting the
    // macro's arguments.
    EXPECT_EQ (checked (token), (std::vector<std::string> { "Moderate (-14 LUFS)", "Enable" }));
    EXPECT_EQ (FakeEngine::instance().callCount ("mix_beginNewTransaction"), transactions + 1);

    ASSERT_TRUE (host.choose (token, "Enable"));
    EXPECT_TRUE (host.isOpen (token));
    EXPECT_EQ (checked (token), std::vector<std::string> { "Moderate (-14 LUFS)" });
}

// The popup itself: the switch's row stays, redrawn with the new value.
TEST_F (MasterOutput, ThePopupStaysOpenForTheSwitch)
{
    kit::MenuModel model (menu->entries());
    // The refresh callback supplies the rows again after a choice; the first entries() call was
    // made with the limiter off.
    model.setRefresh ([this] { return menu->entries(); });
    kit::PopupMenu popup (model);
    popup.show();
    std::size_t row = 0;
    // Ends at rows().size() when the label is missing, which the assertion below catches before
    // the index is used.
    while (row < popup.model().rows().size() && popup.model().rows()[row].label != QStringLiteral ("Enable"))
        ++row;
    ASSERT_LT (row, popup.model().rows().size());
    const QPoint at = popup.rowRect (row).center();
    // In Qt the buttons of a release no longer include the one let go, so the press carries the
    // left button and the release none.
    for (const auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease })
    {
        QMouseEvent event (type, QPointF (at), QPointF (popup.mapToGlobal (at)), Qt::LeftButton,
                           type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent (&popup, &event);
    }
    EXPECT_TRUE (popup.isVisible());
    // The same index is used again, so the refreshed rows must keep their order as well as show
    // the new value.
    EXPECT_TRUE (popup.model().rows()[row].checked);
}

TEST (MasterOutputDeathTest, WithoutTheLimiterFlagTheMenuNamesTheMissingFunction)
{
    // The block runs in a child process. If entries() returned despite the hidden function, _Exit
    // (3) would end the child without the expected message, and the test would fail on the text
    // rather than pass on the exit code.
    EXPECT_DEATH (
        {
            uitest::CountingResolver resolver;
            resolver.hide ("mix_limiterEnabled");
            FakeEngine::instance().reset();
            uitest::FakeMenuHost host;
            editor::MasterOutputMenu menu (handleAt<MixHandle> (mixAddress), host);
            menu.entries();
            std::_Exit (3);
        },
        "Mixwell: engine function not found: mix_limiterEnabled");
}
} // namespace
