/*
 * Checks the stems row of a clip: its badge, menu, stem mode button, copying of single stems,
 * splitting, relocation, and the adding of stem effects to transitions. A test scripts the fake
 * engine's answers first and then builds the bar, which reads them; answers changed later show
 * after a refresh or once the event loop has run. Clicks and actions end in engine calls, which
 * the fake records, and callsOf() picks the named ones out in order. The clipboard and folder
 * picker belong to the fixture and are lent to each bar by pointer.
 */
#include "ui/editing/MixClipboard.h"
#include "ui/editing/StemActions.h"
#include "ui/editor/ClipStemsBar.h"
#include "ui/editor/CopyStemButton.h"
#include "ui/editor/StemModeButton.h"
#include "ui/editor/StemsBadge.h"
#include "ui/editor/StemsMenu.h"
#include "ui/editor/tests/ClipEditorFixture.h"
#include "ui/kit/DelayedToolTip.h"
#include "ui/kit/FolderPicker.h"
#include "ui/testing/UiTestApp.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
using cliptest::callsOf;
using cliptest::click;
using cliptest::editorClip;
using cliptest::editorSong;
using editor::StemsBadge;
using uitest::FakeEngine;

// A widget without a tip gives an empty string, so a missing tip fails the comparison instead of
// crashing the test.
QString toolTipOf (QWidget& widget)
{
    const auto* tip = widget.findChild<kit::DelayedToolTip*>();
    return tip != nullptr ? tip->text() : QString();
}

// Answers at once without opening a dialog. An empty answer stands for a cancelled choice.
class FakeFolderPicker final : public kit::FolderPicker
{
public:
    std::optional<QString> chooseFolder (QWidget*, const QString&) override { return answer; }
    std::optional<QString> answer;
};

class StemsBarTest : public cliptest::ClipEditorFixture
{
protected:
    // Call this after scripting the engine, since the first look of the bar comes from those
    // answers. The bar keeps to the test's scope and so goes before the fixture members it points
    // to.
    std::unique_ptr<editor::ClipStemsBar> bar()
    {
        return std::make_unique<editor::ClipStemsBar> (mix(), clip(), &clipboard, &folders, menus, nullptr, clock.clock());
    }
    // Makes the listed stems present, each with its own song handle and file name: stem 2 gets
    // 0x9020 and "stem2.wav". Stems left out have no record and count as absent.
    void giveStems (std::initializer_list<int> present)
    {
        for (const int stem : present)
        {
            SongInfo info {};
            info.song = reinterpret_cast<SongHandle> (std::uintptr_t { 0x9000 } + static_cast<std::uintptr_t> (stem) * 0x10);
            // The song and the stem number are packed into one key; the factor 8 leaves room for
            // stems 0 to 7 without running into the next song's keys.
            FakeEngine::instance().setRecord ("songInfo_stem", info, editorSong * 8 + static_cast<std::uint64_t> (stem));
            // The key spells the handle from above as hexadecimal text, so both address formulas
            // must change together or the file name is no longer found.
            FakeEngine::instance().setText ("songInfo_fileName@" + std::string (QStringLiteral ("0x%1").arg (0x9000 + stem * 0x10, 0, 16).toUtf8()),
                                            "stem" + std::to_string (stem) + ".wav");
        }
    }

    editing::MixClipboard clipboard;
    FakeFolderPicker folders;
};

TEST (StemsBadgeStates, MissingWinsOverAvailableOverSplitting)
{
    struct Case
    {
        bool available, missing, splitting;
        StemsBadge::Shows shows;
    };
    // Each row drops the flag that won in the row before, so the order of precedence is tested one
    // step at a time.
    for (const Case& c : { Case { true, true, true, StemsBadge::Shows::missing }, Case { true, false, true, StemsBadge::Shows::available },
                           Case { false, false, true, StemsBadge::Shows::splitting }, Case { false, false, false, StemsBadge::Shows::split } })
        EXPECT_EQ (StemsBadge::showsFor ({ c.available, c.missing, c.splitting, 0.0f, {} }), c.shows);

    // The number is padded to three places, so the text has the same length at 5, 42 and 100
    // percent and the badge need not shift as it counts.
    EXPECT_EQ (StemsBadge::splittingText (0.05f), "SPLITTING   5%");
    EXPECT_EQ (StemsBadge::splittingText (0.42f), "SPLITTING  42%");
    EXPECT_EQ (StemsBadge::splittingText (1.0f), "SPLITTING 100%");
    // Progress that is not a number reads as 0; converting NaN straight to an integer is undefined
    // in C++.
    EXPECT_EQ (StemsBadge::splittingText (std::nanf ("")), "SPLITTING   0%");
}

