/*
 * Opens the editor's command menu through a fake host and checks its rows, its enabled states and
 * what choosing a row does. The fixture scripts one clip in the fake engine; the selection and
 * cursor set on the editor state decide, through the action registry, which commands apply. Tests
 * read the menu the host recorded, choose rows by label and count the resulting engine calls.
 * Whether a command applies matters twice, when the menu opens and again when a row is chosen, and
 * the owner must still be alive at that second moment.
 */
#include "ui/editing/EditorActionRegistry.h"
#include "ui/editing/MixClipboard.h"
#include "ui/editing/MixEditorState.h"
#include "ui/editor/EditorCommandMenu.h"
#include "ui/kit/MenuModel.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeMenuHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using editing::EditItem;
using uitest::FakeEngine;

const auto mix = bridge::Handle<MixHandle> (reinterpret_cast<MixHandle> (std::uintptr_t (0x1000)));
const auto project = bridge::Handle<ProjectHandle> (reinterpret_cast<ProjectHandle> (std::uintptr_t (0x2000)));
// The address doubles as the key under which the clip's range and stem answers are scripted, so
// the handle below and those scripts have to use the same number.
constexpr std::uintptr_t clipAddress = 0x100;
const auto clip = bridge::Handle<MixClipHandle> (reinterpret_cast<MixClipHandle> (clipAddress));
const QPoint clickedAt { 640, 360 };

// One clip with stems on lane 0 from beat 8 to 16.
class CommandMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& fake = FakeEngine::instance();
        fake.reset();
        fake.setInt ("mix_numLanes", 1);
        fake.setInt ("mix_nrOfClips", 1);
        fake.setPointerFor ("mix_clip", 0, reinterpret_cast<void*> (clipAddress));
        fake.setRecord ("mixClip_rangeOnMixInBeats", ::TimeRange { 8.0, 16.0 }, clipAddress);
        fake.setIntFor ("mixClip_areStemsAvailable", clipAddress, 1);
    }
    void TearDown() override { FakeEngine::instance().reset(); }

    // The result refers to the menu inside the host's record of the last opening. A test that
    // keeps a menu across a state change or a second opening copies it instead, as the last test
    // does.
    const kit::MenuModel& open()
    {
        editor::showEditorCommandMenu (host, registry, clickedAt, owner);
        return host.last().menu;
    }

    // The rows without the invisible focus row, as "label|icon|hint" or "—" for a divider.
    static std::vector<std::string> rowTexts (const kit::MenuModel& menu)
    {
        std::vector<std::string> texts;
        for (const auto& row : menu.rows())
        {
            // Rows of any other kind fall through both tests and are left out, which is how the
            // focus row disappears from the list.
            if (row.kind == kit::MenuEntry::Kind::divider)
                texts.push_back ("—");
            else if (row.kind == kit::MenuEntry::Kind::entry)
                texts.push_back ((row.label + "|" + row.leadingIcon + "|" + row.hint).toStdString());
        }
        return texts;
    }

    // Members are built in this order and before SetUp runs. The registry needs the editor and
    // clipboard first, and the scripted clip can reach the editor only through reads made after
    // construction.
    editing::MixEditorState editor { mix };
    editing::MixClipboard clipboard;
    editing::EditorActionRegistry registry { editor, clipboard, project };
    uitest::FakeMenuHost host;
    // Stands for the lifetime of the view that opened the menu. Its value is irrelevant; resetting
    // it ends the view.
    std::shared_ptr<int> owner = std::make_shared<int> (0);
};

TEST_F (CommandMenuTest, EntriesShowTextsIconsLinuxHintsAndColours)
{
    // The clip selected and a cursor inside it: every command applies.
    editor.setSelection ({ EditItem::ofClip (clip) });
    // Beat 9 lies strictly between the clip's ends at 8 and 16, which is what makes Split apply.
    editor.setRangeSelection (0, 9.0);
    const auto& menu = open();
    EXPECT_EQ (host.last().position, clickedAt);
    EXPECT_FALSE (menu.initiallyHighlighted().has_value());

    const std::vector<std::string> expected = {
        "Copy|assets/icons/copy.png|Ctrl+C",
        "Cut|assets/icons/cut_horizontal.png|Ctrl+X",
        "Copy stem|assets/icons/stems.svg|",
        "—",
        "Loop selection|assets/icons/loop.svg|Ctrl+D",
        "Loop (shift)|assets/icons/loop_shift.svg|Ctrl+Shift+D",
        "Split|assets/icons/split.png|Ctrl+E",
        "—",
        "Remove|assets/icons/bin.png|Backspace",
        "Remove (shift)|assets/icons/remove_shift.svg|Shift+Backspace",
    };
    // Comparing whole lists pins the order and the dividers as well as the texts. An entry without
    // a shortcut, such as "Copy stem", ends in a bare bar.
    EXPECT_EQ (rowTexts (menu), expected);
    for (const auto& row : menu.rows())
    {
        if (row.kind == kit::MenuEntry::Kind::entry)
        {
            EXPECT_TRUE (row.enabled) << row.label.toStdString();
        }
    }

    const QColor plain { 255, 255, 255 };
    EXPECT_EQ (menu.find ("Copy")->textColour, plain);
    EXPECT_EQ (menu.find ("Loop (shift)")->textColour, plain);
    EXPECT_EQ (menu.find ("Split")->textColour, QColor (239, 255, 174));
    EXPECT_EQ (menu.find ("Remove")->textColour, QColor (231, 53, 80));
    EXPECT_EQ (menu.find ("Remove (shift)")->textColour, QColor (231, 53, 80));

    // submenu() takes a row index while find() returns a pointer into the rows, so subtracting the
    // start of the array turns one into the other. This holds only while both come from the same
    // menu object.
    const auto stems = menu.submenu (static_cast<std::size_t> (menu.find ("Copy stem") - menu.rows().data()));
    std::vector<std::string> stemRows;
    for (const auto& row : stems.rows())
    {
        if (row.kind != kit::MenuEntry::Kind::entry)
            continue;
        stemRows.push_back ((row.label + "|" + row.leadingIcon + "|" + row.hint).toStdString());
        EXPECT_TRUE (row.enabled);
        EXPECT_EQ (row.iconSize, QSize (20, 20)) << qPrintable (row.label);
    }
    const std::vector<std::string> expectedStems = {
        "Bass|assets/icons/stems_bass.svg|Ctrl+1",
        "Drums|assets/icons/stems_drums.svg|Ctrl+2",
        "Vocals|assets/icons/stems_vocals.svg|Ctrl+3",
        "Other|assets/icons/stems_other.svg|Ctrl+4",
    };
    EXPECT_EQ (stemRows, expectedStems);
}

