#pragma once

#include <string>
#include <vector>

#include "app/document/DeviceSendRuns.h"

namespace velk::test {

// The document's send runs as calls written down ("program NAME", "verify NAME", "locate NAME
// NODE ADDRESS PORT ON"), for a test to compare what a click asked for.
class RecordingSendRuns : public CDeviceSendRuns {
public:
    void ProgramDevice(const std::string& name) override { calls.push_back("program " + name); }
    void VerifyDevice(const std::string& name) override { calls.push_back("verify " + name); }
    void LocateDevice(const std::string& name, int nodeId, const std::string& address, int port, int on) override
    {
        calls.push_back("locate " + name + " " + std::to_string(nodeId) + " " + address + " " + std::to_string(port) +
                        " " + std::to_string(on));
    }
    std::vector<std::string> calls;
};

}  // namespace velk::test
