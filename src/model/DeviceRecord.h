#pragma once

#include <cstdint>
#include <string>

// One device as the roll call on the network reports it. The discovered-device list holds
// these; device headers are refreshed from them.
class CDeviceRecord {
public:
    CDeviceRecord() { Reset(); }
    CDeviceRecord(const CDeviceRecord&) = default;
    CDeviceRecord& operator=(const CDeviceRecord&) = default;

    // Type 0, family 0, model empty, port -1, address and name empty. The node id is left
    // alone: it comes from its own byte of a reply and is filled separately.
    void Reset();
    // Every field, node id included.
    void Copy(const CDeviceRecord& other);
    // Type, family, model, port, address and name equal (texts exactly); the node id is not
    // compared, so a changed node id alone is no change of the discovered list.
    bool IsEqual(const CDeviceRecord& other) const;

    int32_t nodeId = 0;        // the byte after the 17 name bytes of a reply's name field
    int32_t deviceType = 0;    // 1 controller, 2 panel, 3 signal processor, 4 RLP panel
    int32_t deviceFamily = 0;  // 1 router, 2 master, 3 machine control, 4 miscellaneous
    std::string model;
    int32_t port = -1;
    std::string address;       // dotted IPv4 text
    std::string name;
};
