/*
 * Turns one structure interval into a canvas element: an outer row that paints, a body child that
 * takes the pointer, and a pair of edge handles. Engine reads and width decisions happen while the
 * element is built; the paint closure works from copies of the results. A change of name,
 * intensity or selection therefore shows only once the element is built again.
 */
#include "ui/editor/IntervalRow.h"

#include "ui/bridge/Bound.h"
#include "ui/editor/CanvasState.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/RaisedTile.h"
#include "ui/kit/TimeTexts.h"
#include "ui/kit/paint/StructurePainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace editor
{
namespace
{
    kit::StructureIntensity levelOf (int intensity)
    {
        // Out-of-range levels take the nearest end, so 7 is coloured as 4 and -1 as 0, and the
        // cast stays within the range.
        return static_cast<kit::StructureIntensity> (std::clamp (intensity, 0, 4));
    }
} // namespace

QString IntervalRow::durationText (std::int64_t seconds)
{
    return kit::durationText (kit::minutesSeconds (static_cast<double> (seconds)));
}

QColor IntervalRow::barColour (int intensity)
{
    return kit::intensityFill (levelOf (intensity));
}

QColor IntervalRow::lineColour (int intensity)
{
    return kit::intensitySeparator (levelOf (intensity));
}

kit::CanvasElement IntervalRow::element (CanvasState& canvas, const std::string& key, QRectF rect) const
{
    const double w = rect.width();
    // The name is a borrowed view of the engine's: copied before anything else runs.
    const QString name = QString::fromUtf8 (MIXWELL_ENGINE (structureInterval_name) (interval));
    const int intensity = MIXWELL_ENGINE (structureInterval_intensity) (interval);
    const bool selected = state != kit::ItemSelectionState::none;
    const auto style = kit::SelectionStyle::of (state);
    const QString duration = showsDuration (w) ? durationText (durationSeconds) : QString();
    // Narrower than `selected`: any state but none gets the frame and the brighter name, while the
    // duration and handle colours change only for an explicit selection.
    const auto explicitlySelected = state == kit::ItemSelectionState::explicitly;

    kit::CanvasElement row;
    row.key = key;
    row.rect = rect;
    // The row itself lets the pointer through; its children deal with it.
    row.hit = kit::HitKind::passThrough;
    // Captures by value, so the closure does not depend on this IntervalRow or on the engine's
    // name buffer when it runs later.
    row.paint = [=] (QPainter& painter, const kit::CanvasElement& self) {
        if (self.rect.width() <= 0.0 || self.rect.height() <= 0.0)
            return;
        painter.save();
        painter.setRenderHint (QPainter::Antialiasing);
        const kit::RaisedTile card (4.0, { 1.0, 0.1, 0.0, 2.0 }, { false, true });
        card.paint (painter, self.rect, [&] (QPainter& inside, const QRectF& area) {
            inside.fillRect (area, QColor (0x23, 0x28, 0x2B));
            inside.fillRect (QRectF (area.left(), area.top(), area.width(), barHeight), barColour (intensity));
            inside.fillRect (QRectF (area.left(), area.top() + barHeight, area.width(), lineHeight), lineColour (intensity));
        });
        if (selected && style.frameWidth > 0.0)
        {
            // A stroke is centred on its path, so moving the path in by half the 1.5 px pen keeps
            // the frame inside the box.
            const double half = 1.5 / 2.0;
            painter.setPen (QPen (style.frameColour, 1.5));
            painter.setBrush (Qt::NoBrush);
            painter.drawRoundedRect (self.rect.adjusted (half, half, -half, -half), 4.0, 4.0);
        }
        const QFont nameFont = kit::Fonts::flex (14.0, 250, 90);
        // The reserve leaves room for the duration: a 100 px box gives the name 38 px, and one of
        // 62 px or less draws no name.
        const double nameWidth = std::max (0.0, self.rect.width() - nameReserve);
        if (nameWidth > 0.0)
        {
            painter.setFont (nameFont);
            painter.setPen (selected ? QColor (0xF4, 0xF7, 0xF7) : QColor (0xCA, 0xD4, 0xD7));
            const QRectF nameBox (self.rect.left() + nameInset, self.rect.top() + barHeight + lineHeight + 2.0, nameWidth,
                                  QFontMetricsF (nameFont).height());
            painter.drawText (nameBox, Qt::AlignLeft | Qt::AlignTop, QFontMetricsF (nameFont).elidedText (name, Qt::ElideRight, nameWidth));
        }
        if (! duration.isEmpty())
        {
            const QFont font = kit::Fonts::flex (14.0, 400, 100);
            painter.setFont (font);
            painter.setPen (explicitlySelected ? QColor (0xAF, 0xB9, 0xBD) : QColor (0x66, 0x75, 0x79));
            const QRectF box (self.rect.left(), self.rect.top(), self.rect.width() - 8.0, self.rect.height() - 3.0);
            painter.drawText (box, Qt::AlignRight | Qt::AlignBottom, duration);
        }
        painter.restore();
    };

    const bool handles = showsHandles (w);
    // With handles shown, a 100 px box has an 80 px body, leaving 10 px at each edge for dragging.
    // At 48 px or less the body spans the full width.
    const double padding = handles ? pointerPadding : 0.0;
    kit::CanvasElement body;
    body.key = key + ".body";
    body.rect = rect.adjusted (padding, 0.0, -padding, 0.0);
    body.hit = kit::HitKind::opaque;
    body.cursor = Qt::ArrowCursor;
    body.onPointer = [primary = onPrimary, secondary = onSecondary] (const kit::CanvasPointerEvent& event) {
        // Only a right-button press goes to the secondary handler; every other event, a
        // right-button release included, goes to the primary one. An unset handler answers false.
        if (event.type == kit::CanvasPointerEvent::Type::press && event.button == Qt::RightButton)
            return secondary ? secondary (event) : false;
        return primary ? primary (event) : false;
    };
    row.children.push_back (std::move (body));

    kit::EdgeHandlePair pair;
    pair.colour = explicitlySelected ? style.accent : QColor (0x45, 0x50, 0x54);
    pair.startEdge = startEdge;
    pair.endEdge = endEdge;
    pair.verticalInset = barHeight + lineHeight;
    // The pair is added even when its handles are hidden, so the row has the same two children at
    // any width.
    pair.shown = handles;
    row.children.push_back (pair.element (key + ".edges", rect, canvas.edgeTrack));
    return row;
}
} // namespace editor
