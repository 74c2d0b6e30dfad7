#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

// The auxiliary grids of the working view's first set that an editor wants freshly made
// before it loads a device.
enum class AuxGrid {
    SourceExclude,
    DestinationExclude,
    Mkp48Sources,
    Mkp32Sources,
    VdpSources,
    VdpDestinations,
    VdpSourceGroups,
    VdpDestGroups,
    KeypadSources,
    KeypadDestinations,
};

// How the main tab strip shows a device of one model: which grids are made afresh first,
// whether the current view name is set before or after the editor loads the device, and the
// view name (empty: the model itself).
struct EditorActivation {
    std::vector<std::string> Models;
    std::vector<AuxGrid> Grids;
    bool ViewNameBeforeLoad = false;
    std::string ViewName;
};

// The activation table, in the order the models are compared.
const std::vector<EditorActivation>& EditorActivationTable();
// The row that lists the model (exact, case included), or nullptr.
const EditorActivation* FindEditorActivation(const std::string& model);

// What the tab strip needs of one device editor. The working view registers the editor it
// holds for each model; a model nobody registered has no editor yet and loads nothing.
struct EditorHooks {
    // (device name, display model, load mode)
    std::function<void(const std::string&, const std::string&, int)> LoadDevice;
    // The editor's state into the device's edit copy, when its tab is left.
    std::function<void()> StoreEditCopy;
    // Runs after the load and the view name (the controller page offers its upgrade here).
    std::function<void()> AfterLoad;
    // A destination or a source double-clicked in a device pane, by its 8-character name.
    std::function<void(const std::string&)> OnDestinationDblClk{};
    std::function<void(const std::string&)> OnSourceDblClk{};
    // Creates a new panel of the model in the document: (device name, model). 1 on success.
    std::function<int(const std::string&, const std::string&)> CreateDeviceRecord{};
};

// What the tab strip needs of the source/destination list editor.
struct SourceDestHooks {
    // (editor type: 7 sources, 8 destinations; load mode)
    std::function<void(int, int)> OpenList;
    // 1 when the editor may be left; 0 to stay (it may first ask whether to save).
    std::function<int()> OnTabChange;
};

// The editors the tab strip dispatches to, filled by the working view as the editors join the
// program, and the look-up of a listed device's display model.
class CEditorRegistry {
public:
    void Register(const std::string& model, EditorHooks hooks);
    // The hooks of the model's editor, or nullptr.
    const EditorHooks* Find(const std::string& model) const;

    void SetSourceDestEditor(SourceDestHooks hooks) { sourceDest_ = std::move(hooks); }
    const SourceDestHooks& SourceDest() const { return sourceDest_; }

    // Makes one grid of the first set afresh (the working view's grid owner).
    void SetGridFactory(std::function<void(AuxGrid)> factory) { gridFactory_ = std::move(factory); }
    void RecreateGrid(AuxGrid grid) const;

    // The display model of a listed device, empty when the device is not listed.
    void SetDeviceModelSource(std::function<std::string(const std::string&)> source) { modelSource_ = std::move(source); }
    std::string DeviceModel(const std::string& deviceName) const;

private:
    std::map<std::string, EditorHooks> editors_;
    SourceDestHooks sourceDest_;
    std::function<void(AuxGrid)> gridFactory_;
    std::function<std::string(const std::string&)> modelSource_;
};
