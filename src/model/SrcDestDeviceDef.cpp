/*
 * Empties a catalogue device or copies another one over it.
 */
#include "model/SrcDestDeviceDef.h"

void CSrcDestDeviceDef::Reset()
{
    inUse = 0;
    numbers = {0, 0};
    levelCount = 0;
    ClearLevels();
    name4.clear();
    name8.clear();
    group = -1;
    group4 = -1;
    alias.clear();
    description.clear();
    deviceIndex = -1;
}

void CSrcDestDeviceDef::CopyFrom(const CSrcDestDeviceDef& other)
{
    // Set aside first, because the assignment of the whole object overwrites them.
    const std::array<int32_t, 2> keep = furtherNumbers;
    *this = other;
    furtherNumbers = keep;
}
