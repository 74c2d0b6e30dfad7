#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The verify search of the source/destination list: physical numbers that two level cells use
// on one router.
struct VerifyRow {
    std::string name8;
    std::array<int32_t, 16> levels;  // -1 where none
};

struct VerifyError {
    int number = -1;
    int level1 = 0;  // 1 to 16
    std::string name1;
    std::string name2;
    int level2 = 0;
};

// A level's router (0 to 15, -1 for none) and name, by level number 1 to 16 at position n-1.
struct VerifyLevels {
    std::array<int, 16> routers;
    std::array<std::string, 16> names;
};

class CVerifyReport {
public:
    static constexpr int kMaxErrors = 100;

    // Every pair of cells that share a number on one router: a row against its own later
    // levels and against every level of each row below it. Disconnect, salvo and tie-line
    // codes never count. Stops at 100 errors.
    static std::vector<VerifyError> FindErrors(const VerifyLevels& levels, const std::vector<VerifyRow>& rows);
    // The report text for list type 7 or 8, with the abort line after 100 errors.
    static std::string FormatReport(int listType, const VerifyLevels& levels, const std::vector<VerifyError>& errors);
};
