// The device manager's C functions as the fake defines them (the device names are with the
// library's functions): the current device's name is a fresh text, the rates are scripted by
// index, and the setters only record what they were given.

#include "engine/capi/kelvo_audio_engine_c_api.h"
#include "ui/testing/FakeEngine.h"
#include "ui/testing/FakeEngineCalls.h"

#include <cstdint>

using namespace uitest::fakecalls;

int32_t deviceManager_numDevices (void)
{
    fake().record ("deviceManager_numDevices", {});
    return static_cast<int32_t> (fake().intResult ("deviceManager_numDevices"));
}

const char* deviceManager_currentDeviceName (void)
{
    fake().record ("deviceManager_currentDeviceName", {});
    return fake().freshText ("deviceManager_currentDeviceName");
}

void deviceManager_setDevice (const char* name)
{
    fake().keepTextArgument ("deviceManager_setDevice", name);
    fake().record ("deviceManager_setDevice", joined (name != nullptr ? name : "null"));
}

double deviceManager_sampleRate (void)
{
    fake().record ("deviceManager_sampleRate", {});
    return fake().realResult ("deviceManager_sampleRate");
}

int32_t deviceManager_currentDeviceNumAvailableSampleRates (void)
{
    fake().record ("deviceManager_currentDeviceNumAvailableSampleRates", {});
    return static_cast<int32_t> (fake().intResult ("deviceManager_currentDeviceNumAvailableSampleRates"));
}

double deviceManager_currentDeviceAvailableSampleRate (int32_t index)
{
    fake().record ("deviceManager_currentDeviceAvailableSampleRate", joined (index));
    return fake().realResultFor ("deviceManager_currentDeviceAvailableSampleRate", static_cast<std::uint64_t> (index));
}

void deviceManager_setSampleRate (double sampleRate)
{
    fake().record ("deviceManager_setSampleRate", joined (sampleRate));
}
