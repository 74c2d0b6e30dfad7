/*
 * Searches the level cells of a device list for physical numbers used twice on one router, and
 * lays the clashes out as fixed-width text. FindErrors names each clash by two rows and two level
 * numbers; FormatReport needs the same VerifyLevels, because it looks the level names up by those
 * numbers. Neither keeps anything between calls.
 */
#include "srcdest/VerifyReport.h"

#include "platform/Format.h"

namespace {

// The codes that name no physical number: disconnect, salvos, salvo saves and tie lines.
bool IsPhysical(int number) { return number >= 0 && number != 8224 && (number < 4095 || number > 4351); }

}  // namespace

std::vector<VerifyError> CVerifyReport::FindErrors(const VerifyLevels& levels, const std::vector<VerifyRow>& rows)
{
    std::vector<VerifyError> errors;
    const auto add = [&](int number, int level1, const VerifyRow& first, const VerifyRow& second, int level2) {
        errors.push_back(VerifyError{number, level1, first.name8, second.name8, level2});
        // True once the list is full, which makes the search return at once; the error that filled
        // it is kept.
        return static_cast<int>(errors.size()) >= kMaxErrors;
    };
    // The first level from the given one on the router with the number, or 0.
    const auto findLevel = [&](const VerifyRow& row, int from, int router, int number) {
        // Level 16 passes 17 as its start, so the loop does not run and the result is 0.
        for (int j = from; j <= 16; ++j)
            if (levels.routers[static_cast<size_t>(j - 1)] == router && row.levels[static_cast<size_t>(j - 1)] == number)
                return j;
        return 0;
    };
    // Each cell looks only ahead, so no pair is found twice. Only the first match in a row is
    // taken: one number on levels 1, 2 and 3 of the same router and row gives the pairs 1-2 and
    // 2-3.
    for (size_t r = 0; r < rows.size(); ++r) {
        for (int i = 1; i <= 16; ++i) {
            const int router = levels.routers[static_cast<size_t>(i - 1)];
            const int number = rows[r].levels[static_cast<size_t>(i - 1)];
            if (router < 0 || !IsPhysical(number))
                continue;
            if (const int j = findLevel(rows[r], i + 1, router, number); j && add(number, i, rows[r], rows[r], j))
                return errors;
            // Rows below are searched on every level: a lower level of a lower row collides too.
            for (size_t s = r + 1; s < rows.size(); ++s)
                if (const int j = findLevel(rows[s], 1, router, number); j && add(number, i, rows[r], rows[s], j))
                    return errors;
        }
    }
    return errors;
}

std::string CVerifyReport::FormatReport(int listType, const VerifyLevels& levels, const std::vector<VerifyError>& errors)
{
    std::string text;
    if (listType == 7) {
        text += "Verify Errors Found in SOURCES\n";
        text += "SOURCE 1   Lvl       col  SOURCE 2   Lvl       col \n";
    } else {
        text += "Verify Errors Found in DESTINATIONS\n";
        text += "DEST   1   Lvl       col  DEST   2   Lvl       col\n";
    }
    text += "=========|=========|====|==========|==========|====\n";
    // The precision cuts names at ten characters, so that long ones do not push the columns out of
    // line.
    for (const VerifyError& e : errors)
        text += velk::Format("%-10.10s %-10.10s%2d   %-10.10s %-10.10s%2d\n", e.name1.c_str(),
                             levels.names[static_cast<size_t>(e.level1 - 1)].c_str(), e.level1, e.name2.c_str(),
                             levels.names[static_cast<size_t>(e.level2 - 1)].c_str(), e.level2);
    // Exactly 100 errors bring this line too, since the count cannot tell whether more would have
    // followed.
    if (static_cast<int>(errors.size()) >= kMaxErrors)
        text += "100 verify errors detected aborting further actions\n";
    return text;
}
