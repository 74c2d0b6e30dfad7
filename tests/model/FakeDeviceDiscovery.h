/*
 * Stands in for the discovery of devices on the network, and builds the records that tests list in
 * it. The constructor keeps the discovery that InstallDeviceDiscovery hands back and the
 * destructor installs it again, so nested fakes must end in reverse order, as stack objects do.
 * Both look-ups ignore blanks around names and write to the output record only on success.
 */
#pragma once

#include <string>
#include <vector>

#include "model/DeviceDiscovery.h"

namespace velk::test {

// A roll call that lists the records a test gives it, installed for the object's life.
class FakeDeviceDiscovery : public DeviceDiscovery {
public:
    FakeDeviceDiscovery() : previous_(InstallDeviceDiscovery(this)) {}
    ~FakeDeviceDiscovery() override { InstallDeviceDiscovery(previous_); }
    // A copy would install previous_ again when destroyed, while the first object is still in use.
    FakeDeviceDiscovery(const FakeDeviceDiscovery&) = delete;
    FakeDeviceDiscovery& operator=(const FakeDeviceDiscovery&) = delete;

    void Add(const CDeviceRecord& record) { records_.push_back(record); }
    // The device no longer answers.
    void Remove(const std::string& name)
    {
        // Takes out all records of that name, not just the first.
        std::erase_if(records_, [&name](const CDeviceRecord& record) { return Trimmed(record.name) == Trimmed(name); });
    }

    bool FindDeviceOfModel(const std::string& name, const std::string& model, int deviceType,
                           CDeviceRecord& out) override
    {
        ++lookups;
        for (const CDeviceRecord& record : records_) {
            if (Trimmed(record.name) == Trimmed(name)) {
                // The first record with the name decides. A later one of the same name is not
                // tried, even if its model and type would fit.
                if (record.model != model || record.deviceType != deviceType) {
                    return false;
                }
                out.Copy(record);
                return true;
            }
        }
        return false;
    }

    bool FindDevice(const std::string& name, CDeviceRecord& out) override
    {
        for (const CDeviceRecord& record : records_) {
            if (Trimmed(record.name) == Trimmed(name)) {
                out.Copy(record);
                return true;
            }
        }
        return false;
    }

    // Counts the calls of FindDeviceOfModel, failed ones included; FindDevice does not add to it.
    int lookups = 0;

private:
    static std::string Trimmed(const std::string& text)
    {
        const size_t first = text.find_first_not_of(' ');
        // An empty or all-blank text has no first character to start from, and substr would throw
        // on npos.
        if (first == std::string::npos) {
            return {};
        }
        // For " RLP1 " first is 1 and the last letter is at 4, so 4 - 1 + 1 = 4 characters are
        // kept.
        return text.substr(first, text.find_last_not_of(' ') - first + 1);
    }

    DeviceDiscovery* previous_;
    std::vector<CDeviceRecord> records_;
};

inline CDeviceRecord Discovered(const std::string& name, const std::string& model, int type, int family,
                                const std::string& address, int port, int nodeId)
{
    CDeviceRecord record;
    record.name = name;
    record.model = model;
    record.deviceType = type;
    record.deviceFamily = family;
    record.address = address;
    record.port = port;
    record.nodeId = nodeId;
    return record;
}

}  // namespace velk::test
