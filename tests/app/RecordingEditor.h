/*
 * Stands in for real editors in dispatch tests: calls become lines of text, and the int and string
 * results come from public fields a test can set beforehand. The private helpers build the line
 * and Log puts the editor's name in front, so editors sharing one vector show the order of calls
 * across all of them. RegisterRecordingEditors creates one editor per name in the caller's
 * registry and hands back pointers, through which a test sets results and reads what was recorded.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QPainter>

#include "controller/HostedEditor.h"

// An editor that writes every call it gets into a shared log as "<name> <operation> <args>",
// for the dispatch tests of the working view and the tab strip. HideControls is counted
// instead of logged (every paint sends it to every editor that is not drawn).
class RecordingEditor : public CHostedEditor {
public:
    // The log is held by reference, so the caller's vector must outlive the editor; the name is
    // the editor's own.
    RecordingEditor(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}

    // Only ever counts up here, so a test interested in one paint resets it or compares the values
    // before and after.
    int hides = 0;
    int tabChangeResult = 1;
    int okResult = 1;
    int validateIndexesResult = -1;
    std::string validateNamesResult;
    int createRecordResult = 1;
    // The view last passed to SetParentView, null until then; not owned.
    CEditorHost* parent = nullptr;
    // Setter name and pointer of each grid call in order, null grids and repeats included. The
    // grids are not owned and must still exist when a test follows a pointer.
    std::vector<std::pair<std::string, CAuxGridTable*>> grids;
    // Runs inside DrawPanel (a fake may draw something or place its grids).
    std::function<void(QPainter&, CEditorHost&)> draw;
    // Runs inside LoadDevice after its line is logged, so whatever it logs comes after that line.
    std::function<void()> onLoad;

    void SetParentView(CEditorHost* view) override
    {
        // The log line does not say which view came, so a test has to compare this pointer.
        parent = view;
        Log("SetParentView");
    }
    void SetSourceGrid(CAuxGridTable* grid) override { Grid("SetSourceGrid", grid); }
    void SetDestinationGrid(CAuxGridTable* grid) override { Grid("SetDestinationGrid", grid); }
    void SetSourceGroupGrid(CAuxGridTable* grid) override { Grid("SetSourceGroupGrid", grid); }
    void SetDestinationGroupGrid(CAuxGridTable* grid) override { Grid("SetDestinationGroupGrid", grid); }
    void LoadDevice(const std::string& name, const std::string& model, int loadMode) override
    {
        // Fields are joined by single spaces without quoting: an editor "A" loading "RLP 1",
        // "RLP-32", mode 0 logs "A LoadDevice RLP 1 RLP-32 0".
        Log("LoadDevice " + name + " " + model + " " + std::to_string(loadMode));
        if (onLoad)
            onLoad();
    }
    void StoreEditCopy() override { Log("StoreEditCopy"); }
    void AfterLoad() override { Log("AfterLoad"); }
    void OpenList(int type, int loadMode) override { Log("OpenList " + std::to_string(type) + " " + std::to_string(loadMode)); }
    int OnTabChange() override
    {
        Log("OnTabChange");
        return tabChangeResult;
    }
    void DrawPanel(QPainter& dc, CEditorHost& view) override
    {
        Log("DrawPanel");
        // Calling an empty std::function throws, so an unset hook is skipped.
        if (draw)
            draw(dc, view);
    }
    void HideControls() override { ++hides; }
    void OnBlinkTimer() override { Log("OnBlinkTimer"); }
    void OnLButtonUp(unsigned flags, QPoint p) override { Mouse("OnLButtonUp", flags, p); }
    void OnRButtonDown(unsigned flags, QPoint p) override { Mouse("OnRButtonDown", flags, p); }
    void OnMouseMove(unsigned flags, QPoint p) override { Mouse("OnMouseMove", flags, p); }
    void OnLButtonDblClk(unsigned flags, QPoint p) override { Mouse("OnLButtonDblClk", flags, p); }
    int OnOK(int argument) override
    {
        Log("OnOK " + std::to_string(argument));
        return okResult;
    }
    void OnCancel() override { Log("OnCancel"); }
    void OnProgram() override { Log("OnProgram"); }
    void OnSelectTemplate() override { Log("OnSelectTemplate"); }
    void EditLevelMapping(int eightLevels) override { Log("EditLevelMapping " + std::to_string(eightLevels)); }
    void ToggleTemplateView() override { Log("ToggleTemplateView"); }
    void ToggleCustomStatus(int sources) override { Log("ToggleCustomStatus " + std::to_string(sources)); }
    void OnClearDefaultDestination() override { Log("OnClearDefaultDestination"); }
    void OnDefaultDestinationDblClk() override { Log("OnDefaultDestinationDblClk"); }
    void OnVerify(int code, const std::string& name) override { Log("OnVerify " + std::to_string(code) + " " + name); }
    void OnGroupDelete(int code) override { Code("OnGroupDelete", code); }
    void OnDeleteDevice(int code) override { Code("OnDeleteDevice", code); }
    void OnAddDevice(int code) override { Code("OnAddDevice", code); }
    void OnAddGroup(int code) override { Code("OnAddGroup", code); }
    void OnReplicate(int code) override { Code("OnReplicate", code); }
    void OnStore(int code) override { Code("OnStore", code); }
    void OnEditDevice() override { Log("OnEditDevice"); }
    void OnEditGroupNames(int code) override { Code("OnEditGroupNames", code); }
    void OnCustomStatus(int code) override { Code("OnCustomStatus", code); }
    void OnValidate4CharNamesOption(int code) override { Code("OnValidate4CharNamesOption", code); }
    int ValidateIndexes() override
    {
        Log("ValidateIndexes");
        return validateIndexesResult;
    }
    std::string Validate4CharNames() override
    {
        Log("Validate4CharNames");
        return validateNamesResult;
    }
    void StoreList(int code) override { Code("StoreList", code); }
    void OnDestinationDblClk(const std::string& device) override { Log("OnDestinationDblClk " + device); }
    void OnSourceDblClk(const std::string& device) override { Log("OnSourceDblClk " + device); }
    void OnFunctionDblClk(const std::string& function, const std::string& group) override
    {
        // The slash keeps function and group apart when either contains spaces.
        Log("OnFunctionDblClk " + function + " / " + group);
    }
    int CreateDeviceRecord(const std::string& device, const std::string& model) override
    {
        Log("CreateDeviceRecord " + device + " " + model);
        return createRecordResult;
    }

private:
    void Log(const std::string& what) { log_.push_back(name_ + " " + what); }
    void Code(const std::string& what, int code) { Log(what + " " + std::to_string(code)); }
    void Mouse(const std::string& what, unsigned flags, QPoint p)
    {
        // OnMouseMove with flags 1 at (10, 20) gives "OnMouseMove 1 10,20".
        Log(what + " " + std::to_string(flags) + " " + std::to_string(p.x()) + "," + std::to_string(p.y()));
    }
    void Grid(const std::string& what, CAuxGridTable* grid)
    {
        grids.emplace_back(what, grid);
        // A null grid is a valid argument: it is logged as "null", and WindowId is asked only of a
        // real one.
        Log(what + " " + (grid ? std::to_string(grid->WindowId()) : std::string("null")));
    }

    std::string name_;
    std::vector<std::string>& log_;
};

// Registers a recording editor under every editor name of the model table, the system diagram
// and the source/destination list editor; returns them by name.
template <class Registry>
std::map<std::string, RecordingEditor*> RegisterRecordingEditors(Registry& registry, std::vector<std::string>& log,
                                                                 const std::vector<std::string>& names)
{
    // Plain pointers to editors the registry holds, usable only while it keeps them; a name listed
    // twice maps to the later editor.
    std::map<std::string, RecordingEditor*> editors;
    // The name goes in twice because the constructor takes just a name and the log, which leaves
    // the first for the registry itself. The "template" keyword is needed since Registry is a
    // template parameter; without it the "<" would be parsed as less-than.
    for (const std::string& name : names)
        editors[name] = &registry.template Emplace<RecordingEditor>(name, name, log);
    return editors;
}
