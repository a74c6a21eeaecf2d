/*
 * Shows a structure interval's intensity as a row of square buttons and writes a new level when
 * one is clicked. The engine holds the level; the widget keeps a copy for painting, which refresh
 * reads again, also after a write. Painting and hit-testing both go through buttonRect, so what is
 * drawn and what can be clicked agree. After forget the handle is empty, and refresh and choose no
 * longer call the engine.
 */
#include "ui/transitions/IntensitySelector.h"

#include "ui/bridge/Bound.h"
#include "ui/editing/TransactionScope.h"
#include "ui/kit/paint/PaintRoutines.h"
#include "ui/kit/paint/StructurePainter.h"

#include <QMouseEvent>
#include <QPainter>

namespace transitions
{
IntensitySelector::IntensitySelector (bridge::Handle<MixHandle> mixToEdit, bridge::Handle<StructureIntervalHandle> shown, QWidget* parent)
    : QWidget (parent), mix (mixToEdit), interval (shown)
{
    // Without tracking, Qt sends move events only while a button is held, and the cursor would not
    // change on plain hovering.
    setMouseTracking (true);
    refresh();
}

void IntensitySelector::refresh()
{
    // Cleared first, so that an empty interval or a level outside 0 to 4 leaves no button marked.
    marked.reset();
    if (interval)
        if (const int level = MIXWELL_ENGINE (structureInterval_intensity) (interval); level >= 0 && level < levelCount)
            marked = level;
    update();
}

void IntensitySelector::forget()
{
    interval = {};
    marked.reset();
    update();
}

QRect IntensitySelector::buttonRect (int level) const
{
    return { level * (buttonSide + gap), 0, buttonSide, buttonSide };
}

void IntensitySelector::choose (int level)
{
    if (! interval || level < 0 || level >= levelCount)
        return;
    // The level is written through the mix's undo history: a step of its own keeps it apart
    // from whatever step is open (a move of items before it).
    editing::beginEditTransaction (mix, {});
    MIXWELL_ENGINE (structureInterval_setIntensity) (interval, static_cast<std::int16_t> (level));
    // The mark is read back from the engine, so it shows the level the interval holds and not
    // merely the one asked for.
    refresh();
}

QSize IntensitySelector::sizeHint() const
{
    return { levelCount * buttonSide + (levelCount - 1) * gap, buttonSide };
}

void IntensitySelector::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    painter.setRenderHint (QPainter::Antialiasing);
    for (int level = 0; level < levelCount; ++level)
    {
        // The ring's pen is 2 px wide and centred on the outline; the inset of 1 px keeps its
        // outer half inside the button.
        const QRectF box = QRectF (buttonRect (level)).adjusted (1.0, 1.0, -1.0, -1.0);
        const QColor colour = kit::intensityFill (static_cast<kit::StructureIntensity> (level));
        // An empty optional equals no level, so without a mark all the buttons are dimmed.
        const bool isMarked = marked == level;
        painter.setPen (isMarked ? QPen (QColor (0xF4, 0xF7, 0xF7), 2.0) : QPen (Qt::NoPen));
        painter.setBrush (isMarked ? colour : kit::paint::withOpacity (colour, 0.35));
        painter.drawRoundedRect (box, 4.0, 4.0);
    }
}

std::optional<int> IntensitySelector::levelAt (QPoint point) const
{
    // The gaps belong to no button: x = 28 lies between level 0 (0 to 23) and level 1 (from 32).
    for (int level = 0; level < levelCount; ++level)
        if (buttonRect (level).contains (point))
            return level;
    return std::nullopt;
}

void IntensitySelector::mouseMoveEvent (QMouseEvent* event)
{
    setCursor (levelAt (event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent (event);
}

void IntensitySelector::mouseReleaseEvent (QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        if (const auto level = levelAt (event->position().toPoint()))
            choose (*level);
    QWidget::mouseReleaseEvent (event);
}
} // namespace transitions
