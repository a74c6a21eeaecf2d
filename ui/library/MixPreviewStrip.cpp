/*
 * Mirrors the shared mix player and sends clicks back to it. refresh() copies the player's state
 * into members and paintEvent draws from those alone. The button and the bar command the player
 * without touching the members, so their effect appears at the next refresh. The frame ticker runs
 * refresh() between the show and hide events.
 */
#include "ui/library/MixPreviewStrip.h"

#include "toolkit/FrameClock.h"
#include "ui/bridge/MixItemSequence.h"
#include "ui/bridge/MixPlayerFunctions.h"
#include "ui/bridge/MixProjectFunctions.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/TimeTexts.h"
#include "ui/kit/TransportButton.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace library
{
namespace
{
    const QColor textColour (0xE3, 0xE8, 0xEA);
    const QColor track (0x3C, 0x45, 0x49);
    const QColor fill (0xF4, 0xF7, 0xF7);
    constexpr int timeWidth = 56;
} // namespace

MixPreviewStrip::MixPreviewStrip (toolkit::FrameClock& clock, QWidget* parent)
    : QWidget (parent), ticker (std::make_unique<toolkit::FrameTicker> ([this] { refresh(); }, clock))
{
    play = new kit::TransportButton (kit::TransportButton::Kind::playPause, false, [] {
        auto& player = bridge::MixPlayerFunctions::shared();
        if (player.isPlaying())
            player.stop();
        else
            player.play();
    }, this);
    play->setFixedSize (28, 28);
    // Needs `play` to exist, as refresh() sets the button's state; the ticker made above does not
    // start before the strip is shown.
    refresh();
}

MixPreviewStrip::~MixPreviewStrip() = default;

// False without a loaded project, without a loaded mix or without clips. The button's enabled
// state and the click on the bar share this test, so both act under the same condition.
bool MixPreviewStrip::loadedMixHasClips() const
{
    const auto project = bridge::MixPlayerFunctions::shared().loadedProject();
    if (project.isNull())
        return false;
    const auto mix = bridge::loadedMixOf (project);
    return mix && bridge::mixHasClips (*mix);
}

void MixPreviewStrip::refresh()
{
    auto& player = bridge::MixPlayerFunctions::shared();
    const auto project = player.loadedProject();
    seconds = project.isNull() ? 0.0 : bridge::MixProjectFunctions::shared().durationSecs (project);
    const double at = player.playheadPositionInSeconds();
    position = kit::clockText (kit::minutesSeconds (at));
    duration = kit::clockText (kit::minutesSeconds (seconds));
    // A zero or NaN length and a playhead that is not finite give 0, which keeps the division and
    // the pixel width in paintEvent defined. A playhead at 90 s of 360 s gives 0.25; one past the
    // end stays at 1.
    progress = seconds > 0.0 && std::isfinite (at) ? std::clamp (at / seconds, 0.0, 1.0) : 0.0;
    play->setPlaying (player.isPlaying());
    play->setEnabled (loadedMixHasClips());
    update();
}

QRect MixPreviewStrip::barRect() const
{
    // Starts 2 px under the row, at y = 34, and ends at 38 of the 40 px that sizeHint asks for.
    return { 0, rowHeight + 2, width(), barHeight };
}

void MixPreviewStrip::resizeEvent (QResizeEvent*)
{
    play->move ((width() - play->width()) / 2, (rowHeight - play->height()) / 2);
}

void MixPreviewStrip::showEvent (QShowEvent*)
{
    // The members may be stale after a time hidden, so they are read before the first tick.
    refresh();
    ticker->start();
}

void MixPreviewStrip::hideEvent (QHideEvent*)
{
    ticker->stop();
}

void MixPreviewStrip::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setFont (kit::Fonts::mono (12.0));
    painter.setPen (textColour);
    painter.drawText (QRect (0, 0, timeWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, position);
    painter.drawText (QRect (width() - timeWidth, 0, timeWidth, rowHeight), Qt::AlignRight | Qt::AlignVCenter, duration);
    if (seconds > 0.0)
    {
        const QRect bar = barRect();
        painter.fillRect (bar, track);
        // With a 320 px bar and a progress of 0.25 the filled part is 80 px wide.
        painter.fillRect (QRect (bar.left(), bar.top(), static_cast<int> (std::round (bar.width() * progress)), bar.height()), fill);
    }
}

void MixPreviewStrip::mouseReleaseEvent (QMouseEvent* event)
{
    // The bar is 4 px high, so 4 px more above and below count as a hit, 12 px in all. A release
    // at x = 240 of 320 seeks to 0.75.
    const QRect bar = barRect().adjusted (0, -4, 0, 4);
    if (event->button() != Qt::LeftButton || ! bar.contains (event->position().toPoint()) || width() <= 0 || ! loadedMixHasClips())
        return;
    // The player takes a share of the mix's length.
    bridge::MixPlayerFunctions::shared().seekTo (std::clamp (event->position().x() / width(), 0.0, 1.0));
}
} // namespace library