TEST_F (CommandMenuTest, EnabledStatesFollowTheActionsLoopAndSplitIncluded)
{
    struct Case
    {
        const char* name;
        bool clipSelected;
        std::optional<double> cursor;
        bool stems;
        // Labels expected to be enabled; every other label in the loop below must be disabled, so
        // a case cannot pass by leaving a command unmentioned.
        std::vector<const char*> enabled;
    };
    // A cursor at 8 sits on the clip's start, where a cut would leave a first piece from 8 to 8,
    // so Split stays off; at 9 the pieces would run from 8 to 9 and from 9 to 16.
    const std::vector<Case> cases = {
        { "nothing selected", false, std::nullopt, true, {} },
        { "a cursor on the clip's start", false, 8.0, true, {} },
        { "a cursor inside the clip", false, 9.0, true, { "Split" } },
        { "the clip selected, no stems", true, std::nullopt, false,
          { "Copy", "Cut", "Loop selection", "Loop (shift)", "Remove", "Remove (shift)" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The editor and the engine carry over from one case to the next, so stems, selection and
        // cursor are each set or cleared every time.
        FakeEngine::instance().setIntFor ("mixClip_areStemsAvailable", clipAddress, c.stems ? 1 : 0);
        editor.setSelection (c.clipSelected ? std::vector { EditItem::ofClip (clip) } : std::vector<EditItem> {});
        if (c.cursor)
            editor.setRangeSelection (0, *c.cursor);
        else
            editor.clearRangeSelection();
        const auto& menu = open();
        for (const char* label : { "Copy", "Cut", "Copy stem", "Loop selection", "Loop (shift)", "Split", "Remove", "Remove (shift)" })
        {
            // Converting to std::string compares the characters; comparing the two pointers would
            // depend on whether equal literals share storage.
            const bool expected = std::find_if (c.enabled.begin(), c.enabled.end(), [label] (const char* e) { return std::string (e) == label; })
                               != c.enabled.end();
            EXPECT_EQ (menu.find (label)->enabled, expected) << label;
        }
        // Without stems "Copy stem" is a disabled entry without a submenu.
        EXPECT_FALSE (menu.find ("Copy stem")->hasSubmenu());
    }
}

TEST_F (CommandMenuTest, ChoosingInvokesTheEditorsActionOnlyWhileItAppliesAndTheViewLives)
{
    auto& fake = FakeEngine::instance();
    editor.setSelection ({ EditItem::ofClip (clip) });
    fake.setPointer ("mixClip_fromStateXml", reinterpret_cast<void*> (0x700));

    // A stem entry copies that stem (drums, the engine's stem 1) of the clip's song.
    auto menu = open();
    const auto stems = menu.submenu (static_cast<std::size_t> (menu.find ("Copy stem") - menu.rows().data()));
    EXPECT_TRUE (stems.choose ("Drums"));
    EXPECT_EQ (fake.callCount ("songInfo_stem"), 1);
    // The fake logs each call as text, name and arguments together, so the stem index is read off
    // the end of the line.
    for (const auto& call : fake.calls())
    {
        if (call.starts_with ("songInfo_stem("))
        {
            EXPECT_TRUE (call.ends_with (", 1)")) << call;
        }
    }

    // "Split" opened while it applied but chosen after the cursor moved onto the clip's start
    // cuts nothing.
    editor.setRangeSelection (0, 9.0);
    menu = open();
    // The menu is not reopened after this move. Split was enabled when it opened, so only a check
    // at the moment of choosing can stop the cut.
    editor.setRangeSelection (0, 8.0);
    menu.choose ("Split");
    EXPECT_EQ (fake.callCount ("mix_splitClip"), 0);
    editor.setRangeSelection (0, 9.0);
    // With the cursor back inside the clip the same menu object works again: the earlier refusal
    // did not use it up.
    EXPECT_TRUE (menu.choose ("Split"));
    EXPECT_EQ (fake.callCount ("mix_splitClip"), 1);

    // Once the view has ended its menu runs nothing.
    menu = open();
    owner.reset();
    // The cursor is still at 9, so Split itself would apply; the ended owner alone makes the
    // choice fail, and the count stays at 1.
    EXPECT_FALSE (menu.choose ("Split"));
    EXPECT_EQ (fake.callCount ("mix_splitClip"), 1);
}
} // namespace
