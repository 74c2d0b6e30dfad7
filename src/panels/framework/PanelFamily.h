#pragma once

#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/ModelNames.h"
#include "panels/framework/PanelEditorContext.h"

class CHostedEditor;
class CRefreshTable;
class CRlpEditor;
class CTsxDataStore;

// How a panel family joins the program, without the editors themselves: a family table and its
// rows name the classes, and only the family's own sources (which make the editors) see them.
// Everything here is light to include: the app's lists of families and the tables' users do not
// rebuild when an editor's header changes.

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

// The column of a family table's row that names the class editing the model (the model table's
// editor class): a maker of an editor of that class for the model.
using PanelClassMaker = std::unique_ptr<CRlpEditor> (*)(std::string_view model, const PanelEditorContext& context);

// The maker of a class, for a row's `make` column. Every panel editor class is built alike:
// from the program's context and the model it edits.
template <class Editor>
std::unique_ptr<CRlpEditor> MakePanelEditor(std::string_view model, const PanelEditorContext& context)
{
    return std::make_unique<Editor>(context, model);
}

// An editor a maker made, as the class its caller works with (a test's, a benchmark's); null
// when the maker made an editor of another class.
template <class Editor>
std::unique_ptr<Editor> EditorAs(std::unique_ptr<CRlpEditor> made)
{
    Editor* editor = dynamic_cast<Editor*>(made.get());
    if (editor != nullptr)
        made.release();
    return std::unique_ptr<Editor>(editor);
}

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

// A family of an editor kind whose table names each model's class by its rows' `make` column: a
// model without a row of the table gets no editor. The table must live as long as the program
// (the family tables are constants).
template <class Row>
PanelFamily PanelFamilyOf(CModelNames::EditorKind kind, const CPanelFamilyTable<Row>& table)
{
    return {kind,
            [&table](const CModelNames::Row& row, const PanelEditorContext& context) -> std::unique_ptr<CRlpEditor> {
                const Row* model = table.Find(row.model);
                return model ? model->make(row.model, context) : nullptr;
            }};
}

// The same for a family whose models all share one class, which its rows need not name.
template <class Row>
PanelFamily PanelFamilyOf(CModelNames::EditorKind kind, const CPanelFamilyTable<Row>& table, PanelClassMaker make)
{
    return {kind,
            [&table, make](const CModelNames::Row& row, const PanelEditorContext& context) -> std::unique_ptr<CRlpEditor> {
                return table.Find(row.model) ? make(row.model, context) : nullptr;
            }};
}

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
