/*
 * Clicks through the tutorial prompt and checks what each button does to the queue, the stored
 * seen flags and the dialog, then renders small library widgets to images and reads their pixels.
 * PromptFixture joins a temporary preference file, a tip queue, a window and a dialog host. A test
 * suggests tips first and calls open() after, because the chip's click shows a tip that is already
 * pending. It then clicks a button of the prompt and compares the queue, the store and the two
 * counters.
 */
#include "toolkit/PreferenceStore.h"
#include "ui/bridge/TutorialVideoQueue.h"
#include "ui/editor/TutorialsButton.h"
#include "ui/editor/VideoFacility.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"
#include "ui/library/BusySpinner.h"
#include "ui/library/ColourOption.h"
#include "ui/library/RoundBadge.h"
#include "ui/library/TutorialPrompt.h"
#include "ui/library/tests/SongTableFixture.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/ScriptedMouse.h"
#include "ui/testing/UiTestApp.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace
{
// Reads through at(), so an index past the end of the tutorial list throws instead of reading
// beyond it.
const bridge::TutorialVideo& tip (std::size_t index)
{
    return bridge::tutorialVideos().at (index);
}

/** The tutorials chip over a queue of its own, opening its tips in the prompt. */
struct PromptFixture
{
    PromptFixture()
    {
        window.resize (1000, 800);
        window.show();
        listening = queue.listen ([this] { ++notices; });
    }
    ~PromptFixture()
    {
        // The chip works on the queue, the dialog host and the window, so it goes first, while all
        // three still exist.
        chip.reset();
        std::filesystem::remove (file);
    }

    /** Opens the first pending tip through the chip; the prompt it shows. */
    library::TutorialPrompt& open()
    {
        // The callback stands in for the screen that would show the tip: it builds the real prompt
        // over the fixture's queue, but opening the tutorials page only adds to pagesOpened.
        chip = std::make_unique<editor::TutorialsButton> (
            editor::TutorialsButton::Services {
                queue, dialogs, {},
                [this] (const bridge::TutorialVideo& shown, std::unique_ptr<editor::VideoFacility> video, std::function<void()> onClose) {
                    return library::TutorialPrompt::makeDialog ({ shown.title, shown.description, std::move (video), queue,
                                                                  std::move (onClose), [this] { ++pagesOpened; } });
                } },
            editor::TutorialsButton::Options {}, &window);
        chip->move (10, 10);
        chip->show();
        uitest::clickCentre (*chip);
        // The prompt is the dialog opened last. The frame is kept so that tests can ask whether it
        // closed after the click.
        frame = dialogs.openDialogs().empty() ? nullptr : dialogs.openDialogs().back();
        EXPECT_NE (frame, nullptr);
        return *dynamic_cast<library::TutorialPrompt*> (frame->content());
    }

    // The process id keeps test programs running side by side apart. Fixtures within one process
    // share the name, so each must start and end without the file.
    std::filesystem::path file = std::filesystem::temp_directory_path() / ("mixwell-tutorial-prompt-" + std::to_string (::getpid()) + ".json");
    // Built from file, which therefore has to be declared above it. A leftover file is removed
    // before loading, or tips seen in an earlier run would count as seen here.
    std::shared_ptr<toolkit::PreferenceStore> store = [this] {
        std::filesystem::remove (file);
        return toolkit::PreferenceStore::load (file);
    }();
    // Holds on to the store, so it stays declared below it: members are destroyed in reverse
    // order, and the queue goes first.
    bridge::TutorialVideoQueue queue { *store };
    uitest::ManualFrameClock frames;
    QWidget window;
    kit::DialogHost dialogs { window };
    std::unique_ptr<editor::TutorialsButton> chip;
    kit::DialogFrame* frame = nullptr;
    kit::Listening listening;
    int notices = 0;
    int pagesOpened = 0;
};
} // namespace

TEST (TutorialPrompt, SkipAllSeesEveryPendingTipAndTellsTheQueueOnce)
{
    PromptFixture f;
    // Suggested in reverse, 2, 1, 0, so three tips are pending while the prompt shows one.
    for (std::size_t i : { 2u, 1u, 0u })
        f.queue.suggest (tip (i));
    auto& prompt = f.open();
    const auto size = f.frame->sizeHint();
    EXPECT_GE (f.frame->minimumWidth(), library::TutorialPrompt::minimumWidth);
    EXPECT_LE (f.frame->maximumWidth(), library::TutorialPrompt::maximumWidth);
    EXPECT_LE (f.frame->maximumHeight(), library::TutorialPrompt::maximumHeight);
    EXPECT_GT (size.width(), 0);
    EXPECT_EQ (prompt.okButton().width(), library::TutorialPrompt::okWidth);

    // Drops whatever was counted while suggesting and opening, so the check below counts the click
    // alone.
    f.notices = 0;
    uitest::clickCentre (prompt.skipButton());
    EXPECT_TRUE (f.queue.pending().empty());
    EXPECT_EQ (f.notices, 1) << "one notice for the whole list, not one per tip";
    // A key missing from the store reads as not seen through value_or, so each tip needs a stored
    // true to pass.
    for (std::size_t i : { 0u, 1u, 2u })
        EXPECT_TRUE (f.store->getBool (tip (i).seenKey).value_or (false)) << i;
    EXPECT_TRUE (f.frame->isClosed());
    EXPECT_TRUE (f.dialogs.openDialogs().empty());
}

