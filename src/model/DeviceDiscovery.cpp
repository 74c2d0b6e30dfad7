#include "model/DeviceDiscovery.h"

#include <atomic>

namespace velk {

namespace {
// Installed once by the roll-call thread's owner; read by every thread that refreshes a header.
std::atomic<DeviceDiscovery*> installedDiscovery{nullptr};
}  // namespace

DeviceDiscovery* InstallDeviceDiscovery(DeviceDiscovery* discovery)
{
    return installedDiscovery.exchange(discovery);
}

DeviceDiscovery* CurrentDeviceDiscovery()
{
    return installedDiscovery.load();
}

bool FindDeviceOfModel(const std::string& name, const std::string& model, int deviceType, CDeviceRecord& out)
{
    out.Reset();
    DeviceDiscovery* discovery = CurrentDeviceDiscovery();
    if (discovery == nullptr) {
        return false;
    }
    return discovery->FindDeviceOfModel(name, model, deviceType, out);
}

bool FindDevice(const std::string& name, CDeviceRecord& out)
{
    out.Reset();
    DeviceDiscovery* discovery = CurrentDeviceDiscovery();
    return discovery != nullptr && discovery->FindDevice(name, out);
}

}  // namespace velk
