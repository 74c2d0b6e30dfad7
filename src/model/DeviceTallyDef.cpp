/*
 * Resets tally entries to the defaults that Entry's initialisers give.
 */
#include "model/DeviceTallyDef.h"

void CDeviceTallyDef::Reset()
{
    entries.fill(Entry{});
}
