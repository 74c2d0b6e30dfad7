// The large installation of the document benchmarks: 8000 devices, 200 of them panels with
// configurations of 147 kB and the others of 7 kB, about 85 MB of store; or fewer devices in
// the same mix (2000: 50 panels, about 21 MB).
#pragma once

#include <cstddef>
#include <string>

class CTsxDataStore;

namespace bench {

constexpr int kLargeDevices = 8000;
constexpr int kLargePanels = 200;
constexpr size_t kLargePanelBytes = 147 * 1000;
constexpr size_t kLargeOtherBytes = 7 * 1000;

// "DEV 00012".
std::string LargeDeviceName(int i);

// A configuration text of about the size, its lines ended by CR LF as panel files are stored;
// the version makes each one differ from the last.
std::string Configuration(int device, size_t size, int version);

// The panels among that many devices: one in forty, as in the large installation.
int LargePanels(int devices);

// Every device of the large installation (or of as many devices in its mix) created and its
// configuration written into the open store, as one durable step.
void StoreLargeInstallation(CTsxDataStore& store, int devices = kLargeDevices);

}  // namespace bench