TEST (StemsMenuEntries, FourStatesAndTheirTitles)
{
    struct Case
    {
        editor::StemsMenuState state;
        const char* title;
        std::vector<QString> labels;
        bool red;
    };
    const QString relocate = QString::fromUtf8 ("Relocate stems folder\u2026");
    // The first row has the splitting flag set as well, yet offers no abort: missing files win
    // here as they do on the badge.
    for (const Case& c : { Case { { true, true, true }, "Stem files missing", { "Re-analyse stems", "Disable stem playback", relocate }, false },
                           Case { { true, false, true }, "Stem actions", { "Delete stem files" }, true },
                           Case { { false, false, true }, "Stem actions", { "Abort splitting" }, true },
                           Case { { false, false, false }, "Stem actions", { "Split stems" }, false } })
    {
        const auto rows = editor::stemsMenuEntries (c.state, {});
        // One row more than the labels, for the header. The check is fatal because the rows are
        // indexed below.
        ASSERT_EQ (rows.size(), c.labels.size() + 1);
        EXPECT_EQ (rows[0].kind, kit::MenuEntry::Kind::header);
        EXPECT_EQ (rows[0].label, c.title);
        for (std::size_t i = 0; i < c.labels.size(); ++i)
            EXPECT_EQ (rows[i + 1].label, c.labels[i]);
        // Only the first entry after the header is compared. It is red where it deletes stem files
        // or aborts a split.
        EXPECT_EQ (rows[1].textColour == QColor (0xE7, 0x35, 0x50), c.red) << c.labels[0].toStdString();
    }
}

TEST_F (StemsBarTest, AnAbsentStemIsMarkedAndTakesNoClickAndAPresentOneCopies)
{
    FakeEngine::instance().setIntFor ("mixClip_areStemsAvailable", editorClip, 1);
    // Stem 1 is left out although the clip reports its stems as available, so the badge shows them
    // while one of its cells is marked.
    giveStems ({ 0, 2, 3 });
    auto view = bar();
    ASSERT_EQ (view->badge()->shows(), StemsBadge::Shows::available);
    EXPECT_EQ (view->rowColour(), QColor (0x0C, 0x0D, 0x0E));
    auto* absent = view->badge()->cell (1);
    // The absent cell is a different kind of widget, not a disabled copy button, so the cast gives
    // null.
    EXPECT_EQ (dynamic_cast<editor::CopyStemButton*> (absent), nullptr);
    EXPECT_EQ (toolTipOf (*absent), "Stem file missing");
    click (*absent);
    // Copying a stem starts by making a clip from state XML; no such call means that the click did
    // nothing.
    EXPECT_EQ (FakeEngine::instance().callCount ("mixClip_fromStateXml"), 0);

    auto* bass = dynamic_cast<editor::CopyStemButton*> (view->badge()->cell (0));
    ASSERT_NE (bass, nullptr);
    EXPECT_EQ (toolTipOf (*bass), "Copy Bass to clipboard");
    EXPECT_EQ (editor::CopyStemButton::stemColour (0), QColor (0x4D, 0xAE, 0xCB));
    EXPECT_EQ (editor::CopyStemButton::stemColour (2), QColor (0xFC, 0x95, 0x4B));
    // The handle of the copied clip. It differs from the editor's own clip, so the calls below
    // show that only the copy is altered.
    FakeEngine::instance().setPointer ("mixClip_fromStateXml", reinterpret_cast<void*> (std::uintptr_t { 0x7800 }));
    click (*bass);
    // Stem mode is turned off on the copy before its song is replaced by 0x9000, the handle
    // giveStems() made for stem 0.
    EXPECT_EQ (callsOf ({ "mixClip_enableStemMode", "mix_replaceSongInClip" }),
               (std::vector<std::string> { "mixClip_enableStemMode(0x7800, 0)", "mix_replaceSongInClip(0x7000, 0x7800, 0x9000)" }));
    EXPECT_TRUE (bass->isConfirming());
    EXPECT_EQ (FakeEngine::instance().callCount ("mixClip_free"), 1) << "the copy is freed once the clipboard has it";
}

