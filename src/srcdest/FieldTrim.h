#pragma once

#include <string>

#include "controller/ConfigTextScanner.h"

// The blanks around a name or number field of the lists, as the editor's screens read and
// compare them.
namespace fieldtrim {

inline std::string TrimLeft(const std::string& text)
{
    return std::string(conftext::TrimLeading(text));
}

inline std::string TrimRight(std::string text)
{
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

inline std::string Trim(const std::string& text)
{
    return std::string(conftext::TrimBoth(text));
}

}  // namespace fieldtrim
