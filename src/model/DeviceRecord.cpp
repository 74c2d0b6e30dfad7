/*
 * Resets, copies and compares device records. A new field reaches Copy through the defaulted
 * assignment, but Reset and IsEqual must name it themselves.
 */
#include "model/DeviceRecord.h"

void CDeviceRecord::Reset()
{
    deviceType = 0;
    deviceFamily = 0;
    model.clear();
    port = -1;
    address.clear();
    name.clear();
}

void CDeviceRecord::Copy(const CDeviceRecord& other)
{
    *this = other;
}

bool CDeviceRecord::IsEqual(const CDeviceRecord& other) const
{
    return deviceType == other.deviceType && deviceFamily == other.deviceFamily && model == other.model &&
           port == other.port && address == other.address && name == other.name;
}
