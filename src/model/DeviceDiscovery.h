#pragma once

#include <string>

#include "model/DeviceRecord.h"

namespace velk {

// The roll call's view of the devices on the network, as the model layer asks it. The
// roll-call thread installs its implementation at start-up; until then (and in tests
// without a fake) no device is ever found.
class DeviceDiscovery {
public:
    virtual ~DeviceDiscovery() = default;
    // Under the discovered list's lock: find the device of that name (names compared with
    // blanks trimmed at both ends); when it has exactly the given model text and device
    // type, copy its record into out and return true; otherwise false. out arrives emptied
    // (CDeviceRecord::Reset) and need not be touched when nothing is found.
    virtual bool FindDeviceOfModel(const std::string& name, const std::string& model, int deviceType,
                                   CDeviceRecord& out) = 0;
    // The same by name alone: whatever model and type the device answers with.
    virtual bool FindDevice(const std::string& name, CDeviceRecord& out) = 0;
};

// Installs the discovery (not owned; it must outlive its installation); nullptr removes
// it. Returns the one installed before. Safe to call while other threads look devices up.
DeviceDiscovery* InstallDeviceDiscovery(DeviceDiscovery* discovery);
// The discovery in force, or nullptr.
DeviceDiscovery* CurrentDeviceDiscovery();

// TSConnectorThread::FindDeviceOfModel as the model calls it: empties out (type 0,
// family 0, port -1, model, address and name empty), then asks the installed discovery;
// false when none is installed or the device is not found with that model and type.
bool FindDeviceOfModel(const std::string& name, const std::string& model, int deviceType, CDeviceRecord& out);
// The device of that name as the roll call lists it, whatever its model and type (out emptied
// first); false when none is installed or the name is not listed.
bool FindDevice(const std::string& name, CDeviceRecord& out);

}  // namespace velk
