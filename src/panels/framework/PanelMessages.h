#pragma once

#include <string>

#include "platform/Format.h"

// The texts every panel family shows alike.

// A destination that the default-destination rule refuses, dropped on the default-destination
// box: all four %s are the dropped name.
inline constexpr const char* kRefusedDefaultDestination =
    "Cannot assign device \"%s\" to default destination because there are \n"
    "destinations assigned to buttons but this device is not among them.\n\n"
    "Either assign \"%s\" to a button (%s becomes the default destination) or \n"
    "remove all destination assignments from the buttons (%s becomes the dedicated destination)";
inline std::string RefusedDefaultDestinationText(const std::string& name)
{
    const char* text = name.c_str();
    return velk::Format(kRefusedDefaultDestination, text, text, text, text);
}
