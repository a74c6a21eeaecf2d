/*
 * Turns a transition into what its block shows: a name, a title, and canvas elements that paint
 * either the title or a small cross. The title view builds on the block title, which builds on the
 * preset name, so a change to the naming reaches all three. The engine is read while the title
 * element is built, not while it is painted, so a new name or dirty state appears only once the
 * element is built again.
 */
#include "ui/transitions/TransitionTitle.h"

#include "ui/bridge/Bound.h"
#include "ui/bridge/EngineText.h"
#include "ui/kit/Fonts.h"

#include <QFontMetricsF>
#include <QPainter>

namespace transitions
{
QString transitionPresetName (bridge::Handle<MixClipTransitionHandle> transition)
{
    const auto hint = bridge::EngineText (MIXWELL_ENGINE (mixClipTransition_presetNameHint) (transition)).text();
    return hint.isEmpty() ? QStringLiteral ("Custom transition") : hint;
}

QString transitionBlockTitle (bridge::Handle<MixClipTransitionHandle> transition)
{
    return transitionPresetName (transition) + (MIXWELL_ENGINE (mixClipTransition_isDirty) (transition) ? QStringLiteral ("*") : QString());
}

std::vector<kit::CanvasElement> transitionTitleView (bridge::Handle<MixClipTransitionHandle> transition, QRectF rect)
{
    kit::CanvasElement title;
    title.key = "title";
    title.rect = rect;
    // The text is captured by value, so the painter neither needs the handle nor calls the engine.
    title.paint = [text = transitionBlockTitle (transition)] (QPainter& painter, const kit::CanvasElement& self) {
        painter.save();
        const QFont font = kit::Fonts::flex (14.0, 250, 90);
        painter.setFont (font);
        painter.setPen (QColor (0xCA, 0xD4, 0xD7));
        painter.drawText (self.rect, Qt::AlignVCenter | Qt::AlignLeft, QFontMetricsF (font).elidedText (text, Qt::ElideRight, self.rect.width()));
        painter.restore();
    };
    return { std::move (title) };
}

std::vector<kit::CanvasElement> transitionCompactMark (bridge::Handle<MixClipTransitionHandle>, QRectF rect)
{
    kit::CanvasElement mark;
    mark.key = "mark";
    const QSizeF size (12.0, 8.0);
    // Centred: around (50, 20) the 12 × 8 box starts at (44, 16).
    mark.rect = QRectF (rect.center() - QPointF (size.width() / 2.0, size.height() / 2.0), size);
    mark.paint = [] (QPainter& painter, const kit::CanvasElement& self) {
        painter.save();
        painter.setRenderHint (QPainter::Antialiasing);
        QColor colour (0xCA, 0xD4, 0xD7);
        colour.setAlphaF (0.6f);
        painter.setPen (QPen (colour, 1.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine (self.rect.topLeft(), self.rect.bottomRight());
        painter.drawLine (self.rect.bottomLeft(), self.rect.topRight());
        painter.restore();
    };
    return { std::move (mark) };
}
} // namespace transitions
