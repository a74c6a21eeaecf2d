#pragma once

/* Small records that cross the C interface by value; nothing is allocated or freed. */

#include "engine/capi/kelvo_export.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Bounds or a range on the mix, in beats or seconds as the function says. */
typedef struct TimeRange
{
    double start;
    double end;
} TimeRange;

/* A span given by its start and length, in beats or seconds as the function says. */
typedef struct TimeSpan
{
    double start;
    double length;
} TimeSpan;

/* A point of an automation curve: a position in beats and a normalised value. */
typedef struct CurvePoint
{
    double position;
    float value;
} CurvePoint;

/* A pointer position in screen coordinates. */
typedef struct MousePosition
{
    float x;
    float y;
} MousePosition;

#ifdef __cplusplus
}
#endif

/* Any thread; none of these needs the engine. */
KELVO_API TimeRange timeRange_create (double start, double end);
KELVO_API TimeSpan timeSpan_create (double start, double length);
KELVO_API CurvePoint curvePoint_create (float position, float value);

/* Releases an owned text copy returned by the engine; NULL is ignored. Any thread. */
KELVO_API void freeUtf8Pointer (const char* text);

/* The version of this interface: always 1, with or without an engine. */
KELVO_API int32_t kelvo_audioEngineAPIVersion (void);
