/*
 * Packs arguments into plain value records without checking them, and releases owned text copies.
 */
#include "engine/capi/kelvo_value_records.h"

#include <cstdlib>

TimeRange timeRange_create (double start, double end)
{
    return { start, end };
}

TimeSpan timeSpan_create (double start, double length)
{
    return { start, length };
}

CurvePoint curvePoint_create (float position, float value)
{
    return { static_cast<double> (position), value };
}

void freeUtf8Pointer (const char* text)
{
    // Texts must come from the malloc family, not new[]; NULL is a no-op.
    std::free (const_cast<char*> (text));
}

int32_t kelvo_audioEngineAPIVersion()
{
    return 1;
}
