#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "controller/VelkEditor.h"

class CEditSessionList;
class CFunctionFileMgr;

// What a panel editor reaches beyond its own members: the editor context of every device
// editor (the data store) and the panel hooks. The application fills one at start-up and
// hands it to every panel editor it builds; the runs hand the same one to their temporary
// editors. Hooks left empty do nothing.
struct PanelEditorContext : EditorContext {
    // The local time FILE_DATE is written from; the system clock when empty.
    std::function<std::tm()> localTime;
    // The devices open for editing in tabs (the document's edit sessions).
    std::function<std::vector<std::string>()> openEditSessions;
    // The document's edit sessions: the deletion replay moves the base of a tab open over the
    // device it changed. An editor itself works with the session its tab hands it.
    CEditSessionList* editSessions = nullptr;
    // The document's backup of an event (2: "On Program") and its programming of one device.
    std::function<void(int event)> backupOnEvent;
    std::function<void(const std::string& deviceName)> programDevice;
    // Asks the main frame, as a queued call, to rebuild the function pane from a catalogue.
    // Only the editors the working view holds ask (the catalogue lives as long as they do).
    std::function<void(CFunctionFileMgr* catalogue)> rebuildFunctionTree;
};
