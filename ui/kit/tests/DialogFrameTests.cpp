#include "ui/kit/AppButton.h"
#include "ui/kit/ControlColours.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/IconView.h"
#include "ui/kit/LabelledDropDown.h"
#include "ui/kit/ProgressBar.h"
#include "ui/kit/TimedTransition.h"
#include "ui/testing/FakeMenuHost.h"
#include "ui/testing/ManualFrameClock.h"
#include "ui/testing/UiTestApp.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
namespace colours = kit::controlColours;

void click (QWidget& widget, QPointF at = {})
{
    const QPointF point = at.isNull() ? QPointF (widget.width() / 2.0, widget.height() / 2.0) : at;
    for (const auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease })
    {
        QMouseEvent event (type, point, widget.mapToGlobal (point), Qt::LeftButton,
                           type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent (&widget, &event);
    }
}

// Rows of `image` within `area` that hold a pixel unlike `background`.
std::vector<int> inkRows (const QImage& image, const QRect& area, const QColor& background)
{
    std::vector<int> rows;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (! uitest::pixelIs (image, x, y, background, 12))
            {
                rows.push_back (y);
                break;
            }
    return rows;
}

QWidget* sizedContent (int width, int height)
{
    auto* content = new QWidget;
    content->setFixedSize (width, height);
    return content;
}
} // namespace

// An empty bar still shows a 5 % sliver; a full one fills the track; a fraction past 1 or not a
// number stays on the track (it would draw beyond it, or a NaN rectangle).
TEST (ProgressBar, TheFilledPartIsFivePercentPlusTheFractionClampedAndNaNReadsAsZero)
{
    struct Case
    {
        double fraction;
        double filled;
    };
    for (const Case c : { Case { 0.0, 0.05 }, Case { 0.5, 0.525 }, Case { 1.0, 1.0 }, Case { 2.0, 1.0 }, Case { -1.0, 0.05 },
                          Case { std::numeric_limits<double>::quiet_NaN(), 0.05 }, Case { std::numeric_limits<double>::infinity(), 1.0 } })
    {
        SCOPED_TRACE (c.fraction);
        EXPECT_DOUBLE_EQ (kit::ProgressBar::filledPart (c.fraction), c.filled);
    }

    struct Probe
    {
        double fraction;
        std::vector<std::pair<int, QColor>> pixels;   // x in percent of 400
    };
    const Probe probes[] = {
        { 0.0, { { 4, colours::progressFill }, { 6, colours::progressTrack } } },
        { std::nan (""), { { 4, colours::progressFill }, { 6, colours::progressTrack } } },
        { 1.0, { { 50, colours::progressFill }, { 98, colours::progressFill } } },
        { 2.0, { { 50, colours::progressFill }, { 98, colours::progressFill } } },
    };
    for (const auto& probe : probes)
    {
        SCOPED_TRACE (probe.fraction);
        kit::ProgressBar bar (probe.fraction);
        const auto image = uitest::UiTestApp::render (bar, { 400, kit::ProgressBar::barHeight });
        EXPECT_EQ (bar.height(), 8);
        for (const auto& [percent, colour] : probe.pixels)
            uitest::expectPixel (image, 4 * percent, 4, colour, 4);
    }
}

TEST (DialogFrame, TheTitleSits24PixelsUnderTheTopRowAndTheContentBelowIt)
{
    kit::DialogFrame::Options options;
    options.title = "Export mix";
    kit::DialogFrame frame (sizedContent (360, 120), options);
    const auto image = uitest::UiTestApp::render (frame, frame.sizeHint());

    const int topRow = frame.topRowBottom();
    EXPECT_EQ (topRow, 16 + 32);
    EXPECT_EQ (frame.titleRect().top(), topRow + 24);
    EXPECT_EQ (frame.contentRect().top(), frame.titleRect().bottom() + 1 + 16);
    EXPECT_EQ (frame.content()->geometry(), frame.contentRect());
    EXPECT_EQ (frame.contentRect().left(), 16);
    EXPECT_EQ (frame.height() - frame.contentRect().bottom() - 1, 16);
    EXPECT_EQ (frame.leadingIcon()->geometry(), QRect ((frame.width() - 32) / 2, 16, 32, 32));
    EXPECT_EQ (frame.closeButton()->size(), QSize (24, 24));
    EXPECT_GT (frame.closeButton()->x(), frame.width() - 40);

    // The title's ink lies in its row, and nothing is drawn in the gap above it.
    const QRect band (16, topRow, frame.width() - 32, 24);
    EXPECT_TRUE (inkRows (image, band.adjusted (0, 0, 0, -1), colours::dialogSurface).empty());
    const auto title = inkRows (image, frame.titleRect(), colours::dialogSurface);
    ASSERT_FALSE (title.empty());
    EXPECT_GE (title.front(), frame.titleRect().top());
    // The surface inside, its 1 px border at the edge.
    uitest::expectPixel (image, 20, frame.height() / 2, colours::dialogSurface, 2);
    uitest::expectPixel (image, 0, frame.height() / 2, colours::dialogBorder, 40);
}

TEST (DialogFrame, WithoutATitleTheContentFollowsTheTopRowAndGap)
{
    kit::DialogFrame frame (sizedContent (300, 80), {});
    uitest::UiTestApp::render (frame, frame.sizeHint());
    EXPECT_TRUE (frame.titleRect().isNull());
    EXPECT_EQ (frame.contentRect().top(), 16 + 32 + 24);
    EXPECT_EQ (frame.content()->y(), 72);
}

