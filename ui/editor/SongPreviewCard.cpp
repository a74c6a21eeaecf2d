/*
 * Shows and controls the song player, which holds all playback state: position and duration are
 * asked for anew at each paint and click, and the player's notices just cause repaints. The
 * rectangle functions are the single source of layout for drawing, hit testing and the cursor, so
 * a change in one of them moves all three together. When the compact form shows nothing they
 * return empty rectangles, and clicks are ignored. A click in the seek area becomes a fraction of
 * its width, which is passed to the player.
 */
#include "ui/editor/SongPreviewCard.h"

#include "ui/bridge/SongPlayerService.h"
#include "ui/bridge/SongRecord.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"
#include "ui/kit/TimeTexts.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace editor
{
namespace
{
    const QColor elapsedColour { 0xAF, 0xB9, 0xBD };
    const QColor totalColour { 0x85, 0x94, 0x9C };
    constexpr int seekBarHeight = 8;
    constexpr int compactRightSpace = 16;
    constexpr int compactGap = 2;
    constexpr int compactBarRightSpace = 8;
    constexpr int compactTimeBoxWidth = 36;

    QString clock (double seconds)
    {
        // Whole seconds are cut, not rounded, so the text does not run ahead of the playhead: 59.9
        // counts as 59.
        return kit::clockText (kit::minutesSeconds (std::trunc (seconds)));
    }
} // namespace

SongPreviewCard::SongPreviewCard (bridge::SongPlayerService& songPlayer, Form form, QWidget* parent)
    : QWidget (parent), player (songPlayer), shape (form)
{
    // Without tracking, Qt sends move events only while a button is held, and the cursor would not
    // change on hover.
    setMouseTracking (true);
    playStatus = player.playStatusNotifier.listen ([this] { update(); });
    loadedSong = player.loadedSongNotifier.listen ([this] { update(); });
    ticks = player.playheadNotifier.subscribe ([this] { update(); });
    // The compact form keeps a free height and centres its button and bar in whatever it gets.
    if (shape == Form::card)
        setFixedHeight (cardHeight);
}

double SongPreviewCard::durationSeconds() const
{
    return bridge::SongRecord::fromInfo (player.loadedSong()).lengthInSeconds;
}

bool SongPreviewCard::hasSong() const
{
    return player.loadedSong().song != nullptr;
}

std::optional<double> SongPreviewCard::playedFraction() const
{
    const double duration = durationSeconds();
    // NaN fails the comparison and infinity fails isfinite, so the division below gets a usable
    // duration.
    if (! hasSong() || ! (duration > 0.0) || ! std::isfinite (duration))
        return std::nullopt;
    const double position = player.playheadPosition();
    // A playhead that is not finite counts as the start, and one past the end as 1: 90 s of 180 s
    // gives 0.5, 200 s gives 1.
    return std::isfinite (position) ? std::clamp (position / duration, 0.0, 1.0) : 0.0;
}

bool SongPreviewCard::showsContent() const
{
    return shape == Form::card || (width() >= compactMinimumWidth && hasSong());
}

QSize SongPreviewCard::sizeHint() const
{
    return shape == Form::card ? QSize (320, cardHeight) : QSize (compactTimeWidth + compactRightSpace, compactHeight);
}

// Geometry.

QRect SongPreviewCard::buttonRect() const
{
    if (! showsContent())
        return {};
    if (shape == Form::card)
        return { (width() - buttonSize) / 2, padding, buttonSize, buttonSize };
    return { 0, (height() - buttonSize) / 2, buttonSize, buttonSize };
}

QRect SongPreviewCard::elapsedRect() const
{
    if (! showsContent())
        return {};
    // The space left of the centred button: at 320 px wide it runs from 8 for 140 px, up to the
    // button's left edge at 148.
    if (shape == Form::card)
        return { padding, padding, width() / 2 - buttonSize / 2 - padding, buttonSize };
    if (width() < compactTimeWidth)
        return {};
    return { width() - compactTimeBoxWidth, 0, compactTimeBoxWidth, height() };
}

QRect SongPreviewCard::totalRect() const
{
    if (shape != Form::card)
        return {};
    // The button's right edge; at 320 px this is 172, which leaves 140 px, the same as for the
    // elapsed time.
    const int left = (width() + buttonSize) / 2;
    return { left, padding, width() - padding - left, buttonSize };
}

QRect SongPreviewCard::barRect() const
{
    if (! showsContent())
        return {};
    if (shape == Form::card)
        return { padding, padding + buttonSize + 4, width() - 2 * padding, barHeight };
    const int left = buttonSize + compactGap;
    // The bar gets longer when the time disappears: at 100 px it runs from 26 to 56, at 99 px from
    // 26 to 75.
    const int right = width() >= compactTimeWidth ? width() - compactTimeBoxWidth - compactBarRightSpace
                                                  : width() - compactRightSpace - compactBarRightSpace;
    return { left, (height() - seekBarHeight) / 2, std::max (0, right - left), seekBarHeight };
}

QRect SongPreviewCard::seekAreaRect() const
{
    if (! showsContent())
        return {};
    if (shape == Form::compact)
        return barRect();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 before the gap of 4. In
    // the card the bar ends at row 39, so the area starts at 44 and is 50 px high.
    const int top = barRect().bottom() + 1 + 4;
    return { padding, top, width() - 2 * padding, std::max (0, height() - padding - top) };
}

// Input.

void SongPreviewCard::seekAt (double x, const QRect& area)
{
    // An empty fraction means no song or no usable duration, where a position in the song has no
    // meaning.
    if (area.width() <= 0 || ! playedFraction())
        return;
    player.seekTo (std::clamp ((x - area.left()) / area.width(), 0.0, 1.0));
}

void SongPreviewCard::mouseMoveEvent (QMouseEvent* event)
{
    const bool clickable = seekAreaRect().contains (event->position().toPoint()) || buttonRect().contains (event->position().toPoint());
    setCursor (clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SongPreviewCard::mouseReleaseEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || ! showsContent())
        return;
    const auto at = event->position();
    // The button is tested first and returns, so one click cannot both toggle playback and seek.
    if (QRectF (buttonRect()).contains (at))
    {
        if (player.isPlaying())
            player.stop();
        else
            player.play();
        update();
        return;
    }
    // The area's right edge is the song's end: a click on its last pixel seeks to 1.
    const auto area = seekAreaRect();
    // In an area from 8 and 304 px wide, right() is 311; a click there is passed on as 312, and
    // (312 - 8) / 304 is 1.
    if (at.x() >= area.left() && at.x() <= area.right() + 1 && at.y() >= area.top() && at.y() <= area.bottom() + 1)
        seekAt (at.x() >= area.right() ? area.left() + area.width() : at.x(), area);
}

// Drawing.

void SongPreviewCard::paintEvent (QPaintEvent*)
{
    if (! showsContent())
        return;
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    const auto fraction = playedFraction();

    if (shape == Form::card)
    {
        QLinearGradient background (0, 0, 0, height());
        background.setColorAt (0, QColor (0x23, 0x28, 0x2B));
        background.setColorAt (1, QColor (0x17, 0x1A, 0x1C));
        painter.setPen (Qt::NoPen);
        painter.setBrush (background);
        painter.drawRoundedRect (QRectF (rect()), 4, 4);

        painter.setFont (kit::Fonts::mono (16, 400));
        painter.setPen (elapsedColour);
        painter.drawText (elapsedRect(), Qt::AlignLeft | Qt::AlignVCenter, clock (hasSong() ? player.playheadPosition() : 0.0));
        painter.setPen (totalColour);
        painter.drawText (totalRect(), Qt::AlignRight | Qt::AlignVCenter, clock (durationSeconds()));
    }

    // The icon shows what a click would do, so it is the pause icon while the song plays.
    kit::Icons::paint (painter, buttonRect(), QString::fromLatin1 (player.isPlaying() ? "assets/icons/pause.svg" : "assets/icons/play.svg"),
                       buttonColour());

    const auto bar = barRect();
    QPainterPath clip;
    clip.addRoundedRect (QRectF (bar), shape == Form::compact ? 4.0 : 2.0, shape == Form::compact ? 4.0 : 2.0);
    painter.save();
    // The clip rounds the bar's outer corners while the played part keeps a straight moving edge.
    // The save and restore around it keep the clip away from the time text drawn afterwards.
    painter.setClipPath (clip);
    painter.fillRect (bar, trackColour());
    if (fraction && *fraction > 0.0)
        painter.fillRect (QRectF (bar.left(), bar.top(), bar.width() * *fraction, bar.height()), playedColour());
    painter.restore();

    // The rectangle is empty below compactTimeWidth, which leaves the time out.
    if (const auto time = elapsedRect(); shape == Form::compact && ! time.isEmpty())
    {
        painter.setFont (kit::Fonts::mono (11, 500));
        painter.setPen (elapsedColour);
        painter.drawText (time, Qt::AlignCenter, clock (player.playheadPosition()));
    }
}
} // namespace editor
