#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controller/HostedEditor.h"
#include "model/ModelNames.h"

// The registry's names of the entries that are not device editors: the system diagram (what
// "mainview" draws and where its right click goes) and the source/destination list editor.
inline constexpr std::string_view kSystemDiagramEntry = "CSystemDiagram";
inline constexpr std::string_view kSourceDestEditor = "CSrcDestEditor";
// The controller page: every code-driven operation but Cancel passes it by.
inline constexpr int kControllerTypeCode = 13;

// What the working view does for one view name: the editor it dispatches to, the grids it
// shows beside it, the function-pane rule, the mouse messages and strip buttons that reach the
// editor, and the two views of its own (the program-status page, the system diagram's
// selection). The rows of the device models come from the model table; "mainview",
// "viewprogdev" and "srcdesteditor" are the working view's own.
struct WorkingViewRow {
    std::string viewName;
    std::string editor;
    unsigned shownGrids = 0;
    CModelNames::FunctionPane functionPane = CModelNames::FunctionPane::Hide;
    unsigned mouse = 0;
    unsigned strip = 0;
    bool showsProgramStatus = false;
    bool selectsDevices = false;
    bool repaintsItself = false;
    bool takesTimerTicks = false;
};

// The row of a view name (exact, case included), or nullptr: such a name draws a frame and
// reaches no editor.
const WorkingViewRow* FindWorkingViewRow(const std::string& viewName);
// The editor of a device type code: 7 and 8 the source/destination list editor, the models'
// codes their editor; empty for a code no editor has.
std::string EditorForTypeCode(int code);

// One object of every editor class the working view hosts, each under its class name
// (the model table's editor column), kept in the order they were registered.
//
// The registry is filled in one place, RegisterEditors, when the working view is made; an
// editor joins the program by a line there and its models' rows in the model table. Tests
// register recording editors instead. An editor registered once the view is bound (SetBinder)
// is bound at once.
class CEditorRegistry {
public:
    using Binder = std::function<void(const std::string& editorName, CHostedEditor& editor)>;

    // Takes the editor; one registered before under the same name is replaced.
    CHostedEditor& Register(std::string editorName, std::unique_ptr<CHostedEditor> editor);
    template <class Editor, class... Args>
    Editor& Emplace(std::string editorName, Args&&... args)
    {
        auto editor = std::make_unique<Editor>(std::forward<Args>(args)...);
        Editor& registered = *editor;
        Register(std::move(editorName), std::move(editor));
        return registered;
    }

    // The editor of that name, or nullptr.
    CHostedEditor* Find(std::string_view editorName) const;
    // The editor of a view name, of a model, of a device type code; nullptr when none.
    CHostedEditor* ForView(const std::string& viewName) const;
    CHostedEditor* ForModel(std::string_view model) const;
    CHostedEditor* ForCode(int code) const;
    // Every editor, in registration order.
    void ForEach(const Binder& visit) const;
    // Runs the binder on every editor now and on each one registered later.
    void SetBinder(Binder binder);

    // The display model of a listed device, empty when the device is not listed.
    void SetDeviceModelSource(std::function<std::string(const std::string&)> source) { modelSource_ = std::move(source); }
    std::string DeviceModel(const std::string& deviceName) const;

private:
    std::vector<std::pair<std::string, std::unique_ptr<CHostedEditor>>> editors_;
    Binder binder_;
    std::function<std::string(const std::string&)> modelSource_;
};

class CVelkApp;

// The one place where the program's editors are registered; they reach the document and the
// settings through the application.
void RegisterEditors(CEditorRegistry& registry, CVelkApp& app);
