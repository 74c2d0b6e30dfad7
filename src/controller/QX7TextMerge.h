#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/DeviceIndexMap.h"

// The controller's configuration is one stored object that several editors change: the
// controller page, the source and destination lists, the imports. An editor that opened the
// text earlier stores only the rows it changed into the text as it stands now; a row that both
// changed, each its own way, is a conflict the editor asks about.
//
// Rows are keyed as the text keys them: a router, level, group, device, port, pool or tie line
// by its index, a custom status row by its row index, a salvo take by its salvo and position
// (a salvo whose number of takes changed is one row, so that takes moved up by a deletion are
// not taken for changed ones), the one-row sections by their name. Comment lines and empty
// lines take part in no comparison: they are written again from the merged data when the
// merged text is read into a model and rendered.
//
// A tie-line pool one side deletes while the other names it anew in a destination's tie-pool
// row (a monitor added in it) is a row both changed: the deletion would drop the other side's
// new row from under it. The destinations' rows that lost the pool with its deletion go with
// the answer about it.
//
// All three texts are rendered by the controller model, so the same sections come in the same
// order; texts whose sections differ are taken as one row.
class CQX7TextMerge {
public:
    // base: the text the editor started from; mine: the editor's; theirs: the stored one now.
    CQX7TextMerge(std::string_view base, std::string_view mine, std::string_view theirs);

    // The rows changed both in mine and in theirs, differently, by their names for people
    // ("source 3 (CAM 2)", "level 2", "salvo 5").
    const std::vector<std::string>& Conflicts() const { return conflicts_; }
    // Theirs with the rows that only mine changed; a conflict takes mine when mineWins. The text
    // is meant to be read into a model, not stored as it is.
    std::string Merged(bool mineWins) const;

    // What turned before into after, row by row in a person's words ("deleted source 3 (CAM 2)
    // and changed custom status of source 5", "added 12 sources"); empty when nothing did. A
    // device's rows are matched by where the map says it went, so a device deleted and another
    // added at its index read as a deletion and an addition.
    static std::string DescribeChanges(std::string_view before, std::string_view after, const DeviceIndexMap& moved = {});

    // One row of a section as the merge compares it: its key, its name for people and its
    // lines (data lines only).
    struct Row {
        std::string key;
        std::string title;
        std::string text;
    };

private:
    struct MergedRow {
        std::string base, mine, theirs;
        bool inBase = false, inMine = false, inTheirs = false;
        // A row the side keeps because another of its rows relies on it (a pool it names anew):
        // the side counts as having changed it.
        bool mineNeeds = false, theirsNeeds = false;
        bool MineChanged() const { return mineNeeds || inMine != inBase || mine != base; }
        bool TheirsChanged() const { return theirsNeeds || inTheirs != inBase || theirs != base; }
    };
    struct Section {
        std::string header;  // the "[NAME]" line and the comment lines after it, as theirs has them
        std::vector<std::string> order;  // keys in the order written
        std::vector<MergedRow> rows;     // by order
        std::vector<std::string> titles;
    };
    void MergeSection(const std::string& header, const std::vector<Row>& base, const std::vector<Row>& mine,
                      const std::vector<Row>& theirs);

    std::vector<Section> sections_;
    std::vector<std::string> conflicts_;
    // The pools that mine (0) and theirs (1) name in a destination's tie-pool row where the
    // base's row of that destination did not.
    std::array<std::set<std::string>, 2> poolsNamedAnew_;
    // The pools mine (0) or theirs (1) deleted that the other side named anew: asked about, with
    // the destinations' rows that lost them by the deletion.
    std::array<std::set<std::string>, 2> contestedPools_;
};
