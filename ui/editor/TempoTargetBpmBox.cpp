/*
 * Draws the box of a tempo target as a canvas element and animates its size around a press. The
 * start and end of a press reach setPressed, which passes them to a PressScales object living as a
 * child of the canvas widget; its timer then asks for canvas rebuilds. An element built meanwhile
 * reads the current scale under its key and freezes it in its paint function, so setPressed and
 * element must be given the same key.
 */
#include "ui/editor/TempoTargetBpmBox.h"

#include "ui/kit/Fonts.h"

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <map>

namespace editor
{
namespace
{
    /** The boxes' press scales of one canvas: the one box pressed now and the ones still
        shrinking back, each easing between 1 and 1.1 over 75 ms. A child of the canvas widget,
        so it outlives the rebuilds that it asks for. */
    class PressScales : public QObject
    {
    public:
        // The class adds no meta-object of its own, so the object name is what tells this child
        // from the widget's others.
        static PressScales* find (const CanvasState& canvas)
        {
            return canvas.widget != nullptr ? canvas.widget->findChild<PressScales*> (childName(), Qt::FindDirectChildrenOnly) : nullptr;
        }

        static PressScales* of (CanvasState& canvas)
        {
            if (canvas.widget == nullptr)
                return nullptr;
            if (auto* existing = find (canvas))
                return existing;
            auto* created = new PressScales (canvas, canvas.widget);
            created->setObjectName (childName());
            return created;
        }

        void set (const std::string& key, bool pressed)
        {
            auto& scale = scales[key];
            // The start value is read before the target and the clock change, so a reversal goes
            // on from the size reached so far. Released 30 ms into growing, a box stands at 1 +
            // 0.1 × 30 / 75 = 1.04 and shrinks from there over a full 75 ms.
            scale.from = valueOf (scale);
            scale.to = pressed ? TempoTargetBpmBox::pressedScale : 1.0;
            scale.clock.start();
            if (! timer.isActive())
                timer.start();
            canvas.rebuild();
        }

        double scaleOf (const std::string& key) const
        {
            const auto found = scales.find (key);
            return found == scales.end() ? 1.0 : valueOf (found->second);
        }

    private:
        static QString childName() { return QStringLiteral ("tempoBox.pressScales"); }

        struct Scale
        {
            double from = 1.0;
            double to = 1.0;
            QElapsedTimer clock;
        };

        PressScales (CanvasState& state, QObject* parent) : QObject (parent), canvas (state)
        {
            timer.setInterval (16);
            QObject::connect (&timer, &QTimer::timeout, this, [this] { frame(); });
        }

        static double progressOf (const Scale& scale)
        {
            // The clock of a new entry has not started yet: it counts as arrived, which puts it at
            // 1.
            if (! scale.clock.isValid())
                return 1.0;
            return std::clamp (static_cast<double> (scale.clock.elapsed()) / TempoTargetBpmBox::scaleMilliseconds, 0.0, 1.0);
        }

        static double valueOf (const Scale& scale) { return scale.from + (scale.to - scale.from) * progressOf (scale); }

        void frame()
        {
            // A box back at its size is forgotten; the canvas draws the last step, then stops.
            std::erase_if (scales, [] (const auto& entry) { return progressOf (entry.second) >= 1.0 && entry.second.to == 1.0; });
            // A held box has arrived at 1.1 and no longer keeps the timer running, but it stays in
            // the map, since scaleOf answers 1 for a key it does not find.
            const bool moving = std::any_of (scales.begin(), scales.end(), [] (const auto& entry) { return progressOf (entry.second) < 1.0; });
            if (! moving)
                timer.stop();
            canvas.rebuild();
        }

        // Held by reference, so the state must outlive this object.
        CanvasState& canvas;
        std::map<std::string, Scale> scales;
        QTimer timer;
    };

    struct BoxLook
    {
        QColor background;
        QColor text;
        kit::SelectionStyle style;
    };

    BoxLook lookOf (kit::ItemSelectionState state)
    {
        const auto style = kit::SelectionStyle::of (state);
        switch (state)
        {
            case kit::ItemSelectionState::explicitly:
                return { QColor (0x36, 0x3E, 0x43), QColor (0xF4, 0xF7, 0xF7), style };
            case kit::ItemSelectionState::implicitly:
                return { QColor (0x2E, 0x34, 0x38), QColor (0xF4, 0xF7, 0xF7), style };
            case kit::ItemSelectionState::none:
                break;
        }
        return { QColor (0x23, 0x28, 0x2B), QColor (0xCA, 0xD4, 0xD7), style };
    }
} // namespace

kit::CanvasElement TempoTargetBpmBox::element (CanvasState& canvas, std::string key, QRectF rect,
                                               std::function<bool (const kit::CanvasPointerEvent&)> onPointer) const
{
    // Read while the key still holds its text: it is moved into the box below.
    const double scale = scaleOf (canvas, key);
    const auto look = lookOf (state);
    const QString label = std::isfinite (bpm) ? QString::number (static_cast<long long> (std::round (bpm))) : QString();
    const double shown = opacity;

    kit::CanvasElement box;
    box.key = std::move (key);
    box.rect = rect;
    box.hit = kit::HitKind::opaque;
    box.takesHover = true;
    box.cursor = Qt::SizeVerCursor;
    box.onPointer = std::move (onPointer);
    box.paint = [look, label, scale, shown] (QPainter& painter, const kit::CanvasElement& self) {
        painter.save();
        painter.setOpacity (shown);
        const QPointF centre = self.rect.center();
        // Scaling about the centre lets the box grow evenly: 64 px wide at 1.1, it paints 3.2 px
        // past its rect on the left and on the right, while the rect itself keeps its size.
        painter.translate (centre);
        painter.scale (scale, scale);
        painter.translate (-centre);
        painter.setRenderHint (QPainter::Antialiasing);
        const QRectF body = self.rect.adjusted (0.5, 0.5, -0.5, -0.5);
        painter.setPen (Qt::NoPen);
        painter.setBrush (look.background);
        painter.drawRoundedRect (body, 4.0, 4.0);
        // A pen of width 0 would still draw a thin line, so a style without a frame skips this.
        // The pen straddles its path; the inset of half its width (1 px for a 2 px frame) keeps
        // the frame's outer edge on the rect.
        if (look.style.frameWidth > 0.0)
        {
            const double inset = look.style.frameWidth / 2.0;
            painter.setBrush (Qt::NoBrush);
            painter.setPen (QPen (look.style.frameColour, look.style.frameWidth));
            painter.drawRoundedRect (self.rect.adjusted (inset, inset, -inset, -inset), 4.0, 4.0);
        }
        painter.setFont (kit::Fonts::roboto (14, 400));
        painter.setPen (look.text);
        // Taking 3 px off the left moves the centred text 1.5 px to the right.
        painter.drawText (self.rect.adjusted (3.0, 0.0, 0.0, 0.0), Qt::AlignCenter, label);
        painter.restore();
    };
    return box;
}

void TempoTargetBpmBox::setPressed (CanvasState& canvas, const std::string& key, bool pressed)
{
    if (auto* scales = PressScales::of (canvas))
        scales->set (key, pressed);
}

double TempoTargetBpmBox::scaleOf (const CanvasState& canvas, const std::string& key)
{
    // Only looks: asking for a scale does not create the animation object.
    const auto* scales = PressScales::find (canvas);
    return scales != nullptr ? scales->scaleOf (key) : 1.0;
}
} // namespace editor
