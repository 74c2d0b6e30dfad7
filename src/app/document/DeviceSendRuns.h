#pragma once

#include <string>

// The document's sending of one device: its configuration, the comparison with what the device
// holds, and its locate indication. The document's transfers implement it (CDocTransfer, the
// document's SendRuns); each call hands the work to the transfer manager and returns at once.
// Called on the user-interface thread.
class CDeviceSendRuns {
public:
    virtual ~CDeviceSendRuns() = default;
    // Builds the device's configuration file and sends it, after the "On Program" backup.
    virtual void ProgramDevice(const std::string& name) = 0;
    // Builds the device's configuration and asks the device to compare it (CVelkDoc::VerifyDevice).
    virtual void VerifyDevice(const std::string& name) = 0;
    // Switches the device's locate indication on (1) or off (0) (CVelkDoc::LocateDevice).
    virtual void LocateDevice(const std::string& name, int nodeId, const std::string& address, int port, int on) = 0;
};
