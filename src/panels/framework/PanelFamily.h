#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "model/ModelNames.h"
#include "panels/framework/PanelFamilyTable.h"

class CHostedEditor;
class CPanelNameIndex;
class CRefreshTable;
class CRlpEditor;
class CTsxDataStore;
struct PanelEditorContext;

// How a panel family joins the program, without the editors themselves: a family's editor
// column names the classes, and only the family's own sources (which make the editors) see them.
// Everything here is light to include (the editors and their context only declared): the app's
// lists of families do not rebuild when an editor's header changes. The family's format rows
// (its table, PanelFamilyTable.h) do not include this at all.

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

// The class editing a model (the model table's editor class): a maker of an editor of that
// class for the model.
using PanelClassMaker = std::unique_ptr<CRlpEditor> (*)(std::string_view model, const PanelEditorContext& context);

// A row of a family's editor column: the class that edits the model. The column is a table of
// its own beside the family's format rows (CPanelFamilyTable<PanelClassRow>), filled where the
// editors' headers are seen.
struct PanelClassRow {
    std::string_view model;
    PanelClassMaker make = nullptr;
};
using PanelClassTable = CPanelFamilyTable<PanelClassRow>;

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

// A family of an editor kind whose editor column names each model's class: a model without a
// row of the family's table, or without a class, gets no editor. The tables must live as long as
// the program (the family tables are constants).
template <class Row>
PanelFamily PanelFamilyOf(CModelNames::EditorKind kind, const CPanelFamilyTable<Row>& table,
                          const PanelClassTable& classes)
{
    return {kind,
            [&table, &classes](const CModelNames::Row& row,
                               const PanelEditorContext& context) -> std::unique_ptr<CRlpEditor> {
                const PanelClassRow* model = table.Find(row.model) ? classes.Find(row.model) : nullptr;
                return model && model->make ? model->make(row.model, context) : nullptr;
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
    // Takes the working view's editor object of an editor class (the model table's class name),
    // and keeps it while the store can replay deletions: the replay reaches the tab it shows.
    using HostEditor = std::function<void(const std::string& editorClass, std::unique_ptr<CHostedEditor> editor)>;

    CPanelFamilyRegistrar(PanelEditorContext context, CTsxDataStore& store, CRefreshTable& refreshes,
                          HostEditor hostEditor);
    ~CPanelFamilyRegistrar();

    // Every model row of the family's kind: the working view's editor under the row's editor
    // class (one object a class, made from the class's first row), the deletion replay and the
    // send-run refresh, each running on a fresh editor from the factory. Nothing is registered
    // when the factory makes no editor for one of the rows: no model is half-registered. The
    // number of models registered.
    int RegisterPanelFamily(const PanelFamily& family);

    const PanelEditorContext& Context() const { return *context_; }
    // What the panels' stored configurations name, through which a deletion's replay finds the
    // panels it may change (none: it reads each panel's bytes). Before any replay starts.
    void SetNameIndex(std::shared_ptr<CPanelNameIndex> index);

private:
    // Held apart, so that this header only declares the context.
    std::unique_ptr<const PanelEditorContext> context_;
    CTsxDataStore& store_;
    CRefreshTable& refreshes_;
    HostEditor hostEditor_;
    std::set<std::string, std::less<>> hostedClasses_;
    // What the panels of the replay running share (CDeletionReplay): the controller read once
    // for all of them, and what the families work out from its catalogues.
    struct ReplayController;
    std::shared_ptr<ReplayController> replayController_;
};
