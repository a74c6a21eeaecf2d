/*
 * Exercises a preset's row widget, the icon picked from its tags and the hooks behind a preset
 * picker. Apart from the icon table, the tests script the fake engine's answers for a preset's
 * address, then drive the object with synthetic mouse and key events or direct calls. Results show
 * up in the counters and lists the callbacks fill, in rendered pixels or in the engine's log of
 * calls. The fake engine is a single shared instance, so the fixture resets it after each test,
 * and a script has to be in place before the call that reads it.
 */
#include "ui/kit/InlineTextEditor.h"
#include "ui/kit/StrokeIcon.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeHandles.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/IconFixture.h"
#include "ui/testing/UiTestApp.h"
#include "ui/transitions/PresetEntry.h"
#include "ui/transitions/TransitionPresetPickerHooks.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using transitions::PresetEntry;
using transitions::TransitionPresetPickerHooks;
using uitest::FakeEngine;
using uitest::handleAt;

// The address doubles as the key under which the engine's answers are filed, so the script and the
// handle must use the same number.
constexpr std::uintptr_t presetAddress = 0x1000;
const auto preset = handleAt<ClipTransitionPresetHandle> (presetAddress);

// Text answers are keyed by getter name, "@" and the address in hex; a tag adds "#" and its index,
// so the second tag ends in "#1". Numeric answers take the address as a separate key. Scripting an
// address again with fewer tags lowers the count but leaves the older tag texts in place. No
// length is scripted here; a test that needs one sets it itself.
void scriptPreset (std::uintptr_t address, const std::string& name, bool factory, std::vector<std::string> tags = {})
{
    auto& fake = FakeEngine::instance();
    fake.setText ("mixClipTransitionPreset_name@" + uitest::hex (address), name);
    fake.setText ("mixClipTransitionPreset_id@" + uitest::hex (address), name + ".mtp");
    fake.setIntFor ("mixClipTransitionPreset_isFactory", address, factory ? 1 : 0);
    fake.setIntFor ("mixClipTransitionPreset_numTags", address, static_cast<std::int64_t> (tags.size()));
    for (std::size_t i = 0; i < tags.size(); ++i)
        fake.setText ("mixClipTransitionPreset_tag@" + uitest::hex (address) + "#" + std::to_string (i), tags[i]);
}

// Compares the whole logged call as text, arguments and spacing included, so a single differing
// argument makes it false.
bool called (const std::string& call)
{
    const auto calls = FakeEngine::instance().calls();
    return std::find (calls.begin(), calls.end(), call) != calls.end();
}

