#pragma once

#include <QRectF>

#include <functional>

class QPainter;

namespace kit
{
/** The lane cursor of an empty range selection, drawn about the left edge of the rectangle it is
    given (its width is ignored; the cursor is a mark at one position) over the rectangle's height.
    The empty-lane form is a 3 px bar in #EFFFAE; the form over a clip keeps a 1 px #EFFFAE centre
    inside a 5 px #0C0D0E band with a small triangle at each end, so it stays readable over the
    clip's own colours. GUI thread. */
std::function<void (QPainter&, const QRectF&)> laneCursor (bool overClip);
} // namespace kit
