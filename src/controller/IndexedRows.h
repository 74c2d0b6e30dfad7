#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "controller/ConfigTextScanner.h"
#include "platform/Prompt.h"

// The rows of one of the controller page's two lists (routers, levels): texts by column, an
// index in column 0 and a name in column 1 that no two rows share. New rows get the lowest free
// index from 1; the rows are sorted by index after every add, edit and delete.
// Whether the controller text could carry the name: its rows have no escape for a comma or a
// double quote inside a quoted name.
inline bool IsQuotableName(const std::string& name)
{
    return name.find_first_of(",\"") == std::string::npos;
}

// A row dialog's refusal: the message shown, and the control that gets the focus returned.
inline int RefuseField(const char* text, int control)
{
    velk::ShowMessage(text);
    return control;
}

template <size_t Columns>
class CIndexedRows {
public:
    using Row = std::array<std::string, Columns>;
    static constexpr size_t kIndexColumn = 0;
    static constexpr size_t kNameColumn = 1;

    int GetCount() const { return static_cast<int>(rows_.size()); }
    const Row& At(int row) const { return rows_.at(static_cast<size_t>(row)); }
    // The selected row, -1 for none.
    int Selected() const { return selected_; }
    void Select(int row) { selected_ = row >= 0 && row < GetCount() ? row : -1; }
    void DeleteAllRows()
    {
        rows_.clear();
        selected_ = -1;
    }

    // 1 for an empty list; else the smallest number from 1 that no row uses.
    int GetLowestFreeIndex() const
    {
        for (int index = 1;; ++index)
            if (!HasIndex(index))
                return index;
    }

    // Ascending by index; the selection stays with its row. Rows whose index is not a number
    // go last.
    void SortByIndex()
    {
        const Row* selected = selected_ >= 0 ? &rows_[static_cast<size_t>(selected_)] : nullptr;
        const Row keep = selected ? *selected : Row{};
        std::stable_sort(rows_.begin(), rows_.end(),
                         [](const Row& a, const Row& b) { return IndexOf(a) < IndexOf(b); });
        if (selected)
            selected_ = static_cast<int>(std::find(rows_.begin(), rows_.end(), keep) - rows_.begin());
    }

    // Whether a row other than the one of that index text carries exactly the name.
    bool IsNameTakenByOther(const std::string& name, const std::string& ownIndex) const
    {
        return std::any_of(rows_.begin(), rows_.end(), [&](const Row& row) {
            return row[kNameColumn] == name && std::string(conftext::TrimBoth(row[kIndexColumn])) != ownIndex;
        });
    }

    // The row whose index text (blanks trimmed) equals the text; -1 when none.
    int FindByIndexText(const std::string& indexText) const
    {
        for (size_t i = 0; i < rows_.size(); ++i)
            if (conftext::TrimBoth(rows_[i][kIndexColumn]) == indexText)
                return static_cast<int>(i);
        return -1;
    }

    bool HasIndex(int index) const
    {
        return std::any_of(rows_.begin(), rows_.end(), [index](const Row& row) { return IndexOf(row) == index; });
    }
    bool HasName(const std::string& name) const
    {
        return std::any_of(rows_.begin(), rows_.end(), [&name](const Row& row) { return row[kNameColumn] == name; });
    }

    // The index a new row gets: the one asked for when it is a number no row uses, else the
    // lowest free one.
    int IndexForNewRow(const std::string& asked) const
    {
        int index = 0;
        return conftext::ParseDecimal(asked, index) && !HasIndex(index) ? index : GetLowestFreeIndex();
    }

protected:
    static int IndexOf(const Row& row) { return conftext::DecimalOr(row[kIndexColumn], 0x7fffffff); }

    // Appends a row and selects it.
    void AppendSelected(Row row)
    {
        rows_.push_back(std::move(row));
        selected_ = GetCount() - 1;
    }
    Row& MutableAt(int row) { return rows_.at(static_cast<size_t>(row)); }
    void RemoveAt(int row)
    {
        rows_.erase(rows_.begin() + row);
        selected_ = -1;
    }
    void Append(Row row) { rows_.push_back(std::move(row)); }

private:
    std::vector<Row> rows_;
    int selected_ = -1;
};