// Only the release is sent, with no press before it, and no button is held any more in its state.
// sendEvent delivers at once, so the next line of a test can check the outcome.
void release (QWidget& widget, Qt::MouseButton button, QPointF at = { 40, 16 })
{
    QMouseEvent event (QEvent::MouseButtonRelease, at, widget.mapToGlobal (at), button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent (&widget, &event);
}

void type (QWidget& widget, Qt::Key key, const QString& text = {})
{
    QKeyEvent press (QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent (&widget, &press);
}

// Watches another object without disturbing it.
struct PaintCounter : QObject
{
    int count = 0;
    bool eventFilter (QObject*, QEvent* event) override
    {
        // Returning false below passes the event on; true would swallow the paint that is being
        // counted.
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// Googletest builds a new fixture for each test, so the counters start at zero, but within a test
// they add up. The callbacks capture this fixture, so an entry holding them must not outlive it.
class PresetTest : public ::testing::Test
{
protected:
    void TearDown() override { FakeEngine::instance().reset(); }

    uitest::FakeMenuHost menus;
    int chosen = 0;
    int removed = 0;
    std::vector<QString> renamed;

    PresetEntry::Callbacks callbacks()
    {
        return { [this] { ++chosen; }, [this] (const QString& name) { renamed.push_back (name); }, [this] { ++removed; } };
    }
};

// Both "intro" and "outro" give the crossfade whatever their order and whatever tags stand between
// them; one alone gives its fade. Matching is case-sensitive, so "Intro" counts as no match and
// falls to the dip, as an empty list does.
TEST (PresetShape, ChosenByTheTags)
{
    using kit::StrokeIcon;
    struct Case
    {
        std::vector<QString> tags;
        const StrokeIcon* icon;
    };
    const Case cases[] = {
        { { "intro", "outro" }, &StrokeIcon::crossfade() }, { { "outro", "club", "intro" }, &StrokeIcon::crossfade() },
        { { "intro" }, &StrokeIcon::fadeIn() },             { { "outro" }, &StrokeIcon::fadeOut() },
        { {}, &StrokeIcon::dip() },                         { { "Intro" }, &StrokeIcon::dip() },
    };
    // The addresses are compared, not the contents, so each icon accessor must return the same
    // object on every call.
    for (const auto& c : cases)
        EXPECT_EQ (&kit::presetShapeIcon (c.tags), c.icon) << c.tags.size();
}

TEST_F (PresetTest, AFactoryPresetOffersNoOptions)
{
    scriptPreset (presetAddress, "X Fade", true, { "intro", "outro" });
    PresetEntry entry (menus, preset, false, callbacks());
    release (entry, Qt::RightButton);
    EXPECT_EQ (menus.openCount(), 0);
    release (entry, Qt::LeftButton);
    EXPECT_EQ (chosen, 1);
    // Called directly, past the menu: the refusal has to hold in startRename itself, not just in
    // the menu's absence.
    entry.startRename();
    EXPECT_EQ (entry.renameField(), nullptr);
}

TEST_F (PresetTest, AUserPresetRenamesAndDeletesThroughItsMenu)
{
    scriptPreset (presetAddress, "My Effect Block", false, { "intro" });
    PresetEntry entry (menus, preset, false, callbacks());
    release (entry, Qt::RightButton);
    ASSERT_EQ (menus.openCount(), 1);
    EXPECT_TRUE (entry.highlighted());
    const auto& rows = menus.last().menu.rows();
    std::vector<QString> labels;
    // Focus sinks are left out so that the expected list holds just the two entries and the
    // divider between them.
    for (const auto& row : rows)
        if (row.kind != kit::MenuEntry::Kind::focusSink)
            labels.push_back (row.kind == kit::MenuEntry::Kind::divider ? "--" : row.label);
    EXPECT_EQ (labels, (std::vector<QString> { "Rename...", "--", "Delete" }));
    const auto* remove = menus.last().menu.find ("Delete");
    EXPECT_EQ (remove->textColour, QColor (0xE7, 0x35, 0x50));
    EXPECT_EQ (remove->leadingIcon, "assets/icons/bin.png");
    EXPECT_EQ (menus.last().menu.find ("Rename...")->leadingIcon, "assets/icons/edit.png");

    EXPECT_TRUE (menus.choose (0, "Delete"));
    EXPECT_EQ (removed, 1);
    EXPECT_FALSE (entry.highlighted());

    release (entry, Qt::RightButton);
    // Index 1 is the second menu opened in this test; the first one keeps index 0 although a
    // choice was already made from it.
    EXPECT_TRUE (menus.choose (1, "Rename..."));
    auto* field = entry.renameField();
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->text(), "My Effect Block");
    // The whole name starts selected with the cursor behind its 15 characters, so typing replaces
    // it in one go.
    EXPECT_EQ (field->selectedText(), "My Effect Block");
    EXPECT_EQ (field->cursorPosition(), QString ("My Effect Block").size());
}

// The highlight lasts while the options menu is open: dismissed without a choice, the entry
// repaints without it at once, not at its next hover.
TEST_F (PresetTest, DismissingTheOptionsMenuRepaintsTheEntryUnhighlighted)
{
    scriptPreset (presetAddress, "My Effect Block", false, { "intro" });
    PresetEntry entry (menus, preset, false, callbacks());
    entry.resize (240, 32);
    entry.show();
    // Lets the paints caused by showing the entry pass before the counter is attached.
    uitest::UiTestApp::processEvents();
    PaintCounter paints;
    entry.installEventFilter (&paints);

    release (entry, Qt::RightButton);
    uitest::UiTestApp::processEvents();
    ASSERT_TRUE (entry.highlighted());
    // The repaint for opening the menu has been processed by now; zeroing here leaves just the
    // paints that follow the closing.
    paints.count = 0;
    // The newest menu is the last one shown: with one menu open, 1 - 1 gives index 0.
    menus.close (static_cast<int> (menus.shown().size()) - 1);
    uitest::UiTestApp::processEvents();
    EXPECT_FALSE (entry.highlighted());
    // At least one, not exactly one, because Qt decides how repaint requests are merged.
    EXPECT_GE (paints.count, 1);
}

// The engine numbers a taken name, the preset's own too: Enter on the unchanged name, or on a
// blank one, must rename nothing.
TEST_F (PresetTest, EnterRenamesOnlyToANewName)
{
    // A null `typed` leaves the field as it opened, which differs from "", which clears it. " My
    // Effect Block " shows that the text is trimmed before it is compared with the current name.
    struct Case
    {
        const char* typed;
        std::vector<QString> renamed;
    };
    const Case cases[] = {
        { nullptr, {} }, { "   ", {} }, { "", {} }, { " My Effect Block ", {} }, { "Night Drive", { "Night Drive" } },
    };
    for (const auto& c : cases)
    {
        // The list belongs to the fixture and would otherwise carry names over from the previous
        // case.
        renamed.clear();
        scriptPreset (presetAddress, "My Effect Block", false);
        PresetEntry entry (menus, preset, false, callbacks());
        entry.startRename();
        auto* field = entry.renameField();
        ASSERT_NE (field, nullptr);
        if (c.typed != nullptr)
            field->setText (c.typed);
        type (*field, Qt::Key_Return);
        EXPECT_EQ (renamed, c.renamed) << (c.typed ? c.typed : "(unchanged)");
        EXPECT_EQ (entry.renameField(), nullptr) << "renaming ends";
    }

    // Escape drops the text.
    renamed.clear();
    // Still reads the name scripted by the last round of the loop, since nothing has reset the
    // engine.
    PresetEntry entry (menus, preset, false, callbacks());
    entry.startRename();
    entry.renameField()->setText ("Dropped");
    type (*entry.renameField(), Qt::Key_Escape);
    // Waits instead of checking at once, which allows the field to go away in a later turn of the
    // event loop.
    uitest::UiTestApp::waitUntil ([&] { return entry.renameField() == nullptr; });
    EXPECT_TRUE (renamed.empty());
}

// The edge case of selecting the whole name: with nothing to select, the field must still open,
// with its cursor at 0.
TEST_F (PresetTest, AnEmptyNameStartsAnEmptyField)
{
    scriptPreset (presetAddress, "", false);
    PresetEntry entry (menus, preset, false, callbacks());
    entry.startRename();
    ASSERT_NE (entry.renameField(), nullptr);
    EXPECT_EQ (entry.renameField()->text(), "");
    EXPECT_EQ (entry.renameField()->cursorPosition(), 0);
}

TEST_F (PresetTest, TheRenameFieldAndTheLengthBadgeAreDrawn)
{
    auto& fake = FakeEngine::instance();
    scriptPreset (presetAddress, "Long One", false);
    // The badge is black at half opacity over the row's ground.
    const auto badgeOver = [] (const QImage& image) {
        // Taken from the corner, which the badge doesn't reach. Black at half opacity halves each
        // channel, so a ground of 40 gives 20.
        const QColor ground = image.pixelColor (1, 1);
        return QColor (ground.red() / 2, ground.green() / 2, ground.blue() / 2);
    };
    {
        PresetEntry entry (menus, preset, false, callbacks());
        const auto image = uitest::UiTestApp::render (entry, { 280, 32 });
        EXPECT_TRUE (uitest::boundsOf (image, badgeOver (image), {}, 6).isEmpty()) << "no length, no badge";
    }
    fake.setIntFor ("mixClipTransitionPreset_hasLength", presetAddress, 1);
    fake.setRealFor ("mixClipTransitionPreset_length", presetAddress, 34.0);
    // A new entry is built after the length is scripted, so the test doesn't depend on when an
    // entry reads it.
    PresetEntry entry (menus, preset, false, callbacks());
    auto image = uitest::UiTestApp::render (entry, { 280, 32 });
    const auto box = uitest::boundsOf (image, badgeOver (image), {}, 6);
    ASSERT_FALSE (box.isEmpty());
    // right() is the last pixel inside the box: a badge ending 8 px before the edge of a 280 px
    // row has its last column at 271.
    EXPECT_EQ (box.right(), 280 - 8 - 1);
    EXPECT_EQ (box.height(), 16);

    entry.startRename();
    image = uitest::UiTestApp::render (entry, { 280, 32 });
    uitest::expectPixel (image, 4, 16, QColor (0xF4, 0xF7, 0xF7), 24);  // the border, 4 px in
    uitest::expectPixel (image, 20, 4, QColor (0x0C, 0x0D, 0x0E), 6);   // the ground
    uitest::expectPixel (image, 1, 16, image.pixelColor (1, 1), 6);     // the row's own padding
}

// The members are initialised in the order they are declared, so the two handles must stay above
// the hooks built from them. Their addresses, 0x800 and 0x900, reappear as first arguments in the
// logged calls.
class PickerHooksTest : public PresetTest
{
protected:
    const bridge::Handle<MixClipTransitionHandle> transition = handleAt<MixClipTransitionHandle> (0x800);
    const bridge::Handle<ClipTransitionPresetLibraryHandle> library = handleAt<ClipTransitionPresetLibraryHandle> (0x900);
    std::vector<transitions::TransitionPresetsPanel::Preset> applied;
    TransitionPresetPickerHooks hooks { transition, library, [this] (auto chosenPreset) { applied.push_back (chosenPreset); } };
};

TEST_F (PickerHooksTest, OffersPresetsForASingleTransitionOnly)
{
    // The refused sets hold both "intro" and "outro", the same pairing that selects the crossfade
    // icon. A preset with neither tag is still offered.
    const std::pair<std::vector<std::string>, bool> cases[] = {
        { { "intro" }, true }, { { "outro" }, true }, { {}, true }, { { "intro", "outro" }, false }, { { "outro", "x", "intro" }, false },
    };
    for (const auto& [tags, offered] : cases)
    {
        scriptPreset (presetAddress, "P", true, tags);
        EXPECT_EQ (TransitionPresetPickerHooks::offered (preset), offered) << tags.size();
    }
}

TEST_F (PickerHooksTest, TheConfigReadsTheTransitionAndSavesTwiceAsMyEffectBlock)
{
    auto& fake = FakeEngine::instance();
    fake.setText ("mixClipTransition_presetIdHint", "Bass%20Swap.mtp");
    fake.setIntFor ("mixClipTransition_isDirty", 0x800, 1);
    fake.setText ("mixClipTransition_stateXml", "<T/>");
    // From 8 to 40, which is where the 32 in the expected createPreset call comes from.
    fake.setRecord ("mixClipTransition_rangeOnMix", ::TimeRange { 8.0, 40.0 });
    const auto config = hooks.config (transitions::TransitionPresetsPanel::Tab::custom);
    EXPECT_EQ (config.currentPresetId, "Bass%20Swap.mtp");
    EXPECT_TRUE (config.dirty);
    EXPECT_EQ (config.initialTab, transitions::TransitionPresetsPanel::Tab::custom);
    EXPECT_EQ (fake.freshTextsOutstanding(), 0);

    // Both calls pass the same name, with no numbering added by the hooks. The count proves that
    // there were two; the text match proves just that a call with these arguments was made.
    config.add();
    config.add();
    EXPECT_EQ (fake.callCount ("clipTransitionPresetLibrary_createPreset"), 2);
    EXPECT_TRUE (called ("clipTransitionPresetLibrary_createPreset(0x900, My Effect Block, 32, 1, <T/>, null)"));
    EXPECT_EQ (fake.freshTextsOutstanding(), 0);

    config.apply (preset);
    EXPECT_EQ (applied, (std::vector<transitions::TransitionPresetsPanel::Preset> { preset }));
}

TEST_F (PickerHooksTest, RenamingTheCurrentPresetSetsTheHintAgain)
{
    auto& fake = FakeEngine::instance();
    const std::uintptr_t other = 0x2000;
    scriptPreset (presetAddress, "My Effect Block", false);
    scriptPreset (other, "Other", false);
    // Equals the id scripted for the preset at 0x1000, which makes that one the current preset and
    // the one at 0x2000 not.
    fake.setText ("mixClipTransition_presetIdHint", "My Effect Block.mtp");

    hooks.rename (handleAt<ClipTransitionPresetHandle> (other), "Renamed");
    EXPECT_TRUE (called ("mixClipTransitionPreset_renameTo(" + uitest::hex (other) + ", Renamed)"));
    EXPECT_EQ (fake.callCount ("mixClipTransition_setPresetHint"), 0);

    hooks.rename (preset, "My Effect Block");
    hooks.rename (preset, "  ");
    // The single call counted here is the earlier rename of the other preset; the two attempts in
    // between added none.
    EXPECT_EQ (fake.callCount ("mixClipTransitionPreset_renameTo"), 1) << "an unchanged or blank name renames nothing";
    EXPECT_EQ (fake.callCount ("mixClipTransition_setPresetHint"), 0);

    hooks.rename (preset, "Night Drive");
    EXPECT_TRUE (called ("mixClipTransitionPreset_renameTo(" + uitest::hex (presetAddress) + ", Night Drive)"));
    // The hint is an id, and ids here are the name plus ".mtp", so the hooks set it again from the
    // preset's handle after the rename.
    EXPECT_TRUE (called ("mixClipTransition_setPresetHint(0x800, " + uitest::hex (presetAddress) + ")"));
    EXPECT_EQ (fake.freshTextsOutstanding(), 0);
}
} // namespace
