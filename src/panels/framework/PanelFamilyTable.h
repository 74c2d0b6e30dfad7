#pragma once

#include <span>
#include <string_view>
#include <vector>

// A family's own table: one row a model, keyed by the model text like the model table, holding
// only the columns the family reads. Row is any struct with a `model` text as its first use.
// Plain data: a family's format rows (its table) and its editor column (the class editing each
// model, PanelFamily.h) are tables of this kind, kept apart so that the panel files' users need
// no editor.
template <class Row>
class CPanelFamilyTable {
public:
    constexpr explicit CPanelFamilyTable(std::span<const Row> rows) : rows_(rows) {}

    std::span<const Row> Rows() const { return rows_; }
    // The row of a model (exact, case-sensitive), or nullptr.
    const Row* Find(std::string_view model) const
    {
        for (const Row& row : rows_)
            if (std::string_view(row.model) == model)
                return &row;
        return nullptr;
    }
    // The models of the table, in its order.
    std::vector<std::string_view> Models() const
    {
        std::vector<std::string_view> models;
        for (const Row& row : rows_)
            models.emplace_back(row.model);
        return models;
    }

private:
    std::span<const Row> rows_;
};
