#pragma once

/* The engine's audio output device and its sample rate, addressed without a handle. The
   device names are the output devices of the current device type. A change the device
   manager refuses leaves the previous setup; read the effective one back with
   deviceManager_currentDeviceName and deviceManager_sampleRate. The change callback is
   declared with the other callback listeners.

   Threads: the registered UI thread, between engine start and stop. Texts are owned copies,
   released with freeUtf8Pointer. Without an engine a query gives 0 or the empty text. */

#include "engine/capi/kelvo_export.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The number of output devices of the current device type; 0 without device types. */
KELVO_API int32_t deviceManager_numDevices (void);
/* Output device name number index; "" outside the list. */
KELVO_API const char* deviceManager_deviceName (int32_t index);
/* The open device's name, or "No output device". */
KELVO_API const char* deviceManager_currentDeviceName (void);
/* Opens the named output device of the current type as the user's choice; a name outside
   the list (NULL and "" included) changes nothing. */
KELVO_API void deviceManager_setDevice (const char* name);

/* The open device's sample rate; 0 without an open device. */
KELVO_API double deviceManager_sampleRate (void);
KELVO_API int32_t deviceManager_currentDeviceNumAvailableSampleRates (void);
/* The open device's sample rate number index; 0 outside the list or without a device. */
KELVO_API double deviceManager_currentDeviceAvailableSampleRate (int32_t index);
/* Applies the sample rate as the user's choice; a non-finite or non-positive rate changes
   nothing. */
KELVO_API void deviceManager_setSampleRate (double sampleRate);

#ifdef __cplusplus
}
#endif
