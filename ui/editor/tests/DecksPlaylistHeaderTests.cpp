/*
 * Checks the default transition selector, which shows a mix's stored preset and length and opens a
 * menu for each, and the header that places it beside a collapse button. scriptLibrary() fills the
 * fake engine with presets, and each selector reads them together with the mix's stored values.
 * Clicks are sent straight to the widgets, menus are recorded by a fake host, and edits() pulls
 * the writes out of the engine's call log in order. The remaining tests render offscreen and
 * compare pixels or geometry.
 */
#include "toolkit/PreferenceStore.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/editor/DecksPlaylistHeader.h"
#include "ui/editor/DefaultTransitionSelector.h"
#include "ui/kit/DelayedToolTip.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <algorithm>

namespace
{
using editor::DefaultTransitionSelector;
using uitest::FakeEngine;
using uitest::handleAt;

// Appears again as 0x900 in the call texts the edit checks compare against, so the two must change
// together.
constexpr std::uintptr_t mixAddress = 0x900;
const auto mix = handleAt<MixHandle> (mixAddress);
const auto library = handleAt<ClipTransitionPresetLibraryHandle> (0x700);

// One scripted preset. The flags and tags decide whether the preset menu offers it; the anchor can
// name a preset that the menu leaves out.
struct Shipped
{
    const char* name;
    bool factory;
    bool hasLength;
    std::vector<std::string> tags;
};

// The library: preset 0x1000 + i at index i, its id "<name>.mtp".
void scriptLibrary (const std::vector<Shipped>& presets)
{
    // The preset pointer is keyed by its index, everything else by the preset's address: numbers
    // through setIntFor, texts through "@" and the address in hex, tags with "#" and their
    // position added. Preset 2 is thus found at 0x1002. Calling this again overwrites from index 0
    // and leaves older entries in place, but the new preset and tag counts keep them out of reach.
    auto& fake = FakeEngine::instance();
    fake.setInt ("clipTransitionPresetLibrary_numPresets", static_cast<std::int64_t> (presets.size()));
    for (std::size_t i = 0; i < presets.size(); ++i)
    {
        const std::uintptr_t address = 0x1000 + i;
        const auto key = uitest::hex (address);
        fake.setPointerFor ("clipTransitionPresetLibrary_preset", i, reinterpret_cast<void*> (address));
        fake.setIntFor ("mixClipTransitionPreset_isFactory", address, presets[i].factory ? 1 : 0);
        fake.setIntFor ("mixClipTransitionPreset_hasLength", address, presets[i].hasLength ? 1 : 0);
        fake.setText ("mixClipTransitionPreset_name@" + key, presets[i].name);
        fake.setText ("mixClipTransitionPreset_id@" + key, std::string (presets[i].name) + ".mtp");
        fake.setIntFor ("mixClipTransitionPreset_numTags", address, static_cast<std::int64_t> (presets[i].tags.size()));
        for (std::size_t t = 0; t < presets[i].tags.size(); ++t)
            fake.setText ("mixClipTransitionPreset_tag@" + key + "#" + std::to_string (t), presets[i].tags[t]);
    }
}

// Three of these miss exactly one condition of the preset menu: "Echo Out" has no intro tag, "Long
// Blend" has its own length and "Mine" is not a factory preset. "Color Sweep" carries its tags in
// reverse order and is still offered, so tag order must not matter.
const std::vector<Shipped> shipped {
    { "Bass Swap", true, false, { "intro", "outro" } },
    { "Echo Out", true, false, { "outro" } },
    { "Long Blend", true, true, { "intro", "outro" } },
    { "Mine", false, false, { "intro", "outro" } },
    { "Color Sweep", true, false, { "outro", "intro" } },
    { "X Fade", true, false, { "intro", "outro" } },
};

// Sends only the release, with no press before it, because the widgets act on the release. The
// event goes directly to the given widget, so `at` is in its own coordinates and no hit test takes
// place.
void click (QWidget& widget, QPoint at)
{
    QMouseEvent release (QEvent::MouseButtonRelease, QPointF (at), widget.mapToGlobal (QPointF (at)), Qt::LeftButton, Qt::NoButton,
                         Qt::NoModifier);
    QCoreApplication::sendEvent (&widget, &release);
}

struct Row
{
    QString label;
    bool checked = false;
    bool header = false;
    friend bool operator== (const Row&, const Row&) = default;
    // Lets a failed comparison print readable rows: a header appears in square brackets and a
    // checked row is followed by a star.
    friend std::ostream& operator<< (std::ostream& out, const Row& row)
    {
        return out << (row.header ? "[" : "") << row.label.toStdString() << (row.checked ? " *" : "") << (row.header ? "]" : "");
    }
};

// Keeps entries and headers and drops other kinds such as dividers, so the expected lists hold
// only rows with a label.
std::vector<Row> rowsOf (const std::vector<kit::MenuEntry>& entries)
{
    std::vector<Row> rows;
    for (const auto& entry : entries)
        if (entry.kind == kit::MenuEntry::Kind::entry || entry.kind == kit::MenuEntry::Kind::header)
            rows.push_back ({ entry.label, entry.checked, entry.kind == kit::MenuEntry::Kind::header });
    return rows;
}

class DefaultTransitionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scriptLibrary (shipped);
        FakeEngine::instance().setInt ("mix_defaultTransitionLength", 32);
    }
    void TearDown() override { FakeEngine::instance().reset(); }

    // Collects transaction starts and default-transition writes in call order. Reads are left out,
    // so the exact lists below do not depend on how often a selector queries the engine. rfind
    // with position 0 can match only at the start of the text.
    std::vector<std::string> edits() const
    {
        std::vector<std::string> found;
        for (const auto& call : FakeEngine::instance().calls())
            if (call.rfind ("mix_beginNewTransaction", 0) == 0 || call.rfind ("mix_setDefault", 0) == 0)
                found.push_back (call);
        return found;
    }

    uitest::FakeMenuHost menus;
    int refreshes = 0;
};

