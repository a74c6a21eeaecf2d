#pragma once

namespace kit
{
/** The scroll position of a list that brings a row fully into view: a row whose top lies above
    the viewport scrolls the list up by that distance, one whose bottom lies below scrolls it
    down by the overflow, and the result stays within 0 and `maxScroll`. A row already fully
    visible keeps `scroll` as it is. All in the list's pixels, rows in content coordinates. */
double scrollToRevealRow (double rowTop, double rowBottom, double scroll, double viewportHeight, double maxScroll) noexcept;
} // namespace kit