TEST_F (StemsBarTest, StemModeWithoutStemsPulsesTheIndicatorAndShowsTheGreyIcon)
{
    // No stems are given in this test, so the mode is on with nothing to play from, which is what
    // the pulse and the grey icon tell.
    FakeEngine::instance().setIntFor ("mixClip_stemModeEnabled", editorClip, 1);
    auto view = bar();
    auto* mode = view->modeButton();
    ASSERT_NE (mode, nullptr);
    EXPECT_EQ (mode->indicatorColour(), QColor (0xC3, 0xDA, 0xDE));
    EXPECT_EQ (mode->iconPath(), "assets/icons/stems_grey.svg");
    EXPECT_TRUE (mode->isPulsing());
    // One pulse spans 1.6: full at the start, down to 0.3 halfway, and full again at the end, so
    // that it repeats without a jump.
    EXPECT_NEAR (kit::PulseAnimation::indicatorOpacityAt (0.0), 1.0, 1e-9);
    EXPECT_NEAR (kit::PulseAnimation::indicatorOpacityAt (0.8), 0.3, 1e-9);
    EXPECT_NEAR (kit::PulseAnimation::indicatorOpacityAt (1.6), 1.0, 1e-9);
    EXPECT_EQ (view->rowColour(), QColor (0x0C, 0x0D, 0x0E));

    FakeEngine::instance().setIntFor ("mixClip_stemModeEnabled", editorClip, 0);
    view->refresh();
    // The button is asked for again instead of using the earlier pointer, so the test does not
    // depend on the button outliving a refresh.
    EXPECT_FALSE (view->modeButton()->isPulsing());
    // The lighter row colour appears with neither stem mode nor available stems. Either one alone
    // gives the darker colour, as the stem mode here and the available stems in the copy test
    // show.
    EXPECT_EQ (view->rowColour(), QColor (0x17, 0x1A, 0x1C));
}

TEST_F (StemsBarTest, SplittingStartsOnceAndNotAgainWhileItRuns)
{
    auto view = bar();
    ASSERT_EQ (view->badge()->shows(), StemsBadge::Shows::split);
    EXPECT_EQ (view->badge()->faceText(), "SPLIT STEMS");
    click (*view->badge()->face());
    // A split also turns stem mode on for the clip, after the analysis has been started.
    EXPECT_EQ (callsOf ({ "songInfo_analyseStems", "mixClip_enableStemMode" }),
               (std::vector<std::string> { "songInfo_analyseStems(0x7400)", "mixClip_enableStemMode(0x7200, 1)" }));

    FakeEngine::instance().setIntFor ("songInfo_isAnalysingStems", editorSong, 1);
    FakeEngine::instance().setRealFor ("songInfo_stemsAnalysisProgress", editorSong, 0.05);
    // Splitting and toggling the mode are both tried, as neither may start a second analysis. The
    // count of 1 is the one from the click.
    view->actions().splitStems();
    view->actions().toggleStemMode();
    EXPECT_EQ (FakeEngine::instance().callCount ("songInfo_analyseStems"), 1) << "none while one runs";
    // No refresh is called here: the bar has to notice the running analysis by itself. The badge
    // is fetched anew at each poll and may be null in between.
    ASSERT_TRUE (uitest::UiTestApp::waitUntil ([&] { return view->badge() != nullptr && view->badge()->shows() == StemsBadge::Shows::splitting; }));
    EXPECT_EQ (view->badge()->faceText(), "SPLITTING   5%");
}