TEST_F (DefaultTransitionTest, TheAnchorNamesTheStoredPresetAndItsLength)
{
    auto& fake = FakeEngine::instance();
    struct Case
    {
        const char* storedId;
        std::int64_t length;
        const char* name;
        const char* lengthText;
    };
    // Lengths are in beats and shown in bars of four, with leftover beats after a bullet: 34 is 8
    // bars and 2 beats, while 32 is a plain 8. An id the library does not hold falls back to the
    // empty transition's name.
    const Case cases[] = {
        { "X Fade.mtp", 34, "X Fade", "8\u20222" },
        { "Mine.mtp", 32, "Mine", "8" }, // any preset of the library with the id
        { "Gone.mtp", 16, "Empty transition", "4" },
        { "", 128, "Empty transition", "32" },
    };
    for (const auto& c : cases)
    {
        fake.setText ("mix_defaultTransitionPresetId", c.storedId);
        fake.setInt ("mix_defaultTransitionLength", c.length);
        DefaultTransitionSelector selector (mix, library, menus, {});
        EXPECT_EQ (selector.shownName(), QString (c.name)) << c.storedId;
        EXPECT_EQ (selector.shownLength(), QString::fromUtf8 (c.lengthText)) << c.length;
    }
    // Texts obtained from the engine have to be given back. After four selectors have come and
    // gone, none may still be held.
    EXPECT_EQ (fake.freshTextsOutstanding(), 0);
}