// The close button closes the dialog first, then runs the closing action.
TEST (DialogFrame, TheCloseButtonClosesThenRunsTheAction)
{
    QWidget window;
    window.resize (800, 600);
    kit::DialogHost host (window);
    window.show();
    std::vector<std::string> order;
    kit::DialogFrame::Options options;
    options.onClose = [&] { order.push_back (host.openDialogs().empty() ? "action after close" : "action while open"); };
    auto* frame = host.open (new kit::DialogFrame (sizedContent (200, 60), options));
    EXPECT_TRUE (host.isVisible());
    click (*frame->closeButton());
    EXPECT_EQ (order, std::vector<std::string> { "action after close" });
    EXPECT_TRUE (frame->isHidden());
    EXPECT_FALSE (host.isVisible());
    // A second close does nothing.
    frame->close();
    EXPECT_EQ (order.size(), 1u);
}

// A notice closes on a click outside it (running its closing action); a dialog that carries a
// running task does not; a click inside either stays inside.
TEST (DialogHost, ANoticeClosesOnAClickOutsideATaskDialogDoesNot)
{
    QWidget window;
    window.resize (800, 600);
    kit::DialogHost host (window);
    window.show();
    for (const auto kind : { kit::DialogHost::Kind::notice, kit::DialogHost::Kind::task })
    {
        const bool notice = kind == kit::DialogHost::Kind::notice;
        SCOPED_TRACE (notice ? "notice" : "task");
        int closings = 0;
        kit::DialogFrame::Options options;
        options.onClose = [&closings] { ++closings; };
        auto* frame = host.open (new kit::DialogFrame (sizedContent (200, 60), options), kind);
        EXPECT_LE ((frame->geometry().center() - host.rect().center()).manhattanLength(), 2) << "centred";
        click (*frame, { 5, 5 });
        EXPECT_EQ (host.topDialog(), frame);
        click (host, { 3, 3 });
        EXPECT_EQ (closings, notice ? 1 : 0);
        EXPECT_EQ (host.topDialog() == nullptr, notice);
        if (! notice)
            frame->close();
        uitest::UiTestApp::processEvents();
    }
}

// The dialog fades in over 100 ms, timed by the animation clock, one frame at a time.
TEST (DialogFrame, ItOpensOver100Milliseconds)
{
    uitest::ManualFrameClock frames;
    double now = 1000.0;
    kit::TimedTransition::TimeOverride time ([&now] { return now; });
    QWidget window;
    window.resize (600, 400);
    kit::DialogHost host (window);
    window.show();
    auto* frame = host.open (new kit::DialogFrame (sizedContent (200, 60), {}));
    EXPECT_DOUBLE_EQ (frame->openingProgress(), 0.0);
    now += 50.0;
    frames.frame();
    EXPECT_GT (frame->openingProgress(), 0.0);
    EXPECT_LT (frame->openingProgress(), 1.0);
    now += 49.0;
    frames.frame();
    EXPECT_LT (frame->openingProgress(), 1.0);
    now += 1.0;
    frames.frame();
    EXPECT_DOUBLE_EQ (frame->openingProgress(), 1.0);
    EXPECT_EQ (frame->graphicsEffect(), nullptr);
    EXPECT_EQ (frames.runningTickers(), 0);
}

// The label in 12 px over a 24 high field that shows the choice; choosing calls with the index.
TEST (LabelledDropDown, TheLabelSitsOverThe24HighFieldAndAChoiceCallsWithItsIndex)
{
    uitest::FakeMenuHost menus;
    std::vector<int> chosen;
    kit::LabelledDropDown dropDown (menus, "Format", { "WAV", "MP3", "FLAC" }, 1, [&chosen] (int index) { chosen.push_back (index); });
    QWidget background;
    background.setStyleSheet ("background: black;");
    auto* layout = new QVBoxLayout (&background);
    layout->setContentsMargins (0, 0, 0, 0);
    layout->addWidget (&dropDown);
    const auto image = uitest::UiTestApp::render (background, { 240, dropDown.height() });
    layout->removeWidget (&dropDown);
    dropDown.setParent (nullptr);

    EXPECT_EQ (dropDown.fieldRect().height(), 24);
    EXPECT_EQ (dropDown.fieldRect().top(), kit::LabelledDropDown::labelHeight + 4);
    EXPECT_EQ (dropDown.shownText(), "MP3");
    // The label's ink is above the gap; the field is filled below it.
    const auto label = inkRows (image, QRect (0, 0, 120, dropDown.fieldRect().top()), Qt::black);
    ASSERT_FALSE (label.empty());
    EXPECT_LT (label.back(), kit::LabelledDropDown::labelHeight);
    EXPECT_LE (static_cast<int> (label.size()), 12);
    uitest::expectPixel (image, 4, dropDown.fieldRect().top() + 2, colours::fieldSurface, 3);

    click (dropDown, dropDown.fieldRect().center());
    ASSERT_EQ (menus.openCount(), 1);
    EXPECT_TRUE (menus.last().menu.find ("MP3")->checked);
    EXPECT_TRUE (menus.last().menu.choose ("FLAC"));
    EXPECT_EQ (chosen, std::vector<int> { 2 });
    // The owner sets the selection; a click on the label opens nothing.
    dropDown.setSelected (2);
    EXPECT_EQ (dropDown.shownText(), "FLAC");
    menus.close (0);
    click (dropDown, { 5, 5 });
    EXPECT_EQ (menus.openCount(), 0);
    // No selection shows nothing.
    dropDown.setSelected (std::nullopt);
    EXPECT_TRUE (dropDown.shownText().isEmpty());
}
