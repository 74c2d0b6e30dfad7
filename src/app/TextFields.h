#pragma once

#include <string>

#include "model/ConfNameFormatter.h"

// The name formatter's edits as values, for the readers and writers of the configuration and
// list files.
namespace velk {

// Trimmed of blanks at both ends, in double quotes.
inline std::string Quoted(std::string text)
{
    CConfNameFormatter::Quote(text);
    return text;
}

// Without blanks at either end.
inline std::string Trimmed(std::string text)
{
    CConfNameFormatter::Trim(text, 2);
    return text;
}

}  // namespace velk
