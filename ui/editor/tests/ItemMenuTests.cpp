/*
 * Opens item context menus by right-clicking clips on a canvas and checks which entries they
 * offer, when those are enabled and what choosing one sends to the engine. The ItemMenus fixture
 * places four clips in the fake mix and gives the canvas an action registry, a FakeMenuHost and a
 * source of keyboard modifiers. A test sets engine or editor state, right-clicks, and reads the
 * menu through menus.last(). The last test taps a transition instead and follows the tutorial
 * queue.
 */
#include "ClipCanvasFixture.h"

#include "toolkit/PreferenceStore.h"
#include "ui/bridge/TutorialVideoQueue.h"
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editor/ItemContextMenu.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/FakeMenuHost.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace
{
using cliptest::ClipCanvas;
using editing::EditItem;
using uitest::FakeClipMix;
using uitest::FakeEngine;

// The values are address, lane, start beat and end beat; the last two clips also share an address
// that makes them one group. lone and other span the same beats on different lanes, and the
// group's clips meet at beat 40.
const FakeClipMix::Clip lone { 0x1000, 1, 10.0, 20.0 };
const FakeClipMix::Clip other { 0x1100, 2, 10.0, 20.0 };
const FakeClipMix::Clip groupFirst { 0x1200, 0, 30.0, 40.0, 0x9000 };
const FakeClipMix::Clip groupSecond { 0x1300, 0, 40.0, 50.0, 0x9000 };
const QColor green (239, 255, 174);

std::vector<QString> labelsOf (const kit::MenuModel& menu)
{
    std::vector<QString> labels;
    for (const auto& row : menu.rows())
        if (row.kind == kit::MenuEntry::Kind::entry)
            labels.push_back (row.label);
    return labels;
}

class ItemMenus : public ClipCanvas
{
protected:
    void arrange() override
    {
        for (const auto& clip : { lone, other, groupFirst, groupSecond })
            fakeMix->add (clip);
    }

    void SetUp() override
    {
        // The base fixture comes first because the registry is built from its editor state and
        // song list. rebuild() stays last, after the canvas has its new pointers.
        ClipCanvas::SetUp();
        actions = std::make_unique<editing::EditorActionRegistry> (*editorState, clipboard, uitest::handleAt<ProjectHandle> (0x800),
                                                                   songList.get());
        canvas().actions = actions.get();
        canvas().menus = &menus;
        // Reads held at each call instead of copying it, so a test can press a key while a menu is
        // already open.
        canvas().keyboardModifiers = [this] { return held; };
        rebuild();
    }

    void TearDown() override
    {
        // The canvas has to let go of the registry before it is destroyed, and the registry goes
        // before the base fixture whose editor state it was given.
        canvas().actions = nullptr;
        actions.reset();
        ClipCanvas::TearDown();
    }

    const kit::MenuEntry& entry (const QString& label) const
    {
        const auto* found = menus.last().menu.find (label);
        // EXPECT and not ASSERT, since ASSERT needs a function returning void. The shared empty
        // entry lets the test go on after a missing label without dereferencing null.
        EXPECT_NE (found, nullptr) << label.toStdString();
        static const kit::MenuEntry none;
        return found != nullptr ? *found : none;
    }

    editing::MixClipboard clipboard;
    std::unique_ptr<editing::EditorActionRegistry> actions;
    uitest::FakeMenuHost menus;
    Qt::KeyboardModifiers held;
};

// "Split" needs the cursor strictly inside the clip, "Set downbeat origin" from its start on,
// both on the clip's lane; both are light green and the origin's icon is tinted grey.
TEST_F (ItemMenus, CursorEntriesFollowWhereTheCursorLies)
{
    // The clip runs from 10 to 20: beat 10 allows the origin but not the split, 15 allows both and
    // 20 neither, as the end lies outside for both.
    struct Case
    {
        const char* what;
        std::int64_t lane;
        double beat;
        bool split;
        bool origin;
    };
    for (const Case& c : { Case { "at the clip's start", 1, 10.0, false, true }, Case { "inside", 1, 15.0, true, true },
                           Case { "at its end", 1, 20.0, false, false }, Case { "on another lane", 2, 15.0, false, false } })
    {
        editorState->setRangeSelection (c.lane, c.beat);
        rightClick (onHeader (lone, 3.0));
        EXPECT_EQ (entry ("Split").enabled, c.split) << c.what;
        EXPECT_EQ (entry ("Set downbeat origin").enabled, c.origin) << c.what;
    }
    // The menu read here is that of the loop's last case, where both entries are disabled, so the
    // green text holds for disabled entries too.
    EXPECT_EQ (entry ("Split").textColour, green);
    EXPECT_EQ (entry ("Set downbeat origin").textColour, green);
    EXPECT_EQ (entry ("Set downbeat origin").iconTint, QColor (227, 232, 234));
    EXPECT_EQ (entry ("Set downbeat origin").hint, QStringLiteral ("Ctrl+G"));
    EXPECT_EQ (entry ("Split").hint, QStringLiteral ("E"));
    EXPECT_EQ (entry ("Loop").hint, QStringLiteral ("D"));
    EXPECT_EQ (entry ("Paste").hint, QStringLiteral ("Ctrl+V"));
}

// The texts read the clip's and the lane's state as the menu opens; a group's menu has its own.
TEST_F (ItemMenus, TextsFollowTheClipAndItsLane)
{
    auto& fake = FakeEngine::instance();
    fake.setIntFor ("mixClip_deactivated", lone.address, 1);
    // The key is the lane: 1 holds lone and 0 holds the group. Lane 0 is muted but not soloed,
    // hence "Unmute" next to "Solo lane" in the second menu.
    fake.setIntFor ("mix_laneMuteState", 1, 1);
    fake.setIntFor ("mix_laneMuteState", 0, 1);
    fake.setIntFor ("mix_laneSoloState", 1, 1);
    rightClick (onHeader (lone, 3.0));
    EXPECT_EQ (labelsOf (menus.last().menu),
               (std::vector<QString> { "Copy", "Cut", "Paste", "Copy stem", "Select all downstream", "Activate clip", "Unsolo lane",
                                       "Unmute lane", "Loop", "Split", "Set downbeat origin", "Remove", "Remove (shift)" }));

    rightClick (onHeader (groupFirst, 3.0));
    ASSERT_EQ (editorState->selection().size(), 1u);
    EXPECT_EQ (editorState->selection().front().kind(), EditItem::Kind::song);
    EXPECT_EQ (labelsOf (menus.last().menu),
               (std::vector<QString> { "Copy", "Cut", "Paste", "Select all downstream", "Solo lane", "Unmute", "Split", "Set downbeat origin",
                                       "Remove", "Remove (shift)" }));
}

// Right-clicking one of two selected clips keeps both and opens the menu of several items.
TEST_F (ItemMenus, TwoSelectedItemsOpenTheMultiItemMenu)
{
    editorState->setSelection ({ EditItem::ofClip (FakeClipMix::clip (lone.address)), EditItem::ofClip (FakeClipMix::clip (other.address)) });
    rightClick (onContent (other, 2.0));
    EXPECT_EQ (editorState->selection().size(), 2u);
    EXPECT_EQ (labelsOf (menus.last().menu), (std::vector<QString> { "Copy", "Cut", "Remove", "Remove (shift)" }));
}

// "Solo lane" keeps the lanes soloed already while Ctrl or Meta is held as it is chosen, and
// solos this lane alone otherwise.
TEST_F (ItemMenus, SoloLaneIsAdditiveWithCtrlOrMeta)
{
    struct Case
    {
        Qt::KeyboardModifiers held;
        const char* exclusive;
    };
    for (const Case& c : { Case { {}, "1" }, Case { Qt::ControlModifier, "0" }, Case { Qt::MetaModifier, "0" } })
    {
        rightClick (onHeader (lone, 3.0));
        // Set after the menu has opened, so the modifiers have to be read when the entry is
        // chosen.
        held = c.held;
        auto& fake = FakeEngine::instance();
        const int before = fake.callCount ("mix_setLaneSoloState");
        ASSERT_TRUE (menus.last().menu.choose (QStringLiteral ("Solo lane")));
        EXPECT_EQ (fake.callCount ("mix_setLaneSoloState"), before + 1) << c.exclusive;
        std::string last;
        for (const auto& call : fake.calls())
            if (call.rfind ("mix_setLaneSoloState", 0) == 0)
                last = call;
        EXPECT_EQ (last, "mix_setLaneSoloState(" + uitest::hex (cliptest::mixAddress) + ", 1, 1, " + c.exclusive + ")");
        held = {};
    }
}

// A right click on a clip the mix lost since the last build opens nothing and selects nothing.
TEST_F (ItemMenus, AClipRemovedMeanwhileOpensNoMenu)
{
    // No rebuild follows, so the canvas still has the elements of the removed clip and the clicks
    // land on them.
    fakeMix->remove (lone.address);
    rightClick (onHeader (lone, 3.0));
    rightClick (onContent (lone, 3.0));
    EXPECT_EQ (menus.openCount(), 0);
    EXPECT_TRUE (editorState->selection().empty());
}

// A tap on a transition selects it, puts the cursor at its start and offers the effect blocks'
// video until it has been seen.
TEST_F (ItemMenus, ATransitionTapOffersItsVideoUntilSeen)
{
    const auto path = std::filesystem::temp_directory_path() / ("mixwell-itemmenus-" + std::to_string (::getpid()) + ".json");
    std::filesystem::remove (path);
    const auto store = toolkit::PreferenceStore::load (path);
    bridge::TutorialVideoQueue tutorials (*store);
    canvas().tutorials = &tutorials;
    const auto transition = fakeMix->addTransition (0x2000, 2, 24.0, 28.0);

    editor::tapTransition (canvas(), transition, {});
    EXPECT_EQ (editorState->selection(), (std::vector { EditItem::ofClipTransition (transition) }));
    EXPECT_EQ (editorState->rangeSelection()->lane, 2);
    EXPECT_EQ (editorState->rangeSelection()->range.start, 24.0);
    ASSERT_EQ (tutorials.pending().size(), 1u);
    EXPECT_EQ (tutorials.pending().front().description, QStringLiteral ("How to edit effect block curves"));

    tutorials.markSeen (tutorials.pending().front());
    // The empty queue shows both that markSeen() removed the entry and that the second tap did not
    // add it again.
    editor::tapTransition (canvas(), transition, {});
    EXPECT_TRUE (tutorials.pending().empty()) << "hasSeenAutomationsVideo";
    // The queue is a local, while TearDown() still uses the canvas, so the pointer must not
    // outlast this test's body.
    canvas().tutorials = nullptr;
    std::filesystem::remove (path);
}
} // namespace
