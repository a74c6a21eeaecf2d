/*
 * Drives the presets panel with its common and custom tabs against a scripted engine library. The
 * fixture scripts five presets before each test and makes a config whose callbacks write into the
 * fixture; a test adjusts that config, hands it to a panel or to reconfigure, and clicks inside
 * the rectangles the panel reports. Applying, renaming and adding come back through those
 * callbacks, whereas deleting goes straight to the engine and is looked up in its call log. Panels
 * get a size and are rendered before they are clicked.
 */
#include "ui/kit/AppButton.h"
#include "ui/kit/DisabledWrapper.h"
#include "ui/kit/InlineTextEditor.h"
#include "ui/kit/TimedTransition.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"
#include "ui/transitions/TransitionPresetsPanel.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using transitions::TransitionPresetsPanel;
using uitest::FakeEngine;
using uitest::handleAt;
using Tab = TransitionPresetsPanel::Tab;

// Also the first argument expected in the logged removePreset call.
constexpr std::uintptr_t libraryAddress = 0x900;

// Describes factory and user presets alike, whatever its name suggests; `factory` decides which
// tab a preset lands in.
struct Shipped
{
    const char* name;
    bool factory;
};

// The library: presets 0x1000 + i at index i, named and with ids "<name>.mtp".
void scriptLibrary (const std::vector<Shipped>& presets)
{
    auto& fake = FakeEngine::instance();
    fake.setInt ("clipTransitionPresetLibrary_numPresets", static_cast<std::int64_t> (presets.size()));
    for (std::size_t i = 0; i < presets.size(); ++i)
    {
        // The address follows from the position, not from the preset. Scripting a list with an
        // item removed therefore shifts those behind it: without "Long Build", "Bass Swap" moves
        // from 0x1004 to 0x1003.
        const std::uintptr_t address = 0x1000 + i;
        fake.setPointerFor ("clipTransitionPresetLibrary_preset", i, reinterpret_cast<void*> (address));
        fake.setIntFor ("mixClipTransitionPreset_isFactory", address, presets[i].factory ? 1 : 0);
        fake.setText ("mixClipTransitionPreset_name@" + uitest::hex (address), presets[i].name);
        fake.setText ("mixClipTransitionPreset_id@" + uitest::hex (address), std::string (presets[i].name) + ".mtp");
    }
}

// `at` is in the widget's own coordinates. The event goes to this widget directly, without Qt
// looking up which child lies under the point.
void click (QWidget& widget, QPointF at)
{
    for (const auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease })
    {
        // The button state is the one after the event: left held on the press, none on the
        // release.
        QMouseEvent event (type, at, widget.mapToGlobal (at), Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                           Qt::NoModifier);
        QCoreApplication::sendEvent (&widget, &event);
    }
}

std::vector<QString> namesOf (const std::vector<TransitionPresetsPanel::Row>& rows)
{
    std::vector<QString> names;
    for (const auto& row : rows)
        names.push_back (row.name);
    return names;
}

// Resets the engine before scripting as well as afterwards, so answers left by another test can't
// leak in. Factory and user presets alternate in the library, so a row's index in its tab differs
// from its library index beyond the first row.
class PresetsPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeEngine::instance().reset();
        scriptLibrary ({ { "X Fade", true }, { "My Drop", false }, { "Echo Out", true }, { "Long Build", false }, { "Bass Swap", true } });
    }
    void TearDown() override { FakeEngine::instance().reset(); }

    // The filter, current preset, dirty flag, first tab and canAdd keep their defaults; tests set
    // those they need. The callbacks capture the fixture.
    TransitionPresetsPanel::Config config()
    {
        TransitionPresetsPanel::Config made;
        made.library = handleAt<ClipTransitionPresetLibraryHandle> (libraryAddress);
        made.apply = [this] (TransitionPresetsPanel::Preset preset) { applied.push_back (preset); };
        made.rename = [this] (TransitionPresetsPanel::Preset preset, const QString& name) { renamed.emplace_back (preset, name); };
        made.add = [this] { ++adds; };
        return made;
    }

    uitest::FakeMenuHost menus;
    std::vector<TransitionPresetsPanel::Preset> applied;
    std::vector<std::pair<TransitionPresetsPanel::Preset, QString>> renamed;
    int adds = 0;
};
} // namespace

