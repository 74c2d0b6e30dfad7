#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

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
// once the transfers of its own requests have ended, so that it comes after the last report of
// their rows on the program-status page, and for a send run with its own figures counting the
// devices whose transfers failed, which is also the run's end line in the program log; runs
// that overlap in their transfers each get their own line, when their own transfers end) and
// resets the template load count. It also holds the refresh table, with every editor
// registered in it (RegisterEditors), and the send-run lock, which whatever changes the
// document on the user-interface thread takes (CSendRunLock::HoldForChangeOrTell).
//
// It is where a send begins and ends for Exit (IsSending): from the moment it is asked (the
// scheduler's request flag raised) until its end line is said. A stop (StopSending) ends every
// send at once, each with its end line.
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

    // A send is under way: from the moment it is asked (a request flag raised for the
    // scheduler) until its end line is said, whether it is still waiting for the scheduler,
    // walks the devices, or waits for its transfers; the programming of one device from its
    // start until its end line. Any thread.
    bool IsSending() const;
    // Stops every send at once (user-interface thread): the transfer manager stops, so what the
    // devices had not confirmed and what was not sent fails, and the log names it; a run under
    // way, or one asked and not yet begun, hands nothing more to the transfer manager and counts
    // every device it has not sent failed. Each says its end line; once no send is under way
    // (IsSending), stopped runs on the user-interface thread, never from within this call. An
    // empty stopped only keeps every send from now on from sending anything.
    void StopSending(std::function<void()> stopped);
    bool IsStopping() const { return stopping_.load(); }
    // After a stop, sending works again (an Exit that went no further): the transfer manager
    // runs again if it ran before.
    void ResumeSending();

    // A transfer report the program-status page has taken (user-interface thread): each send
    // run's figures follow its commands' rows.
    void OnTransferReport(const DevMgrCBMsg& report);

private:
    CTransferDriver::Hooks MakeHooks();
    // Runs the work on the user-interface thread: at once when called there, else queued.
    void OnUserInterfaceThread(std::function<void()> work);
    // A send run, or the programming of one device, from its start until its end line is said.
    struct PendingEnd {
        explicit PendingEnd(uint64_t tag) : figures(tag) {}
        CSendRunFigures figures;  // a send run's, once counted; its tag is the run's
        std::optional<std::string> line;  // its end line, once the run has ended
        bool saying = false;  // the line is queued to be said
    };
    std::list<PendingEnd>::iterator FindPending(uint64_t tag);
    // A run's end line: said once the transfer manager has handled the run's requests and their
    // connections have ended (watched every kEndWatchInterval), at once when no manager runs.
    // User-interface thread.
    void SayWhenEnded(uint64_t tag, const std::string& line);
    void SayEndedLines();
    void SayEnded(uint64_t tag);
    // Runs the stop's continuation once no send is under way.
    void CheckStopped();
    // Every editor's entry in the refresh table, by the model table's editor kind. The panel
    // editors add theirs here as they come.
    void RegisterEditors();

    CRefreshFlags& flags_;
    DeviceManager& transferManager_;
    CVelkDoc& document_;
    // The receiver of the calls queued to the user-interface thread (it lives there).
    std::unique_ptr<QObject> userInterface_;
    static constexpr std::chrono::milliseconds kEndWatchInterval{100};
    // The runs started and not yet said ended, in the order they started (user-interface
    // thread), and the timer that watches the manager for their transfers (made when first
    // needed, a child of userInterface_).
    std::list<PendingEnd> pending_;
    // The runs started whose end line is not said yet: counted on the run's thread at its start,
    // before pending_ has it.
    std::atomic<int> unsaid_{0};
    QTimer* endWatch_ = nullptr;
    // The last tag given, and the tag of the run under way on the thread that runs it (0: none).
    std::atomic<uint64_t> lastTag_{0};
    std::atomic<uint64_t> openTag_{0};
    // A stop: the runs send nothing more (read on the run's thread); what follows once every
    // run has said its end line, watched every kEndWatchInterval; whether the manager ran.
    std::atomic<bool> stopping_{false};
    std::function<void()> whenStopped_;
    QTimer* stopWatch_ = nullptr;
    bool managerRan_ = false;
    CRefreshTable refreshTable_;
    CSendRunLock runLock_;
    CTransferDriver driver_;
};