TEST_F (DefaultTransitionTest, ThePresetMenuListsShippedCrossfadesAndStoresAChoiceAsItsOwnStep)
{
    auto& fake = FakeEngine::instance();
    const std::pair<const char*, std::vector<Row>> cases[] = {
        { "Color Sweep.mtp",
          { { "Default transition preset", false, true },
            { "Bass Swap" },
            { "Color Sweep", true },
            { "X Fade" },
            { "Empty transition" } } },
        { "", { { "Default transition preset", false, true }, { "Bass Swap" }, { "Color Sweep" }, { "X Fade" }, { "Empty transition", true } } },
        { "Mine.mtp", { { "Default transition preset", false, true }, { "Bass Swap" }, { "Color Sweep" }, { "X Fade" }, { "Empty transition" } } },
    };
    // "Mine" is stored in the last case but not offered, so no row is checked there, not even the
    // empty transition.
    for (const auto& [stored, rows] : cases)
    {
        fake.setText ("mix_defaultTransitionPresetId", stored);
        DefaultTransitionSelector selector (mix, library, menus, {});
        EXPECT_EQ (rowsOf (selector.presetEntries()), rows) << stored;
    }

    fake.setText ("mix_defaultTransitionPresetId", "X Fade.mtp");
    DefaultTransitionSelector selector (mix, library, menus, [this] { ++refreshes; });
    // This point lies in the name part, left of the length box, so the click opens the preset
    // menu.
    click (selector, { 60, 16 });
    ASSERT_EQ (menus.openCount(), 1);
    EXPECT_TRUE (menus.last().menu.find ("Bass Swap")->leadingPainter) << "led by the crossfade shape";
    // The first argument picks the opened menu in opening order, so 0 is the menu of the first
    // click and 1 that of the second.
    EXPECT_TRUE (menus.choose (0, "Bass Swap"));
    click (selector, { 60, 16 });
    EXPECT_TRUE (menus.choose (1, "Empty transition"));
    // Each choice begins a transaction before it writes. With a single transaction for both, the
    // two choices would fall into one step.
    EXPECT_EQ (edits(), (std::vector<std::string> { "mix_beginNewTransaction(0x900, )", "mix_setDefaultTransitionPresetId(0x900, Bass Swap.mtp)",
                                                    "mix_beginNewTransaction(0x900, )", "mix_setDefaultTransitionPresetId(0x900, )" }));
    EXPECT_EQ (refreshes, 2);

    // A library without a shipped crossfade offers only the empty transition.
    scriptLibrary ({ { "Echo Out", true, false, { "outro" } } });
    EXPECT_EQ (rowsOf (selector.presetEntries()), (std::vector<Row> { { "Default transition preset", false, true }, { "Empty transition" } }));
}

TEST_F (DefaultTransitionTest, TheLengthBoxOpensTheLengthMenu)
{
    DefaultTransitionSelector selector (mix, library, menus, [this] { ++refreshes; });
    const QRect box = selector.lengthBox();
    // QRect::right() is the last column inside the box, hence the extra 1: with a width of 240 and
    // a margin of 8 it is 231.
    EXPECT_EQ (box.right(), DefaultTransitionSelector::width - 8 - 1);
    EXPECT_EQ (box.height(), 16);
    EXPECT_GE (box.width(), 36);
    // The box covers rows 8 to 23 of the 32-pixel anchor, and QRect::center() rounds 15.5 down to
    // 15.
    EXPECT_EQ (box.center().y(), 15);

    click (selector, box.center());
    ASSERT_EQ (menus.openCount(), 1);
    const auto& entries = menus.last().menu.rows();
    EXPECT_EQ (rowsOf (entries), (std::vector<Row> { { "Set default transition length", false, true },
                                                     { "Set length to 4 bars" },
                                                     { "Set length to 8 bars" },
                                                     { "Set length to 16 bars" },
                                                     { "Set length to 32 bars" } }));
    EXPECT_TRUE (menus.last().menu.find ("Set length to 4 bars")->leadingPainter) << "a length badge";
    EXPECT_TRUE (menus.choose (0, "Set length to 4 bars"));
    // Four bars are written as 16 beats, the same factor of four the shown length is divided by.
    EXPECT_EQ (edits(), (std::vector<std::string> { "mix_beginNewTransaction(0x900, )", "mix_setDefaultTransitionLength(0x900, 16)" }));
    EXPECT_EQ (refreshes, 1);

    std::vector<QString> tips;
    for (const auto* tip : selector.findChildren<kit::DelayedToolTip*>())
        tips.push_back (tip->text());
    // Sorted so that the order in which the tooltips were created does not matter.
    std::sort (tips.begin(), tips.end());
    EXPECT_EQ (tips, (std::vector<QString> { "Default transition preset", "Transition length options" }));
}

