#include "ui/kit/RowReveal.h"

#include <algorithm>

namespace kit
{
double scrollToRevealRow (double rowTop, double rowBottom, double scroll, double viewportHeight, double maxScroll) noexcept
{
    double target = scroll;
    if (rowTop < scroll)
        target = rowTop;
    else if (rowBottom > scroll + viewportHeight)
        target = rowBottom - viewportHeight;
    else
        return scroll;
    return std::clamp (target, 0.0, std::max (0.0, maxScroll));
}
} // namespace kit
