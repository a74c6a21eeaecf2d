/*
 * Paints a one-line strip of text, link and close icon without child widgets, and matches clicks
 * against the same rectangles that place the link and the icon. Dismissal takes a detour through
 * the preference: dismiss() only writes it, and follow(), run by the listener and once at
 * construction, sets the visibility.
 */
#include "ui/app/DownloadMusicBanner.h"

#include "ui/app/services/HelpLinks.h"
#include "ui/bridge/UiPreferences.h"
#include "ui/kit/ControlColours.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/Icons.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace app
{
namespace
{
    constexpr int bannerHeight = 36;
    constexpr int padding = 12;
    constexpr const char* closeIcon = "assets/icons/close.svg";

    // Shared by measuring and painting; if the two used different fonts, the link's click area
    // would drift away from its text.
    QFont bannerFont()
    {
        return kit::Fonts::roboto (13);
    }
} // namespace

DownloadMusicBanner::DownloadMusicBanner (bridge::UiPreferences& uiPreferences, UrlLauncher& urlLauncher, QString base, QWidget* parent)
    : QWidget (parent), preferences (uiPreferences), launcher (urlLauncher), webBase (std::move (base))
{
    setFixedHeight (bannerHeight);
    dismissed = preferences.downloadMusicBannerDismissed().listen ([this] { follow(); });
    // Applies the stored value straight away, so a banner dismissed earlier starts hidden.
    follow();
}

void DownloadMusicBanner::follow()
{
    setVisible (! preferences.downloadMusicBannerDismissed().read());
}

void DownloadMusicBanner::openLink()
{
    openDownloadSourcesLink (launcher, webBase);
}

void DownloadMusicBanner::dismiss()
{
    preferences.downloadMusicBannerDismissed().write (true);
}

// The link begins where the plain text ends: if that text is 270 pixels wide, it starts at 12 +
// 270 = 282. It is as tall as the banner, so a click above or below the letters counts too.
QRect DownloadMusicBanner::linkRect() const
{
    const QFontMetrics metrics (bannerFont());
    const int start = padding + metrics.horizontalAdvance (QString::fromUtf8 (text));
    return { start, 0, metrics.horizontalAdvance (QString::fromUtf8 (linkText)), height() };
}

QRect DownloadMusicBanner::closeRect() const
{
    // A 20-pixel square kept at the right edge: at a width of 600 and a height of 36 its corner is
    // at 568, 8. It depends on the current width, so it is computed on each call.
    return { width() - padding - 20, (height() - 20) / 2, 20, 20 };
}

void DownloadMusicBanner::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (Qt::NoPen);
    painter.setBrush (kit::controlColours::fieldSurface);
    painter.drawRoundedRect (QRectF (rect()), 4, 4);
    painter.setFont (bannerFont());
    painter.setPen (kit::controlColours::lightGrey);
    painter.drawText (QRect (padding, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8 (text));
    QFont link = bannerFont();
    link.setUnderline (true);
    painter.setFont (link);
    painter.setPen (kit::controlColours::switchOn);
    painter.drawText (linkRect(), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8 (linkText));
    // The icon is drawn 2 pixels inside the square on each side, 16 by 16, which leaves a click
    // area larger than the picture.
    kit::Icons::paint (painter, QRectF (closeRect()).adjusted (2, 2, -2, -2), closeIcon, kit::controlColours::midGrey);
}

void DownloadMusicBanner::mouseReleaseEvent (QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    // The close square is tested first, so it wins where a narrow banner makes it overlap the
    // link.
    if (closeRect().contains (at))
        dismiss();
    else if (linkRect().contains (at))
        openLink();
}
} // namespace app