TEST_F (StemsBarTest, StemEffectsGoOnlyToOverlappingTransitionsOfTheLaneWithoutOne)
{
    auto& fake = FakeEngine::instance();
    fake.setIntFor ("mixClip_laneIndex", editorClip, 1);
    fake.setInt ("mix_nrOfEffectBlocks", 4);
    struct Transition
    {
        std::uintptr_t address;
        std::int64_t lane;
        TimeRange range;
        bool hasEffect;
    };
    // The clip lies over beats 64 to 96 on lane 1.
    const Transition transitions[] = { { 0x6100, 1, { 90.0, 100.0 }, false }, { 0x6200, 1, { 60.0, 66.0 }, true },
                                       { 0x6300, 2, { 70.0, 80.0 }, false }, { 0x6400, 1, { 96.0, 104.0 }, false } };
    // Only 0x6100 qualifies, sharing beats 90 to 96 with the clip. 0x6200 overlaps but already has
    // an effect, 0x6300 is on another lane, and 0x6400 starts at beat 96, where the clip ends;
    // touching is not overlapping.
    for (std::size_t i = 0; i < 4; ++i)
    {
        const auto& t = transitions[i];
        fake.setPointerFor ("mix_effectBlock", i, reinterpret_cast<void*> (t.address));
        fake.setIntFor ("mixClipTransition_laneIndex", t.address, t.lane);
        fake.setRecord ("mixClipTransition_rangeOnMix", t.range, t.address);
        if (t.hasEffect)
            fake.setPointerFor ("mixClipTransition_stemEffect", t.address * 16, reinterpret_cast<void*> (std::uintptr_t { 0x51 }));
    }
    // The new effect's handle differs from the existing 0x51, so the expected call shows which
    // effect was added.
    fake.setPointer ("transitionEffect_fromUniqueId", reinterpret_cast<void*> (std::uintptr_t { 0x52 }));
    editing::addStemEffectsForClip (mix(), clip());
    // The transaction is opened before the first change and only once. The recorded call shows its
    // string argument merely as "text", so the effect's id is checked separately below.
    EXPECT_EQ (callsOf ({ "mix_beginNewTransaction", "transitionEffect_fromUniqueId", "mixClipTransition_addStemEffect" }),
               (std::vector<std::string> { "mix_beginNewTransaction(0x7000, Added stem effect)", "transitionEffect_fromUniqueId(text, 0x6100)",
                                           "mixClipTransition_addStemEffect(0x6100, 0x52)" }));
    EXPECT_EQ (fake.lastTextArgument ("transitionEffect_fromUniqueId"), "stems");
}

TEST_F (StemsBarTest, AFailedRelocationShowsItsMessageForFourSeconds)
{
    FakeEngine::instance().setIntFor ("mixClip_hasMissingStems", editorClip, 1);
    // Two stems with known file names, which the failure message has to list.
    giveStems ({ 0, 1 });
    auto view = bar();
    ASSERT_EQ (view->badge()->shows(), StemsBadge::Shows::missing);
    EXPECT_EQ (view->badge()->faceColour(), QColor (0xFE, 0xF1, 0xC7));
    EXPECT_EQ (view->badge()->missingMenu()->toolTip(), "Stem files are missing on disk");

    folders.answer.reset();
    view->actions().relocateStemsFolder();
    EXPECT_EQ (view->message(), nullptr) << "no choice, nothing happens";
    EXPECT_EQ (FakeEngine::instance().callCount ("songInfo_relocateStemsFolder"), 0);

    // The folder exists but is empty, and the engine has no success scripted for the relocation,
    // so the call is made and fails.
    QTemporaryDir folder;
    folders.answer = folder.path();
    view->actions().relocateStemsFolder();
    EXPECT_EQ (FakeEngine::instance().callCount ("songInfo_relocateStemsFolder"), 1);
    ASSERT_NE (view->message(), nullptr);
    EXPECT_EQ (view->message()->text(), "Couldn't relocate stems: the selected folder doesn't contain files matching the original stem "
                                        "filenames (stem0.wav, stem1.wav).");
    // The duration is checked as a constant, which spares the test a wait of four seconds.
    EXPECT_EQ (editor::ClipStemsBar::messageMs, 4000);

    // The engine would now report success, so the unchanged count shows that the path was turned
    // down before the engine was asked.
    FakeEngine::instance().setIntFor ("songInfo_relocateStemsFolder", editorSong, 1);
    folders.answer = folder.path() + "/gone";
    view->actions().relocateStemsFolder();
    EXPECT_EQ (FakeEngine::instance().callCount ("songInfo_relocateStemsFolder"), 1) << "a folder that does not exist is not tried";
}
} // namespace
