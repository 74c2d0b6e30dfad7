#pragma once

#include "model/SrcDestDeviceList.h"

namespace velk {

// Visits every used device of a catalogue in slot order. The step bound keeps a list whose
// slots repeat a device index from walking in circles.
template <typename List, typename Visit>
void ForEachDevice(List& catalogue, Visit visit)
{
    int steps = catalogue.GetSize();
    for (int index = catalogue.GetNextDeviceIndex(-1); index != -1 && steps-- > 0;
         index = catalogue.GetNextDeviceIndex(index)) {
        if (auto* device = catalogue.GetDevice(index))
            visit(*device);
    }
}

}  // namespace velk
