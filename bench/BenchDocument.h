// The large installation of the document benchmarks: 8000 devices, 200 of them panels with
// configurations of 147 kB and the others of 7 kB, about 85 MB of store.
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

// Every device of the large installation created and its configuration written into the open
// store, as one durable step.
void StoreLargeInstallation(CTsxDataStore& store);

}  // namespace bench
