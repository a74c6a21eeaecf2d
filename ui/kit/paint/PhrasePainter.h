#pragma once

#include "ui/kit/paint/PhraseSpan.h"

#include <QColor>
#include <QRectF>

#include <span>

class QPainter;

namespace kit
{
/** The phrase strip: each phrase a bar over the strip's height coloured by its energy (low
    #24343C, medium and high #3A5964), a black downward triangle where a phrase right of 0
    changes colour from the one before it, and a black 1 px line along the top (and, with
    `bottomLine`, along the bottom). Phrases are placed at strip width ÷ `rangeLength` pixels
    per unit; a range length that is not a positive finite number draws no phrases, only the
    lines. GUI thread. */
void paintPhraseStrip (QPainter& painter, const QRectF& strip, std::span<const PhraseSpan> phrases, double rangeLength, bool bottomLine);

/** The colour a phrase of that energy is filled with. */
QColor phraseColour (PhraseEnergy energy);
} // namespace kit
