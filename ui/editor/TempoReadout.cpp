/*
 * Paints a small box with a song's tempo at the left and its speed change at the right. The texts
 * come from static functions of the content alone, so they can be worked out without a widget. New
 * content goes through setContent, which keeps the tooltip and the painting in step with it.
 */
#include "ui/editor/TempoReadout.h"

#include "ui/editor/ClipEditor.h"
#include "ui/kit/DelayedToolTip.h"
#include "ui/kit/Fonts.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <utility>

namespace editor
{
namespace
{
    const QColor boxColour { 0x13, 0x15, 0x17 };
    const QColor tempoColour { 0x85, 0x94, 0x9C };
    const QColor unitColour { 0x66, 0x75, 0x79 };
    const QColor speedColour { 0xAF, 0xB9, 0xBD };
    const QColor unchangedColour { 0x45, 0x50, 0x54 };
    // Must match what speedChangeText writes for no change, since paintEvent compares the two
    // texts to choose the dimmed look.
    const QString unchanged = QStringLiteral ("+0.0%");
    constexpr double padding = 8.0;
} // namespace

TempoReadout::TempoReadout (Content content, QWidget* parent) : QWidget (parent), shown (std::move (content))
{
    setFixedSize (readoutWidth, readoutHeight);
    tip = new kit::DelayedToolTip (*this, toolTipText (shown));
}

void TempoReadout::setContent (Content content)
{
    shown = std::move (content);
    tip->setText (toolTipText (shown));
    update();
}

QString TempoReadout::tempoText (const Content& content)
{
    // The values are compared exactly, before any formatting.
    if (content.low != content.high)
        return bpmText (content.low) + QStringLiteral (" - ") + bpmText (content.high);
    return bpmText (content.low);
}

QString TempoReadout::speedChangeText (const Content& content)
{
    const double analysed = content.analysedBpm;
    if (content.low != content.high || ! std::isfinite (analysed) || ! (analysed > 0.0) || ! std::isfinite (content.low))
        return {};
    // Analysed 125 and played at 120 gives 5 / 125 × 100 = 4, which reads "-4.0%"; played at 130
    // it gives -4, which reads "+4.0%". The sign is written by hand, so the number itself goes in
    // without one. The C locale keeps the decimal point whatever the system's language.
    const double change = (analysed - content.low) / analysed * 100.0;
    return (change > 0.0 ? QStringLiteral ("-") : QStringLiteral ("+")) + QLocale::c().toString (std::abs (change), 'f', 1)
           + QStringLiteral ("%");
}

QString TempoReadout::toolTipText (const Content& content)
{
    return content.songLabel + QStringLiteral (" \nAnalysed BPM: ") + QLocale::c().toString (content.analysedBpm, 'f', 1);
}

void TempoReadout::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect (QRectF (rect()), 4.0, 4.0);
    painter.fillPath (box, boxColour);

    const QRectF inner = QRectF (rect()).adjusted (padding, 0.0, -padding, 0.0);
    const QString tempo = tempoText (shown);
    const QFont tempoFont = kit::Fonts::roboto (14);
    painter.setFont (tempoFont);
    painter.setPen (tempoColour);
    // Measured with the font it is drawn in, because the unit starts where the tempo's text ends.
    const double tempoWidth = QFontMetricsF (tempoFont).horizontalAdvance (tempo);
    painter.drawText (QRectF (inner.left(), 0.0, tempoWidth, readoutHeight), Qt::AlignCenter, tempo);

    const QFont unitFont = kit::Fonts::mono (11);
    painter.setFont (unitFont);
    painter.setPen (unitColour);
    painter.drawText (QRectF (inner.left() + tempoWidth, 0.0, inner.width() - tempoWidth, readoutHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral (" BPM"));

    const QString speed = speedChangeText (shown);
    if (speed.isEmpty())
        return;
    const QFont speedFont = kit::Fonts::mono (10);
    painter.setFont (speedFont);
    const double speedWidth = QFontMetricsF (speedFont).horizontalAdvance (speed);
    if (speed == unchanged)
    {
        // The opacity stays set on the painter, so the speed text has to remain the last thing
        // drawn.
        painter.setOpacity (0.75);
        painter.setPen (unchangedColour);
    }
    else
    {
        painter.setPen (speedColour);
    }
    painter.drawText (QRectF (inner.right() - speedWidth, 0.0, speedWidth, readoutHeight), Qt::AlignCenter, speed);
}
} // namespace editor