TEST_F (PresetsPanel, CommonHoldsTheFactoryPresetsCustomTheOthersInLibraryOrderFiltered)
{
    auto made = config();
    // Drops the fifth preset, "Bass Swap" at 0x1000 + 4, which would otherwise be the third common
    // row.
    made.filter = [] (TransitionPresetsPanel::Preset preset) { return preset != handleAt<ClipTransitionPresetHandle> (0x1004); };
    TransitionPresetsPanel panel (menus, made);
    EXPECT_EQ (panel.tab(), Tab::common);
    EXPECT_EQ (namesOf (panel.rowsOf (Tab::common)), (std::vector<QString> { "X Fade", "Echo Out" }));
    EXPECT_EQ (namesOf (panel.rowsOf (Tab::custom)), (std::vector<QString> { "My Drop", "Long Build" }));
    EXPECT_EQ (FakeEngine::instance().freshTextsOutstanding(), 0);

    panel.resize (280, 260);
    uitest::UiTestApp::render (panel, panel.size());
    click (panel, panel.rowRect (1).center());
    // Row 1 of the common tab is "Echo Out", third in the library, hence 0x1002 and not 0x1001.
    EXPECT_EQ (applied, std::vector { handleAt<ClipTransitionPresetHandle> (0x1002) });
    click (panel, panel.tabRect (Tab::custom).center());
    EXPECT_EQ (panel.tab(), Tab::custom);
    EXPECT_EQ (panel.rowRect (0).height(), 32);
}

TEST_F (PresetsPanel, TheCurrentPresetIsMarkedUnlessTheTransitionIsDirty)
{
    auto made = config();
    made.currentPresetId = "Echo Out.mtp";
    TransitionPresetsPanel panel (menus, made);
    // Searches both tabs, so a mark left behind in the tab that isn't showing would be found too.
    const auto marked = [&panel] {
        std::vector<QString> names;
        for (const Tab tab : { Tab::common, Tab::custom })
            for (const auto& row : panel.rowsOf (tab))
                if (row.selected)
                    names.push_back (row.name);
        return names;
    };
    EXPECT_EQ (marked(), std::vector<QString> { "Echo Out" });
    // The current id stays set; the dirty flag alone must take the mark away.
    made.dirty = true;
    panel.reconfigure (made);
    EXPECT_TRUE (marked().empty());
    made.dirty = false;
    made.currentPresetId = "My Drop.mtp";
    panel.reconfigure (made);
    EXPECT_EQ (marked(), std::vector<QString> { "My Drop" });
}

TEST_F (PresetsPanel, AnEmptyTabSaysNoPresets)
{
    // Replaces the fixture's library with a single factory preset, which leaves the custom tab
    // with no rows.
    scriptLibrary ({ { "X Fade", true } });
    auto made = config();
    made.initialTab = Tab::custom;
    // Black, so that whatever the panel draws as text stands out by its brightness.
    QWidget background;
    background.setStyleSheet ("background: black;");
    // The background is the parent and deletes the panel, which is why there is no delete here.
    auto* panel = new TransitionPresetsPanel (menus, made, &background);
    panel->setGeometry (0, 0, 280, 200);
    const auto image = uitest::UiTestApp::render (background, { 280, 200 });
    EXPECT_TRUE (panel->rows().empty());
    // The text sits in the middle of the list's area; the rows' place is empty.
    const auto inkIn = [&image] (QRect area) {
        // Counts pixels with a grey value above 40. QRect's bottom() and right() are the last
        // pixels inside, so both loops include them.
        int ink = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ink += qGray (image.pixel (x, y)) > 40 ? 1 : 0;
        return ink;
    };
    // Halfway down what is left below the tabs: if they took 40 of the 200 px, this would be 40 +
    // 80 = 120. The area checked next is 100 px wide from x = 90, centred on the panel's 280 px.
    const int middle = TransitionPresetsPanel::tabsHeight + (200 - TransitionPresetsPanel::tabsHeight) / 2;
    EXPECT_GT (inkIn (QRect (90, middle - 10, 100, 20)), 20);
    EXPECT_EQ (inkIn (QRect (0, TransitionPresetsPanel::tabsHeight + 4, 80, 24)), 0);
}

