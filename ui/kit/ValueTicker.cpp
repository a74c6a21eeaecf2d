/*
 * Reads a value on each tick, keeping the newest reading and the running maximum. Stopping clears
 * neither, so a restart continues from the old maximum.
 */
#include "ui/kit/ValueTicker.h"

#include <cmath>

namespace kit
{
ValueTicker::ValueTicker (std::function<double()> read, toolkit::FrameClock& clock)
    : read (std::move (read)), ticker ([this] { readOnce(); }, clock)
{
}

void ValueTicker::start()
{
    if (! ticker.isRunning())
        ticker.start();
}

void ValueTicker::stop()
{
    ticker.stop();
}

void ValueTicker::readOnce()
{
    const double reading = read();
    lastReading = reading;
    if (std::isnan (reading))
        return;
    // While `largest` is empty any number is taken, even a negative one: -5 then -3 gives -3.
    if (! largest || reading > *largest)
        largest = reading;
}
} // namespace kit
