#pragma once

#include <string>
#include <vector>

#include "panels/framework/PanelFileFormat.h"

// One exclude list of a panel: the sources (or destinations) the panel must not offer, one
// name per row, rows 1 to 320. A plain table: the working view shows the screen's pair, and
// every build that is not for the screen (a send run, a replay) fills a pair of its own, so
// it never disturbs what the user sees.
class CExcludeList {
public:
    static constexpr int kRows = panelfile::kExcludeRows;

    CExcludeList() : rows_(kRows) {}

    // Every row empty.
    void Blank();
    // Row 1 to kRows; false (nothing changes) outside them.
    bool SetName(int row, const std::string& name);
    // Empty outside the rows.
    const std::string& GetName(int row) const;
    int GetRowCount() const { return kRows; }

    bool operator==(const CExcludeList&) const = default;

private:
    std::vector<std::string> rows_;
};
