/*
 * Sets a painted caption and the given readout side by side in one row without outer margins.
 */
#include "ui/editor/MasterTempoLabel.h"

#include "ui/kit/Fonts.h"
#include "ui/kit/TextPainter.h"

#include <QHBoxLayout>

namespace editor
{
MasterTempoLabel::MasterTempoLabel (QWidget* readout, QWidget* parent) : QWidget (parent), tempoReadout (readout)
{
    auto* row = new QHBoxLayout (this);
    row->setContentsMargins (0, 0, 0, 0);
    row->setSpacing (0);
    const kit::TextPainter style (kit::Fonts::flex (11, 500, 100), 1.05, QColor::fromRgbF (0.400f, 0.459f, 0.475f));
    row->addWidget (new kit::PaintedText (caption, style, Qt::AlignRight, this));
    row->addSpacing (8);
    // Without a readout the row is the caption and its gap; adding the widget makes this label its
    // parent.
    if (tempoReadout != nullptr)
        row->addWidget (tempoReadout);
}
} // namespace editor
