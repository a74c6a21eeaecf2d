/*
 * Reads a song's tempo from the engine, turns it into text and paints that text in a rounded box.
 * `refresh` stores the text and requests a repaint, so painting itself never asks the engine. The
 * formatting and the drawing are static and can be used without a widget.
 */
#include "ui/bridge/TempoBox.h"

#include "ui/bridge/Bound.h"
#include "ui/kit/ControlColours.h"
#include "ui/kit/Fonts.h"

#include <QPainter>

#include <cmath>

namespace bridge
{
TempoBox::TempoBox (SongRecord record, QWidget* parent) : QWidget (parent), song (std::move (record))
{
    setFixedSize (boxWidth, boxHeight);
    setAttribute (Qt::WA_TransparentForMouseEvents);
    refresh();
}

QString TempoBox::textFor (bool analysing, double bpm)
{
    // Must come before the tempo test, because `refresh` passes 0 while analysing and that would
    // read "N/A".
    if (analysing)
        return QStringLiteral ("Loading...");
    if (! std::isfinite (bpm) || bpm <= 0.0)
        return QStringLiteral ("N/A");
    // One decimal at most: 128 and 124.5 as they are, 127.96 as 128.
    const double tenths = std::round (bpm * 10.0) / 10.0;
    // 124.5 leaves 0.5 and keeps its decimal; 127.96 has become 128.0, leaves 0 and prints none.
    const bool whole = std::fmod (tenths, 1.0) == 0.0;
    return QString::number (tenths, 'f', whole ? 0 : 1) + QStringLiteral (" BPM");
}

void TempoBox::refresh()
{
    const bool analysing = ! song.song.isNull() && MIXWELL_ENGINE (songMusicalAnatomy_isAnalysing) (song.song);
    const double bpm = song.song.isNull() || analysing ? 0.0 : MIXWELL_ENGINE (songInfo_bpm) (song.song);
    shown = textFor (analysing, bpm);
    update();
}

void TempoBox::paintEvent (QPaintEvent*)
{
    QPainter painter (this);
    paint (painter, QRectF (rect()), shown);
}

void TempoBox::paint (QPainter& painter, const QRectF& box, const QString& text)
{
    // The painter may belong to a caller that goes on drawing, so its pen, brush, font and hints
    // are restored afterwards.
    painter.save();
    painter.setRenderHint (QPainter::Antialiasing);
    painter.setPen (Qt::NoPen);
    painter.setBrush (kit::controlColours::fieldSurface);
    painter.drawRoundedRect (box, 4, 4);
    painter.setFont (kit::Fonts::roboto (11, 500));
    painter.setPen (kit::controlColours::lightGrey);
    painter.drawText (box, Qt::AlignCenter, text);
    painter.restore();
}
} // namespace bridge
