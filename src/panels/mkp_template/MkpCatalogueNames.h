#pragma once

#include <string>
#include <string_view>

#include "model/SrcDestDeviceList.h"

// The device indexes of a catalogue's names, for the many look-ups of one reading of a panel
// file (a full template panel names hundreds of sources), through the catalogue's own look-up
// index by name (kept up to date by the catalogue; nothing is gathered a reading). The catalogue
// must not change while it is used.
class CCatalogueNames {
public:
    explicit CCatalogueNames(const CSrcDestDeviceList& catalogue) : catalogue_(catalogue) {}

    // As CSrcDestDeviceList::GetIndexByName: the used device with exactly the name, or -1. A
    // name of blanks only is no device's.
    int Used(std::string_view name) const
    {
        if (name.find_first_not_of(' ') == std::string_view::npos)
            return -1;
        return catalogue_.GetIndexByName(std::string(name));
    }
    // As CSrcDestDeviceList::LookupIndexByName: also the name a free slot still holds (a removed
    // device's).
    int Any(const std::string& name) const
    {
        const int used = Used(name);
        if (used != -1 || name.find_first_not_of(' ') == std::string::npos)
            return used;
        return catalogue_.LookupIndexByName(name);
    }

private:
    const CSrcDestDeviceList& catalogue_;
};
