/*
 * Turns one automation's state into a canvas element and carries out a click on it. The marker and
 * the pointer handler hold copies taken at the build, so a change of state shows once the chip is
 * built again. Hover travels through the editor's hovered automation, which the chip writes on
 * enter and leave and reads when it is built.
 */
#include "ui/transitions/AutomationChip.h"

#include "ui/bridge/Bound.h"
#include "ui/editing/MixEditorState.h"
#include "ui/kit/paint/PaintRoutines.h"
#include "ui/kit/paint/MarkerPainters.h"
#include "ui/kit/paint/ShapePainters.h"

#include <QPainter>

namespace transitions
{
namespace
{
    kit::ShapeKind shapeKindOf (AutomationChipShape shape)
    {
        switch (shape)
        {
            case AutomationChipShape::diamond:
                return kit::ShapeKind::diamond;
            case AutomationChipShape::square:
                return kit::ShapeKind::square;
            case AutomationChipShape::triangle:
                return kit::ShapeKind::triangle;
            case AutomationChipShape::circle:
                // Leaves the switch for the return below, which also serves a value outside the
                // enumerators.
                break;
        }
        return kit::ShapeKind::circle;
    }
} // namespace

kit::CanvasElement AutomationChip::element (editing::MixEditorState& editor, std::string key, QRectF rect) const
{
    kit::CanvasElement chip;
    chip.key = std::move (key);
    chip.rect = rect;
    chip.hit = kit::HitKind::opaque;
    chip.takesHover = true;
    chip.cursor = Qt::PointingHandCursor;
    kit::ParameterMarker marker;
    marker.colour = disabled ? kit::paint::withOpacity (colour, disabledOpacity) : colour;
    marker.shape = shapeKindOf (shape);
    marker.active = assigned;
    // The edited automation's chip shows the highlighted ground, as a hovered one does.
    marker.hovered = edited || (! automation.isNull() && editor.hoveredAutomation.get() == automation);
    marker.selected = selected;
    chip.paint = [marker] (QPainter& painter, const kit::CanvasElement& self) {
        // The corner comes from the marker's size and the extent from the rect, so the marker is
        // centred when the two sizes agree.
        const QPointF corner = self.rect.center() - QPointF (kit::ParameterMarker::size / 2.0, kit::ParameterMarker::size / 2.0);
        kit::paintParameterMarker (painter, QRectF (corner, self.rect.size()), marker);
    };
    // Leaving clears the hovered automation only while it is still this one, so a neighbour's
    // enter that came first is not wiped.
    chip.onHover = [&editor, automation = automation] (bool on) {
        if (on)
            editor.hoveredAutomation.set (automation);
        else if (editor.hoveredAutomation.get() == automation)
            editor.hoveredAutomation.set ({});
    };
    chip.onPointer = [&editor, chipCopy = *this] (const kit::CanvasPointerEvent& event) {
        if (event.type != kit::CanvasPointerEvent::Type::press || event.button != Qt::LeftButton)
            return false;
        chipCopy.click (editor);
        return true;
    };
    return chip;
}

void AutomationChip::click (editing::MixEditorState& editor) const
{
    MIXWELL_ENGINE (mixClipTransition_setEditedAutomation) (transition, automation);
    // The transition becomes the primary item first; the selection set below then keeps it, so the
    // automation is selected without taking the focus.
    editor.setPrimaryItem (editing::EditItem::ofClipTransition (transition), false);
    const bool holdsCurve = MIXWELL_ENGINE (effectParameterAutomation_isAssigned) (automation);
    editor.setSelection (holdsCurve ? std::vector { editing::EditItem::ofAutomation (automation) } : std::vector<editing::EditItem> {},
                         editing::MixEditorState::Primary::keep);
}
} // namespace transitions
