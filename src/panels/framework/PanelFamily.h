#pragma once

#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/ModelNames.h"
#include "panels/framework/RlpEditor.h"

class CHostedEditor;
class CRefreshTable;
class CTsxDataStore;

// A panel family: one editor implementation for every model of one editor kind of the model
// table, each model a row of the family's own table. The family says how it makes an editor of
// one of its models; registering it (CPanelFamilyRegistrar) gives every model of the kind its
// working-view editor, its deletion replay and its send-run refresh from that one factory.
struct PanelFamily {
    // A fresh editor of a model row of the family's kind, with the program's editor context.
    using Factory = std::function<std::unique_ptr<CRlpEditor>(const CModelNames::Row& row,
                                                              const PanelEditorContext& context)>;
    CModelNames::EditorKind kind = CModelNames::EditorKind::Rlp;
    Factory make;
};

// A family's own table: one row a model, keyed by the model text like the model table, holding
// only the columns the family reads. Row is any struct with a `model` text as its first use.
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

// Where the panel families join the program, once, at start-up (before any send run or deletion
// replay starts): the working view's editor objects, the data store's deletion replay and the
// send runs' refresh table. Every editor made here gets the program's one panel editor context.
// The store and the refresh table must outlive the registrar's registrations.
class CPanelFamilyRegistrar {
public:
    // Takes the working view's editor object of an editor class (the model table's class name).
    using HostEditor = std::function<void(const std::string& editorClass, std::unique_ptr<CHostedEditor> editor)>;

    CPanelFamilyRegistrar(PanelEditorContext context, CTsxDataStore& store, CRefreshTable& refreshes,
                          HostEditor hostEditor);

    // Every model row of the family's kind: the working view's editor under the row's editor
    // class (one object a class, made from the class's first row), the deletion replay and the
    // send-run refresh, each running on a fresh editor from the factory. Nothing is registered
    // when the factory makes no editor for one of the rows: no model is half-registered. The
    // number of models registered.
    int RegisterPanelFamily(const PanelFamily& family);

    const PanelEditorContext& Context() const { return context_; }

private:
    PanelEditorContext context_;
    CTsxDataStore& store_;
    CRefreshTable& refreshes_;
    HostEditor hostEditor_;
    std::set<std::string, std::less<>> hostedClasses_;
};
