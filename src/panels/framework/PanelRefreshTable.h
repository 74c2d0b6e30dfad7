#pragma once

#include <functional>
#include <map>
#include <string>

class CQX7Editor;

// How the document's program, verify and send runs build a panel's file again: one refresh
// step a panel model, registered by the model's editor at start-up (before any run starts;
// afterwards the table is only read, from any thread). A step builds the file on a fresh
// editor of its own, so runs on the scheduler's thread and the editor on screen never share
// state.
class CPanelRefreshTable {
public:
    // Loads the device's stored configuration on a fresh editor, renders it and stores it
    // again: 1 when stored. With a controller model the run loaded once for all its panels,
    // the editor copies it instead of loading the controller itself.
    using RefreshFunction = std::function<int(const std::string& deviceName, CQX7Editor* controller)>;

    // An empty function removes the model's step.
    void SetPanelRefresh(const std::string& model, RefreshFunction refresh);
    bool HasPanelRefresh(const std::string& model) const { return refreshes_.count(model) != 0; }
    // The step's result; -1 when the model has none.
    int RefreshPanel(const std::string& model, const std::string& deviceName,
                     CQX7Editor* controller = nullptr) const;

private:
    std::map<std::string, RefreshFunction> refreshes_;
};
