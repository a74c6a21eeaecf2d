/*
 * Draws a chip for the first pending tutorial and opens that tutorial's dialog on a click. The
 * queue drives it: each change runs follow, which sizes the chip to the title or collapses it to
 * nothing, and starts or stops the frame ticker. Fade and glow keep no state of their own; both
 * are computed from the time since the chip was last shown. Closing the dialog marks the tip as
 * seen in the queue.
 */
#include "ui/editor/TutorialsButton.h"

#include "ui/bridge/MixPlayerFunctions.h"
#include "ui/bridge/MixProjectFunctions.h"
#include "ui/editor/TutorialVideoView.h"
#include "ui/editor/VideoFacility.h"
#include "ui/kit/DialogFrame.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"
#include "ui/kit/TimedTransition.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace editor
{
namespace
{
    const QColor iconColour { 0xE3, 0xE8, 0xEA };
    const QColor closeColour { 0xCA, 0xD4, 0xD7 };
    constexpr int iconGap = 12;
    constexpr int closeGap = 8;

    QFont titleFont()
    {
        return kit::Fonts::flex (14, 250, 90);
    }

    // Qt's curve starts at (0, 0) by itself, so two control points and the end at (1, 1) define it
    // fully.
    QEasingCurve cubic (QPointF first, QPointF second)
    {
        QEasingCurve curve (QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment (first, second, QPointF (1.0, 1.0));
        return curve;
    }

    QColor blend (const QColor& from, const QColor& to, double amount)
    {
        // Moves each channel by the given share: from 100 to 200 at 0.25 gives 125. Alpha is not
        // carried over, so the result is opaque.
        auto mix = [amount] (int a, int b) { return static_cast<int> (std::lround (a + (b - a) * amount)); };
        return { mix (from.red(), to.red()), mix (from.green(), to.green()), mix (from.blue(), to.blue()) };
    }

    // The dialog's body: the tip's text over its video, which the body owns.
    class TipContent : public QWidget
    {
    public:
        TipContent (const bridge::TutorialVideo& tip, std::unique_ptr<VideoFacility> player) : video (std::move (player))
        {
            auto* layout = new QVBoxLayout (this);
            layout->setContentsMargins (0, 0, 0, 0);
            layout->setSpacing (16);
            auto* text = new QLabel (tip.description, this);
            text->setWordWrap (true);
            text->setFont (kit::Fonts::flex (14, 300));
            layout->addWidget (text);
            // Without a player the body holds the text alone.
            if (video)
                layout->addWidget (new TutorialVideoView (*video, this), 1);
            setMinimumSize (400, 300);
        }

    private:
        std::unique_ptr<VideoFacility> video;
    };
} // namespace

TutorialsButton::TutorialsButton (Services given, Options chosen, QWidget* parent, toolkit::FrameClock& clock)
    : kit::HoverWidget (parent),
      services (std::move (given)),
      options (chosen),
      fadeCurve (cubic ({ 0.95, 0.05 }, { 0.795, 0.035 })),
      glowCurve (cubic ({ 0.47, 0.0 }, { 0.745, 0.715 })),
      ticker ([this] { update(); }, clock)
{
    setCursor (Qt::PointingHandCursor);
    queueChanged = services.queue.listen ([this] { follow(); });
    startMs = kit::TimedTransition::nowMs();
    // The queue may already hold a tip, and listening reports only later changes. The ticker
    // starts no earlier than showEvent, since the chip is not visible yet.
    follow();
}

// A dialog still open when the chip ends closes later without touching the queue (its closing
// action holds a weak guard of the chip).
TutorialsButton::~TutorialsButton() = default;

void TutorialsButton::follow()
{
    // Collapsing to a zero size takes the chip out of view without hiding the widget. The start
    // time stays as it was, so a tip that replaces another does not fade in again.
    const bool shows = showsTip();
    setFixedSize (shows ? sizeHint() : QSize (0, 0));
    // Ticks only request repaints, so they run just while there is a visible, animated chip to
    // redraw.
    if (shows && options.animate && isVisible())
        ticker.start();
    else
        ticker.stop();
    update();
}

void TutorialsButton::showEvent (QShowEvent* event)
{
    kit::HoverWidget::showEvent (event);
    // Fade and glow start over each time the chip is shown, and the start time must be set before
    // follow starts the ticker.
    startMs = kit::TimedTransition::nowMs();
    follow();
}

void TutorialsButton::hideEvent (QHideEvent* event)
{
    kit::HoverWidget::hideEvent (event);
    ticker.stop();
}

QSize TutorialsButton::sizeHint() const
{
    if (! showsTip())
        return { 0, 0 };
    // The title is measured in the same font that paintEvent uses, and the sum mirrors its layout,
    // so the space between icon and close mark fits the text exactly.
    const int text = QFontMetrics (titleFont()).horizontalAdvance (services.queue.pending().front().title);
    return { paddingX + iconSize + iconGap + text + closeGap + closeSize + paddingX, chipHeight };
}

kit::DialogFrame* TutorialsButton::openDialog() const
{
    return dialog.data();
}

double TutorialsButton::elapsedMs() const
{
    // Never negative, so the curves get no progress below 0 if the clock reads earlier than the
    // start.
    return std::max (0.0, kit::TimedTransition::nowMs() - startMs);
}

double TutorialsButton::fadeOpacity() const
{
    if (! options.animate || ! options.fade)
        return 1.0;
    // Progress stops at 1 once fadeMs has passed, so the chip then stays at the curve's end value.
    return fadeCurve.valueForProgress (std::min (1.0, elapsedMs() / fadeMs));
}

double TutorialsButton::glowPhase() const
{
    if (! options.animate)
        return 0.0;
    // The glow waits for the fade to finish, or starts at once when there is none.
    const double sinceFade = elapsedMs() - (options.fade ? fadeMs : 0.0);
    if (sinceFade <= 0.0)
        return 0.0;
    const double cycle = std::fmod (sinceFade, 2.0 * glowMs);
    // A triangle wave over two glow periods: it rises from 0 to 1 in the first and falls back in
    // the second. At 1.5 periods the progress is 2 - 1.5 = 0.5, on the way down.
    const double progress = cycle <= glowMs ? cycle / glowMs : 2.0 - cycle / glowMs;
    return glowCurve.valueForProgress (progress);
}

void TutorialsButton::mouseReleaseEvent (QMouseEvent* event)
{
    // openTip reads the front of the queue, so it must be reached only while a tip shows.
    if (event->button() == Qt::LeftButton && rect().contains (event->position().toPoint()) && showsTip())
        openTip();
}

void TutorialsButton::openTip()
{
    // Playback is stopped only when a project is loaded and has a mix.
    if (const auto project = bridge::loadedPlayerProject(); project && bridge::loadedMixOf (*project))
        bridge::stopPlayback();

    // The tip shown is the one the dialog is about; the queue may gain another first meanwhile.
    const bridge::TutorialVideo tip = services.queue.pending().front();
    kit::DialogFrame::Options frame;
    frame.title = tip.title;
    frame.leadingIcon = QString::fromLatin1 (helpIcon);
    frame.minimumSize = { 440, 0 };
    auto& queue = services.queue;
    // The action holds its own copy of the tip, so closing marks the one that was shown even if
    // another has moved to the front. The guard is tested first because the queue may be touched
    // only while the chip lives.
    frame.onClose = [&queue, tip, guard = std::weak_ptr<const int> (alive)] {
        if (guard.expired())
            return;
        // The list can have been emptied while the dialog was open; then there is nothing left to
        // mark.
        if (queue.pending().empty())
        {
            std::fprintf (stderr, "List is already empty!\n");
            return;
        }
        queue.markSeen (tip);
    };
    auto video = services.makeVideo ? services.makeVideo (tip) : nullptr;
    // A custom prompt replaces the standard frame and gets only the tip, the video and the close
    // action. It has to run that action for the tip to be marked as seen.
    if (services.makePrompt)
    {
        dialog = services.dialogs.open (services.makePrompt (tip, std::move (video), std::move (frame.onClose)));
        return;
    }
    dialog = services.dialogs.open (new kit::DialogFrame (new TipContent (tip, std::move (video)), std::move (frame)));
}

void TutorialsButton::paintEvent (QPaintEvent*)
{
    if (! showsTip())
        return;
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setOpacity (fadeOpacity());

    const bool over = hovered();
    // The glow goes at most halfway to the hover colours. Under the pointer those colours are
    // already in full use, so it is switched off.
    const double glow = over ? 0.0 : 0.5 * glowPhase();
    QLinearGradient gradient (0, 0, width(), 0);
    gradient.setColorAt (0, blend (gradientStart (over), gradientStart (true), glow));
    gradient.setColorAt (1, blend (gradientEnd (over), gradientEnd (true), glow));
    painter.setPen (Qt::NoPen);
    painter.setBrush (gradient);
    // Half the height gives fully round ends, up to a radius of 100.
    const double radius = std::min (100.0, height() / 2.0);
    painter.drawRoundedRect (QRectF (rect()), radius, radius);

    const double middle = height() / 2.0;
    kit::Icons::paint (painter, QRectF (paddingX, middle - iconSize / 2.0, iconSize, iconSize), QString::fromLatin1 (helpIcon), iconColour);
    const int textLeft = paddingX + iconSize + iconGap;
    const int textRight = width() - paddingX - closeSize - closeGap;
    painter.setFont (titleFont());
    painter.setPen (over ? QColor (0xE3, 0xE8, 0xEA) : QColor (0xF4, 0xF7, 0xF7));
    painter.drawText (QRect (textLeft, 0, textRight - textLeft, height()), Qt::AlignLeft | Qt::AlignVCenter, services.queue.pending().front().title);
    kit::Icons::paint (painter, QRectF (width() - paddingX - closeSize, middle - closeSize / 2.0, closeSize, closeSize),
                       QStringLiteral ("assets/icons/close.svg"), closeColour);
}
} // namespace editor
