/*
 * Maps the numeric device family and type to display text with two independent switches; an
 * unlisted family gets one fixed text, an unlisted type keeps its number.
 */
#include "transfer/DeviceTexts.h"

#include "platform/Format.h"

std::string FamilyToText(int family)
{
    switch (family) {
    case 1: return "Router";
    case 2: return "Master Control";
    case 3: return "Machine Control";
    case 4: return "Miscellaneous";
    default: return "Device Family Unknown";
    }
}

std::string DeviceTypeToText(int type)
{
    switch (type) {
    case 1: return "Controller";
    case 2: return "Panel";
    case 3: return "Signal Processor";
    case 4: return "RLP Panel";
    default: return velk::Format("Unknown device type %d", type);
    }
}
