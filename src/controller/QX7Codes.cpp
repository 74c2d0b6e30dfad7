// The codes the controller text carries for the names the model and the user see.
#include <string_view>
#include <utility>

#include "controller/QX7Editor.h"

namespace {

using CodeName = std::pair<std::string_view, std::string_view>;

// Look-ups take the first matching row and compare whole texts with their case, so a code and a
// name may each stand only once in a table.
constexpr CodeName kSignalTypes[] = {
    {"AA", "Analog Audio"},  {"AV", "Analog Video"}, {"DA", "Digital Audio"},
    {"DV", "Digital Video"}, {"HD", "HD Video"},     {"DATA", "Data"},
};

// The code DATA is "Data" among the signal types but "Data (Auto-disconnect)" here, so a level's
// text must go through this table and not the other one.
constexpr CodeName kLevelTypes[] = {
    {"AA", "Analog Audio"},
    {"AAR", "Analog Audio Right"},
    {"AAL", "Analog Audio Left"},
    {"DA", "Digital Audio"},
    {"AV", "Analog Video"},
    {"DV", "Digital Video"},
    {"DVE", "Embedded Digital Video"},
    {"HD", "HD Video"},
    {"RED", "Red"},
    {"GRN", "Green"},
    {"BLU", "Blue"},
    {"OTHR", "Other"},
    {"DATA", "Data (Auto-disconnect)"},
    {"DATAM", "Data (Manual-disconnect)"},
    {"AES", "AES Audio"},
};

// Given in both directions when nothing matches. It is itself no row of either table, so the
// unknown text cannot be got back from it.
constexpr std::string_view kUndefined = "Undefined";

// N comes from the array passed, so a new row needs no count changed here.
template <size_t N>
std::string ToCode(const CodeName (&table)[N], const std::string& name)
{
    for (const auto& [code, shown] : table) {
        if (shown == name)
            return std::string(code);
    }
    return std::string(kUndefined);
}

// With the level types "AAR" gives "Analog Audio Right", while "aar" gives "Undefined".
template <size_t N>
std::string FromCode(const CodeName (&table)[N], const std::string& code)
{
    for (const auto& [known, shown] : table) {
        if (known == code)
            return std::string(shown);
    }
    return std::string(kUndefined);
}

}  // namespace

std::string CQX7Editor::SignalTypeToCode(const std::string& name)
{
    return ToCode(kSignalTypes, name);
}

std::string CQX7Editor::SignalTypeFromCode(const std::string& code)
{
    return FromCode(kSignalTypes, code);
}

std::string CQX7Editor::LevelTypeToCode(const std::string& name)
{
    return ToCode(kLevelTypes, name);
}

std::string CQX7Editor::LevelTypeFromCode(const std::string& code)
{
    return FromCode(kLevelTypes, code);
}
