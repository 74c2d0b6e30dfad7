#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/document/DeviceSendRuns.h"
#include "transfer/RefreshTable.h"
#include "transfer/SendRunFigures.h"
#include "transfer/SendRunLock.h"
#include "transfer/TransferDriver.h"

class CVelkDoc;
class DevMgrCBMsg;
class DeviceManager;
struct CRefreshFlags;
class QObject;
class QTimer;

// The document's transfer operations bound to the document and the program's transfer manager:
// the driver works on the document's data store and transfer parameters, posts to the transfer
// manager, writes its status lines to the program-status page, tells a send run's start and end
// to the document's listener (CVelkDoc::SendRunStatus) on the user-interface thread (the end
// once the transfer manager is idle, so that it comes after the last report of the
// program-status page's rows, and for a send run with its figures counting the devices whose
// transfers failed, which is also the run's end line in the program log) and resets the
// template load count. It also holds the refresh table, with every editor registered in it
// (RegisterEditors), and the send-run lock, which whatever changes the document on the
// user-interface thread takes (CSendRunLock::HoldForChangeOrTell).
//
// The driver's calls from the scheduler's thread may ask for the parameters dialog; what that
// changes in the document (its modified mark, the settings file) is done on the
// user-interface thread.
class CDocTransfer : public CDeviceSendRuns {
public:
    // The flags take the automatic-export request and the template load count; all three must
    // outlive this object.
    CDocTransfer(CRefreshFlags& flags, DeviceManager& transferManager, CVelkDoc& document);
    ~CDocTransfer() override;
    CDocTransfer(const CDocTransfer&) = delete;
    CDocTransfer& operator=(const CDocTransfer&) = delete;

    CTransferDriver& Driver() { return driver_; }
    // What a Program command runs (the "Device" dialog's, an editor's): a device that does not
    // answer the roll call gets the not-active message and nothing else, no backup; otherwise
    // the "On Program" backup of the store, then CVelkDoc::ProgramDevice.
    int ProgramWithBackup(const std::string& name);
    CRefreshTable& RefreshTable() { return refreshTable_; }

    // The device popup's and the panes' sending (ProgramDevice is ProgramWithBackup).
    void ProgramDevice(const std::string& name) override;
    void VerifyDevice(const std::string& name) override;
    void LocateDevice(const std::string& name, int nodeId, const std::string& address, int port, int on) override;
    CSendRunLock& RunLock() { return runLock_; }

    // A transfer report the program-status page has taken (user-interface thread): the last
    // send run's figures follow its commands' rows.
    void OnTransferReport(const DevMgrCBMsg& report);

private:
    CTransferDriver::Hooks MakeHooks();
    // Runs the work on the user-interface thread: at once when called there, else queued.
    void OnUserInterfaceThread(std::function<void()> work);
    // A run's end line: said once the transfer manager has nothing queued or open (watched
    // every kEndWatchInterval), at once when no manager runs. User-interface thread.
    void SayWhenEnded(const std::string& line);
    void SayEndedLines();
    // Every editor's entry in the refresh table, by the model table's editor kind. The panel
    // editors add theirs here as they come.
    void RegisterEditors();

    CRefreshFlags& flags_;
    DeviceManager& transferManager_;
    CVelkDoc& document_;
    // The receiver of the calls queued to the user-interface thread (it lives there).
    std::unique_ptr<QObject> userInterface_;
    static constexpr std::chrono::milliseconds kEndWatchInterval{100};
    // End lines waiting for the transfers, and the timer that watches the manager (made when
    // first needed, a child of userInterface_).
    std::vector<std::string> endLines_;
    QTimer* endWatch_ = nullptr;
    CRefreshTable refreshTable_;
    CSendRunLock runLock_;
    CSendRunFigures figures_;  // the user-interface thread's
    CTransferDriver driver_;
};