// Adding is offered only when the editor can add: otherwise a third of its opacity, inert.
TEST_F (PresetsPanel, TheAddButtonAddsThenShowsCustom300MillisecondsLater)
{
    uitest::ManualFrameClock frames;
    double now = 5000.0;
    // Reads `now` by reference, so time moves only when the test adds to it, and the panel notices
    // at the next frame() call.
    kit::TimedTransition::TimeOverride time ([&now] { return now; });
    auto made = config();
    made.canAdd = false;
    TransitionPresetsPanel panel (menus, made);
    panel.resize (280, 260);
    uitest::UiTestApp::render (panel, panel.size());
    EXPECT_TRUE (panel.addWrapper().isDisabled());
    EXPECT_NEAR (kit::DisabledWrapper::disabledOpacity, 1.0 / 3.0, 0.01);
    // Sent to the button itself, so it has to stay inert even when a click reaches it.
    click (panel.addButton(), { 12, 12 });
    EXPECT_EQ (adds, 0);

    made.canAdd = true;
    panel.reconfigure (made);
    EXPECT_FALSE (panel.addWrapper().isDisabled());
    click (panel.addButton(), { 12, 12 });
    EXPECT_EQ (adds, 1);
    EXPECT_EQ (panel.tab(), Tab::common);
    // One millisecond short of the delay: the tab must not have changed. The next step brings it
    // to exactly 300, which must be enough.
    now += 299.0;
    frames.frame();
    EXPECT_EQ (panel.tab(), Tab::common);
    now += 1.0;
    frames.frame();
    EXPECT_EQ (panel.tab(), Tab::custom);
}

// Renaming or deleting a shipped preset would move a file out of the assets: shipped rows
// apply, and nothing else.
TEST_F (PresetsPanel, ShippedRowsOnlyApplyCustomRowsRenameAndDelete)
{
    TransitionPresetsPanel panel (menus, config());
    panel.resize (280, 260);
    uitest::UiTestApp::render (panel, panel.size());
    // Each way into editing is tried on "X Fade": the query, the menu and a direct startRename all
    // have to refuse.
    EXPECT_FALSE (panel.offersEditing (0));
    panel.openRowMenu (0);
    EXPECT_EQ (menus.openCount(), 0);
    panel.startRename (0);
    EXPECT_EQ (panel.renameEditor(), nullptr);
    // A click where a custom row's ellipsis would be applies the shipped preset.
    click (panel, panel.moreRect (0).center());
    EXPECT_EQ (applied.size(), 1u);
    EXPECT_EQ (menus.openCount(), 0);

    panel.showTab (Tab::custom);
    ASSERT_TRUE (panel.offersEditing (0));
    click (panel, panel.moreRect (0).center());
    ASSERT_EQ (menus.openCount(), 1);
    std::vector<QString> labels;
    for (const auto& row : menus.last().menu.rows())
        if (row.kind == kit::MenuEntry::Kind::entry)
            labels.push_back (row.label);
    EXPECT_EQ (labels, (std::vector<QString> { "Rename", "Delete" }));
    // Still the one preset applied from the common tab: a click on the ellipsis opens the menu
    // without applying the row as well.
    EXPECT_EQ (applied.size(), 1u);

    EXPECT_TRUE (menus.last().menu.choose ("Rename"));
    auto* editor = panel.renameEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->text(), "My Drop");
    editor->setText ("Big Drop");
    QKeyEvent enter (QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent (editor, &enter);
    // Lets anything queued by the Enter key run before the results are checked.
    uitest::UiTestApp::processEvents();
    ASSERT_EQ (renamed.size(), 1u);
    // The first custom row is "My Drop", second in the library, hence 0x1001.
    EXPECT_EQ (renamed[0].first, handleAt<ClipTransitionPresetHandle> (0x1001));
    EXPECT_EQ (renamed[0].second, "Big Drop");
    EXPECT_EQ (panel.renameEditor(), nullptr);

    // Delete takes it out of the engine's library and reads the library again.
    menus.close (0);
    panel.openRowMenu (1);
    // The fake engine needs the shortened list scripted by hand. This happens between opening the
    // menu and choosing, so the delete must still name 0x1003, the preset the menu was opened for,
    // although that address now answers as "Bass Swap".
    scriptLibrary ({ { "X Fade", true }, { "My Drop", false }, { "Echo Out", true }, { "Bass Swap", true } });
    EXPECT_TRUE (menus.last().menu.choose ("Delete"));
    EXPECT_EQ (FakeEngine::instance().callCount ("clipTransitionPresetLibrary_removePreset"), 1);
    const auto calls = FakeEngine::instance().calls();
    EXPECT_NE (std::find (calls.begin(), calls.end(), "clipTransitionPresetLibrary_removePreset(0x900, 0x1003)"), calls.end());
    EXPECT_EQ (namesOf (panel.rowsOf (Tab::custom)), std::vector<QString> { "My Drop" });
}