TEST_F (DefaultTransitionTest, TheAnchorIsDrawnDarkAndLightensUnderThePointer)
{
    QWidget ground;
    ground.setAutoFillBackground (true);
    QPalette palette;
    palette.setColor (QPalette::Window, Qt::black);
    ground.setPalette (palette);
    // Owned by its parent, which deletes it at the end of the test. The black parent shows where
    // the anchor ends and through its translucent fill.
    auto* selector = new DefaultTransitionSelector (mix, library, menus, {}, &ground);
    selector->move (10, 10); // away from the corner, where the offscreen pointer rests
    const QSize size (DefaultTransitionSelector::width + 20, DefaultTransitionSelector::height + 20);

    auto image = uitest::UiTestApp::render (ground, size);
    EXPECT_EQ (selector->size(), QSize (240, 32));
    // One point near the top left corner, then the anchor's last column, then a point just outside
    // it where the black ground must remain.
    uitest::expectPixel (image, 10 + 4, 10 + 3, QColor (0x17, 0x1A, 0x1C));
    uitest::expectPixel (image, 10 + 240 - 1, 10 + 16, QColor (0x17, 0x1A, 0x1C));
    uitest::expectPixel (image, 10 + 240 + 1, 10 + 16, Qt::black);

    // No real pointer moves offscreen, so the hover has to be sent as an event.
    QEnterEvent enter (QPointF (5, 5), QPointF (5, 5), selector->mapToGlobal (QPointF (5, 5)));
    QCoreApplication::sendEvent (selector, &enter);
    image = uitest::UiTestApp::render (ground, size);
    // 85949C at 0.067 over black.
    uitest::expectPixel (image, 10 + 4, 10 + 3, QColor (9, 10, 10), 2);
}

TEST_F (DefaultTransitionTest, TheHeaderCollapsesThePanel)
{
    // The folder, store, preferences and header each build on the one before, and leaving scope
    // destroys them in reverse.
    QTemporaryDir folder;
    const auto store = toolkit::PreferenceStore::load (folder.filePath ("ui_preferences.json").toStdString());
    bridge::UiPreferences preferences (*store);
    editor::DecksPlaylistHeader header (mix, library, preferences, menus, [this] { ++refreshes; });
    // Rendering gives the header its size and runs the layout; the geometry checked below is not
    // settled before that.
    uitest::UiTestApp::render (header, { 520, 48 });

    const auto* title = header.findChild<QLabel*>();
    ASSERT_NE (title, nullptr);
    EXPECT_EQ (title->text(), "Decks Playlist");
    EXPECT_EQ (header.collapseButton().geometry(), QRect (520 - 48, 0, 48, 48));
    // The selector ends at column 471 and the button starts at 472, so they touch without
    // overlapping. A top of 8 centres 32 pixels in 48.
    EXPECT_EQ (header.selector().geometry().right(), 520 - 48 - 1);
    EXPECT_EQ (header.selector().geometry().top(), 8);

    EXPECT_FALSE (preferences.decksPlaylistCollapsed().read());
    click (header.collapseButton(), { 24, 24 });
    EXPECT_TRUE (preferences.decksPlaylistCollapsed().read());
    EXPECT_EQ (refreshes, 1);
}
} // namespace
