#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/DeviceDrag.h"
#include "app/RefreshFlags.h"
#include "app/VelkVersion.h"
#include "app/document/DocumentParts.h"
#include "app/document/SettingsValues.h"
#include "app/printing/ControllerPrintRequest.h"
#include "app/printing/labels/ButtonLabelTable.h"

class CDevTypeList;
class CNavigation;
class CVelkDoc;
class CWorkingView;
class DevMgrCBMsg;
class DeviceManager;
class TSConnectorThread;
class TSThread;

// The application object. It is a plain object; main() creates the QApplication and one
// CVelkApp and installs it, so that the rest of the program finds it through
// CVelkApp::Instance(). It owns the worker threads and the parts of the program's shared state;
// each part's header says who writes it and on which thread: the settings values (the settings
// file), the refresh flags, the device drag, the controller print request, the navigation
// (the frame's tab list, view shown and main tab strip) and the label table.
class CVelkApp {
    // Made before the parts that refer to it (Navigation).
    std::unique_ptr<CNavigation> navigation_;

public:

    CVelkApp();
    // Waits for the worker threads: the transfer manager, then the roll call, then the scheduler.
    ~CVelkApp();
    CVelkApp(const CVelkApp&) = delete;
    CVelkApp& operator=(const CVelkApp&) = delete;

    // The process's application object (null until installed). Returns the one installed before.
    static CVelkApp* Instance();
    static CVelkApp* InstallInstance(CVelkApp* app);

    // The open document; set by whoever creates it.
    CVelkDoc* GetDocument() const { return Document; }
    void SetDocument(CVelkDoc* document) { Document = document; }
    // What a document is made with: the settings values, the refresh flags and the transfer
    // manager.
    CDocumentParts DocumentParts() { return {Settings, Flags, *TransferManager}; }

    // The working view in the main tab strip; nullptr while the strip does not exist.
    CWorkingView* GetWorkingView() const;

    // The settings values; the settings file reads and writes them (document/SettingsValues.h).
    velk::CSettingsValues Settings;
    // The requests and refresh flags, each with its writers and threads (RefreshFlags.h).
    CRefreshFlags Flags;
    // The device drag and the copied device, written by the panes and views (DeviceDrag.h).
    CDeviceDragState Drag;
    // The controller's print request, made by the tie-line dialog (printing/ControllerPrintRequest.h).
    CControllerPrintRequest ControllerPrint;
    // The tab list, the view shown, the main tab strip and the frame's listeners, held for the
    // frame (Navigation.h, which its users include: the application object's own users see
    // nothing of the frame).
    CNavigation& Navigation;

    // --- the worker threads, owned here, started by the start-up ---
    TSConnectorThread* GetConnectorThread() const { return RollCall.get(); }
    DeviceManager* GetDeviceManager() const { return TransferManager.get(); }
    // The send scheduler's place: the thread that runs the send requests is handed over here
    // before the start-up; it is started third and stopped last. nullptr until then.
    TSThread* GetScheduler() const { return Scheduler.get(); }
    void SetScheduler(std::unique_ptr<TSThread> scheduler);
    // Starts the transfer manager, the roll call and the scheduler, in this order; a thread that
    // cannot start is not reported.
    void StartWorkerThreads();
    // Asks the three threads to stop in the same order; with wait, returns once all have ended.
    void StopWorkerThreads(bool wait);
    // The callback the transfer manager reports through, on the thread that made the report;
    // the context is the application.
    static void OnDeviceManagerEvent(void* context, std::unique_ptr<DevMgrCBMsg> report);
    // Hands a report to the working view; dropped while the main tab strip does not exist.
    void ForwardDeviceManagerEvent(std::unique_ptr<DevMgrCBMsg> report);
    // A status text for the program-status page, through the transfer manager.
    void PostGeneralStatus(const std::string& text);
    static std::string GetFamilyName(int family);

    void ResetLabelPrintSettings();
    // Resets the label-print values and refills the main tab strip from the tab list ("System"
    // selected); the strip itself is left alone until it exists.
    void FillMainTabs();

    // The label table of the panel whose labels are edited and printed
    // (printing/labels/ButtonLabelTable.h).
    CButtonLabelTable ButtonLabels;

private:
    CVelkDoc* Document = nullptr;
    // Declared in the reverse of the order they are stopped and waited for.
    std::unique_ptr<TSThread> Scheduler;
    std::unique_ptr<TSConnectorThread> RollCall;
    std::unique_ptr<DeviceManager> TransferManager;
};
