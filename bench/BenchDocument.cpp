/*
 * Generates the store of a large installation: names and configurations follow from the device's
 * number alone, so repeated runs write equal bytes, and one durable step spans every device.
 */
#include "BenchDocument.h"

#include "BenchInstallation.h"
#include "platform/Format.h"
#include "store/TsxDataStore.h"

namespace bench {

std::string LargeDeviceName(int i)
{
    return velk::Format("DEV %05d", i);
}

std::string Configuration(int device, size_t size, int version)
{
    std::string text;
    text.reserve(size + 64);
    // Whole lines only, so the text can pass size by part of a 36-byte line, which the spare 64
    // bytes absorb.
    for (int line = 0; text.size() < size; ++line)
        text += velk::Format("%05d,%03d,%6d,SRC%05d,DST%05d\r\n", device, version % 1000, line, line * 7 % 2000,
                             line * 13 % 2000);
    return text;
}

int LargePanels(int devices)
{
    // Multiplying first keeps the integer division exact: 2000 * 200 / 8000 is 50, while 200 /
    // 8000 alone is 0.
    return devices * kLargePanels / kLargeDevices;
}

void StoreLargeInstallation(CTsxDataStore& store, int devices)
{
    CTsxDataStore::DurableStep step(store);
    const int panels = LargePanels(devices);
    for (int i = 0; i < devices; ++i) {
        const bool panel = i < panels;
        Check(store.CreateDevice(LargeDeviceName(i), panel ? "RLP-32" : "MKP-XY") == 1, "device");
        Check(store.WriteDeviceData(LargeDeviceName(i), Configuration(i, panel ? kLargePanelBytes : kLargeOtherBytes, 0)) ==
                  1,
              "configuration");
    }
    Check(step.End(), "devices stored");
}

}  // namespace bench
