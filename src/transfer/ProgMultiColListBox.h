#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The rows of the program-status list, one per command: device, operation, result, progress
// and message, found by command id. One column may be the progress column, whose values are
// summed (each at most 100) into the progress total; a failed command's row counts as 100
// there, as it has ended, while its cell keeps how far it came. A plain class: the dialog
// shows it.
class ProgMultiColListBox {
public:
    static constexpr int kColumnCount = 5;
    using Texts = std::array<std::optional<std::string>, kColumnCount>;

    struct Row {
        int32_t commandId = -1;
        std::optional<std::string> sortKey;
        std::array<std::string, kColumnCount> texts;
        bool failed = false;  // its last progress was -1
    };

    void SetProgressColumn(int column) { progressColumn_ = column; }
    int GetProgressColumn() const { return progressColumn_; }
    void SuspendDrawing() { drawingSuspended_ = true; }
    void ResumeDrawing() { drawingSuspended_ = false; }
    bool IsDrawingSuspended() const { return drawingSuspended_; }

    // Creates the row of the command id (its first column from texts[0]) or updates it; an
    // existing row keeps its first column. Missing texts leave their cells alone. A progress
    // text that is no number leaves the cell and the total alone; -1 (failed) leaves the cell
    // alone and counts the row as 100 in the total until a later value.
    void SetRow(int32_t commandId, const Texts& texts);
    int FindRow(int32_t commandId) const;
    void RemoveRow(int row);
    // Removes the given rows, the last first.
    void RemoveSelected(std::vector<int> rows);
    void RemoveAll();

    int GetRowCount() const { return static_cast<int>(rows_.size()); }
    const Row& GetRow(int row) const { return rows_[row]; }
    const std::string& GetText(int row, int column) const { return rows_[row].texts[column]; }
    int GetProgressTotal() const { return progressTotal_; }
    // The total divided by the number of rows, 0 without rows.
    int GetAverageProgress() const;
    // The rows whose command failed (its last progress was -1).
    int GetFailedCount() const;

    // A click on a column header: the rows sort by that column's text, byte by byte; the
    // direction toggles with every click, whatever column (first ascending).
    void OnColumnClick(int column);
    int GetSortColumn() const { return sortColumn_; }
    bool IsSortAscending() const { return sortAscending_; }

    // A cell's number, as a progress cell is read; nullopt when it holds none.
    static std::optional<int> ReadNumber(const std::string& text);

private:
    void SubtractProgress(const Row& row);
    // What the row adds to the total.
    int Counted(const Row& row) const;

    std::vector<Row> rows_;
    int progressColumn_ = -1;
    bool drawingSuspended_ = false;
    int sortColumn_ = 0;
    bool sortAscending_ = false;
    int32_t progressTotal_ = 0;
};
