/*
 * Holds the command rows as text with a running sum of their progress, so the average needs no
 * walk over the rows. Counted alone decides what a row adds to the sum. SetRow takes the old share
 * out before changing a row and adds the new one after, and RemoveRow takes it out before erasing.
 * Sorting and removal move rows, so a command is found by its id, not by a remembered position.
 */
#include "transfer/ProgMultiColListBox.h"

#include <algorithm>
#include <cstdio>

std::optional<int> ProgMultiColListBox::ReadNumber(const std::string& text)
{
    int value = 0;
    // Reads a leading number and ignores what follows: "45 %" gives 45, a text with no number in
    // front gives nothing.
    if (std::sscanf(text.c_str(), "%d", &value) != 1)
        return std::nullopt;
    return value;
}

int ProgMultiColListBox::FindRow(int32_t commandId) const
{
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].commandId == commandId)
            return static_cast<int>(i);
    }
    return -1;
}

void ProgMultiColListBox::SetRow(int32_t commandId, const Texts& texts)
{
    int index = FindRow(commandId);
    if (index < 0) {
        Row row;
        row.commandId = commandId;
        // Column 0 is set only here. The sum needs no change yet, as a row with no progress text
        // counts 0.
        row.texts[0] = texts[0].value_or(std::string());
        rows_.push_back(std::move(row));
        index = static_cast<int>(rows_.size()) - 1;
    }
    Row& row = rows_[index];
    for (int column = 1; column < kColumnCount; ++column) {
        if (!texts[column])
            continue;
        if (column != progressColumn_) {
            row.texts[column] = *texts[column];
            continue;
        }
        const auto value = ReadNumber(*texts[column]);
        if (!value)
            continue;
        // The old share must go before the row changes: from 40 to 70 the sum loses 40 and gains
        // 70. A failure at 40 changes the share to 100 but leaves the text "40"; a later ordinary
        // value clears the failure.
        progressTotal_ -= Counted(row);
        if (*value == -1) {
            row.failed = true;
        } else {
            row.failed = false;
            row.texts[column] = *value >= 100 ? std::string("100") : std::to_string(*value);
        }
        progressTotal_ += Counted(row);
    }
}

int ProgMultiColListBox::Counted(const Row& row) const
{
    if (progressColumn_ < 0 || progressColumn_ >= kColumnCount)
        return 0;
    // A failed command will not go on: the total must not wait for it.
    if (row.failed)
        return 100;
    const auto value = ReadNumber(row.texts[progressColumn_]);
    return value ? std::min(*value, 100) : 0;
}

void ProgMultiColListBox::SubtractProgress(const Row& row)
{
    progressTotal_ -= Counted(row);
}

void ProgMultiColListBox::RemoveRow(int row)
{
    if (row < 0 || row >= GetRowCount())
        return;
    SubtractProgress(rows_[row]);
    rows_.erase(rows_.begin() + row);
}

void ProgMultiColListBox::RemoveSelected(std::vector<int> rows)
{
    // Highest row first, so that an erased row does not shift those still to go. Duplicates are
    // dropped because a second removal would hit the row that moved up: 1, 3, 1 becomes 3, 1.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows)
        RemoveRow(row);
}

void ProgMultiColListBox::RemoveAll()
{
    rows_.clear();
    progressTotal_ = 0;
}

int ProgMultiColListBox::GetAverageProgress() const
{
    // Whole-number division rounds down: rows at 100, 50 and 50 give 66. The test for no rows
    // avoids dividing by zero.
    return rows_.empty() ? 0 : progressTotal_ / static_cast<int>(rows_.size());
}

int ProgMultiColListBox::GetFailedCount() const
{
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const Row& row) { return row.failed; }));
}

void ProgMultiColListBox::OnColumnClick(int column)
{
    if (column < 0 || column >= kColumnCount)
        return;
    for (auto& row : rows_) {
        const std::string& text = row.texts[column];
        row.sortKey = text.empty() ? std::nullopt : std::optional<std::string>(text);
    }
    sortColumn_ = column;
    // The direction flips with each click on a valid column, even if it is a different one from
    // the last.
    sortAscending_ = !sortAscending_;
    const bool ascending = sortAscending_;
    // Keys compare as text, so "100" comes before "20" when ascending, and an empty cell before
    // both. Descending swaps the operands rather than negating the result, so equal keys still
    // compare as equal and keep their order.
    std::stable_sort(rows_.begin(), rows_.end(), [ascending](const Row& a, const Row& b) {
        const std::string& first = a.sortKey ? *a.sortKey : std::string();
        const std::string& second = b.sortKey ? *b.sortKey : std::string();
        // std::string compares byte by byte as unsigned characters, like strcmp.
        return ascending ? first.compare(second) < 0 : second.compare(first) < 0;
    });
}