TEST (TutorialPrompt, OkSeesTheShownTipAndLeavesTheNextPending)
{
    // Closing the prompt counts as seeing the tip, just as OK does. Each pass makes a new fixture,
    // so the tip seen in the first is unseen again in the second.
    for (const bool viaClose : { false, true })
    {
        SCOPED_TRACE (viaClose ? "the close button" : "OK");
        PromptFixture f;
        f.queue.suggest (tip (1));
        f.queue.suggest (tip (0));
        auto& prompt = f.open();
        uitest::clickCentre (viaClose ? prompt.closeButton() : prompt.okButton());
        EXPECT_TRUE (f.frame->isClosed());
        ASSERT_EQ (f.queue.pending().size(), 1u);
        // Tip 1 was suggested first, yet it is the one left: the prompt showed tip 0.
        EXPECT_EQ (f.queue.pending().front().seenKey, tip (1).seenKey);
        EXPECT_TRUE (f.store->getBool (tip (0).seenKey).value_or (false));
        EXPECT_EQ (f.pagesOpened, 0);
    }
}

TEST (TutorialPrompt, SkipAllWithNothingPendingOnlyCloses)
{
    PromptFixture f;
    f.queue.suggest (tip (0));
    auto& prompt = f.open();
    // Opening the tutorials page leaves the prompt up, so its skip button can still be clicked
    // below.
    uitest::clickCentre (prompt.moreButton());
    EXPECT_EQ (f.pagesOpened, 1);
    // Something else emptied the queue while the prompt was open.
    f.queue.markSeen (tip (0));
    f.notices = 0;
    uitest::clickCentre (prompt.skipButton());
    EXPECT_EQ (f.notices, 0);
    EXPECT_TRUE (f.frame->isClosed());
}

TEST (ColourOption, SwatchesInTheirMainShadesAndOnlyTheSelectedRowBacked)
{
    using library::ColourOption;
    // Indexed by colour code, so the rows must follow the codes from 0 (Grey) to 4 (Red), and a
    // further colour needs a row here.
    const struct
    {
        const char* name;
        QColor shade;
    } colours[] = {
        { "Grey", QColor (0x56, 0x72, 0x84) },  { "Blue", QColor (0x46, 0x89, 0x9D) }, { "Green", QColor (0xCB, 0xEB, 0x2A) },
        { "Orange", QColor (0xF1, 0x57, 0x31) }, { "Red", QColor (0xE7, 0x35, 0x50) },
    };
    for (int code = 0; code < ColourOption::colourCount; ++code)
        for (const bool selected : { false, true })
        {
            SCOPED_TRACE (std::string (colours[code].name) + (selected ? ", selected" : ""));
            ColourOption option (code, selected);
            option.resize (160, ColourOption::rowHeight);
            EXPECT_EQ (ColourOption::nameOf (code), colours[code].name);
            EXPECT_EQ (option.swatchRect().width(), 32);
            QImage image (option.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill (Qt::transparent);
            // DrawChildren alone leaves out the window background, which would otherwise fill the
            // image and hide whether the row paints its own backing.
            option.render (&image, {}, {}, QWidget::DrawChildren);
            const auto swatch = option.swatchRect().center();
            EXPECT_EQ (image.pixelColor (swatch).rgb(), colours[code].shade.rgb());
            // For the width of 160 this is pixel (158, 1), near the top right corner.
            // QColor::rgb() reports full opacity whatever the alpha, so the unselected case has to
            // test alpha itself.
            const QColor corner = image.pixelColor (option.width() - 2, 1);
            if (selected)
                EXPECT_EQ (corner.rgb(), ColourOption::backingShade (code).rgb());
            else
                EXPECT_EQ (corner.alpha(), 0) << "an unselected row has no background";
        }
}

TEST (SmallIndicators, BadgeAndSpinnerKeepTheirSizes)
{
    library::RoundBadge badge (QStringLiteral ("assets/icons/playlist.svg"));
    EXPECT_EQ (badge.size(), QSize (60, 60));
    QImage image (badge.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill (Qt::transparent);
    badge.render (&image, {}, {}, QWidget::DrawChildren);
    // In a circle of radius 30 around (30, 30), this point is 26 from the centre and so filled,
    // while (1, 1) is about 41 away and stays clear.
    EXPECT_EQ (image.pixelColor (30, 4).rgb(), library::RoundBadge::fill.rgb());
    EXPECT_EQ (image.pixelColor (1, 1).alpha(), 0) << "a circle, not a square";
    EXPECT_TRUE (librarytest::holdsColour (image, QRect (16, 16, 28, 28), Qt::white, 40)) << "the white icon at the centre";

    library::BusySpinner spinner;
    EXPECT_EQ (spinner.size(), QSize (50, 50));
}
