#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "transfer/RefreshTable.h"
#include "transfer/SendRunLock.h"
#include "transfer/TransferParameters.h"

class CDeviceList;
class CTsxDataStore;
class DevMgrMsgXferDevCfg;

// The document's transfer operations: programming, verifying and locating one device, and the
// send run that programs the controller and every panel. Each refreshes the stored
// configurations it sends through the editors (the refresh table), writes the devices' files
// into a new run directory under the transfer parameters, and hands one request to the
// transfer manager (a send run's panels of a large installation as many, in order, as keep
// each command packet within its limit: DevMgrMsgXferDevCfg::SplitToFit).
//
// The single-device operations run on the user-interface thread; the send run on the
// scheduler's thread. A send run holds the send-run lock for its whole length and walks a copy
// of the device list taken at its start; the configurations its walk refreshes are stored in
// one durable step of the store; the single-device operations are refused (with the
// lock's message) while a run holds it. Messages and dialogs go through the prompt.
//
// A send run tells its start (runStatus) and its end (runEnded: how many devices it submitted,
// skipped and failed; runCounted gives the figures themselves), and names every device it does
// not send, with the reason, among the program-status page's messages (generalStatus) and in
// the program log, once: a panel whose stored copy is missing, damaged (read once, before any
// editor loads it) or no panel file of its model is not sent, and no default is sent in its
// place; what a panel's editor found worth saying about a panel it sends (a template it could
// not use) follows its line; a device that fails (not one skipped) also gets its failed row. A
// device whose file goes in a request counts as submitted here; whether its command went out is
// the transfer manager's to say, in its row (CSendRunFigures counts it). Once the program is
// stopping (Hooks::stopped) a run sends nothing more: each device it has not yet handed to the
// transfer manager (one it would have sent) is counted failed, with its failed row, and one line
// names them all. A text the run would show in a box a second time (a damaged template read for
// several panels) is shown once. It makes a run directory only for a file it writes there, so it
// leaves no empty one behind; the run counter moves on as before.
//
// The store, the parameters, the refresh table and the lock must outlive the driver.
class CTransferDriver {
public:
    using Clock = std::function<std::time_t()>;

    // How long a send run waits for the transfer manager to take the controller's request.
    static constexpr std::chrono::milliseconds kPostedTakenLimit{200};

    // Request kinds.
    enum : int { kProgramPanel = 1, kComparePanel = 2, kProgramController = 3, kLocateOn = 5, kLocateOff = 6 };

    // What a send run did with the listed devices. Edit copies, and the controller of a
    // panels-only run, are none of these.
    struct SendRunCounts {
        int submitted = 0;  // its file is in a posted request
        int skipped = 0;    // not in a state to be sent: not active, no configuration, no editor
        int failed = 0;     // its configuration could not be refreshed or its file written, or the
                            // program stopped before it was sent
        // The submitted devices' configuration files without their extension, as the
        // program-status rows name their commands.
        std::vector<std::string> files;
        // The devices counted failed because the program stopped before they were sent.
        std::vector<std::string> stopped;
    };

    // What the driver needs of the application.
    struct Hooks {
        // Takes a request; the transfer manager owns it from then on.
        std::function<void(std::unique_ptr<DevMgrMsgXferDevCfg>)> post;
        // A line for the program-status page (a general status).
        std::function<void(const std::string&)> generalStatus;
        // A send run's device that failed before its request went to the transfer manager: its
        // row on the program-status page, named as the rows of the devices sent are (its file
        // without the extension), ended failed with the text.
        std::function<void(const std::string& file, const std::string& text)> failedRow;
        // A send run's start line, and the start line of programming one device, for the status
        // bar; called on the run's thread.
        std::function<void(const std::string&)> runStatus;
        // Their end line, once the run has handed the transfer manager all it sends: for the
        // status bar, and a send run's for the program log, when the transfers have ended. Not
        // set: runStatus takes it, and the log has a send run's at once.
        std::function<void(const std::string&)> runEnded;
        // The start of a send run, or of programming one device (after its start line), and a
        // send run's figures (just before its end line), for the status bar's figures once its
        // transfers have ended; called on the run's thread. The requests posted between a
        // start and its end line are that run's.
        std::function<void()> runStarted;
        std::function<void(const SendRunCounts&)> runCounted;
        // Sets the template panels' load count to 0 before a device's refresh.
        std::function<void()> resetTemplateLoadCount;
        // The silent or dialog set-up of missing transfer parameters.
        TransferSetupHooks setup;
        // Calendar time of an operation's start; time() when not set.
        Clock clock;
        // Before its walk, a send run lets the transfer manager take what it has posted (the
        // controller's request), so that the controller's transfer is under way before the
        // panels are refreshed: waits until the manager has taken it, for at most
        // kPostedTakenLimit. Not set: no wait.
        std::function<void()> awaitPostedTaken;
        // true once the program is stopping: a send run hands nothing more to the transfer
        // manager, asks nothing and refreshes nothing. Not set: never.
        std::function<bool()> stopped;
    };

    CTransferDriver(CTsxDataStore& store, TransferParameters& parameters, const CRefreshTable& refreshTable,
                    CSendRunLock& runLock, Hooks hooks);

    // Programs one device with a kind-1 (panel) or kind-3 (controller) request. 1; 0 when
    // refused because a send run is under way. An active device's programming says when it
    // starts and ends (runStatus, runEnded), as a send run does.
    int ProgramDevice(const std::string& name);
    // Compares one panel with its configuration (kind 2). 1 when a request was posted.
    int VerifyDevice(const std::string& name);
    // VerifyDevice for every listed device, each in its own run; controllers left out with
    // skipControllers. The last device's result, 0 when none ran.
    int VerifyAllDevices(char skipControllers);
    int VerifyAllPanels() { return VerifyAllDevices(1); }
    // Locate on (on = 1) or off for a panel, sent to the controller's address with the panel's
    // port and node number. The address argument is not used.
    void LocateDevice(const std::string& name, int nodeNumber, const std::string& address, int port, int on);
    // One send run: the controller (unless panelsOnly) and every active panel. 1.
    int SendConfigurationsToAllDevices(char panelsOnly);
    int ProgramAllDevices() { return SendConfigurationsToAllDevices(0); }

    // The system controller: the first listed device, not an edit copy, of device type 1 and
    // family 1; empty when none.
    std::string FindControllerName() const;

    static std::string SendRunStartText(char panelsOnly);
    static std::string SendRunEndText(const SendRunCounts& counts);

private:
    // What one device step of a send run came to. Stopped: the program stopped before the
    // device was sent; it counts as failed.
    enum class Outcome { Submitted, Skipped, Failed, Stopped, NotCounted };
    // Every device step of a send run is counted here, once. file: the configuration file of a
    // submitted device.
    static void Count(Outcome outcome, const std::string& name, const std::string& file, SendRunCounts& counts);
    // A panel the walk added to the panels' request, counted once the request is posted or not.
    struct AddedPanel {
        std::string name;
        std::string file;
    };
    bool Stopping() const;
    // A device the run does not send because the program is stopping: its failed row.
    Outcome StoppedBefore(const std::string& name);
    // The line naming the devices a run did not send because the program stopped, in the
    // list's order.
    static std::string StoppedText(const CDeviceList& devices, const std::vector<std::string>& stopped);

    // The configuration files of one run: every device gets a file name and a file-map key of
    // its own, even when two names give the same identifier or the same lower-case text.
    class RunFileNames {
    public:
        // The identifier, or the identifier with "_2", "_3", ... when its file is taken.
        std::string ClaimFileStem(const std::string& identifier);
        std::string ClaimKey(const std::string& key);

    private:
        std::set<std::string> files_;
        std::set<std::string> keys_;
    };

    struct BuildStep {
        std::string name;
        std::string model;
        std::string runName;
        std::string key;
        const std::string* stored = nullptr;
        // Its row and refresher; a template panel's refresher renders the file.
        CRefreshTable::Entry entry;
        RunFileNames* names = nullptr;  // a send run's; null for a single device
        CRunControllerModel* runController = nullptr;  // a send run's, when it loaded one
        std::string* file = nullptr;  // set to the name of the file added, when given
    };

    std::tm Now() const;
    void CheckParameters();
    TransferRunNames NameRun(const std::tm& time, int counter) const;
    // The request filled for a device; its local run directory is made by the caller.
    void PrepareRequest(DevMgrMsgXferDevCfg& request, const std::string& name, const std::string& address, int port,
                        const TransferRunNames& run);
    std::unique_ptr<DevMgrMsgXferDevCfg> RequestForDevice(const std::string& name, const TransferRunNames& run);
    // The start of programming or verifying one device: parameter check, the run named (the
    // counter moves on), the request filled and its run directory made, the device refreshed.
    struct DeviceRun {
        TransferRunNames run;
        std::unique_ptr<DevMgrMsgXferDevCfg> request;
        std::string model;
        int type = 0;
        std::optional<CRefreshTable::Entry> entry;  // none outside the refresh table
        bool refreshed = true;  // false: a panel whose refresh failed, not to be sent
        bool exists = false;    // the store holds an object of the device
        bool damaged = false;   // its stored copy could not be read: not refreshed, not sent
        std::string stored;     // its stored configuration, as read or as its refresh stored it
        CDeviceRefresher::Findings findings;  // the refresh's
    };
    DeviceRun StartDeviceRun(const std::string& name, const std::tm& time, bool programming);
    // The refresh step: the device's stored configuration loaded into its editor and stored
    // back. The table entry; none outside the refresh table. refreshed is false for a panel
    // whose editor could not load or store it. stored takes the bytes the refresh stored; it
    // is left as it was when the model is not refreshed or the refresh failed.
    struct RefreshWay {
        bool programming = false;
        bool sendRun = false;
        CRunControllerModel* runController = nullptr;
        CDeviceRefresher::Findings* findings = nullptr;  // filled when given
        // The stored copy just read, when it was read whole and undamaged: the refresh works on
        // it instead of reading it again.
        bool storedRead = false;
    };
    std::optional<CRefreshTable::Entry> Refresh(const std::string& name, const std::string& model,
                                                const RefreshWay& way, bool* refreshed, std::string& stored);
    // A line for the run's messages and the program log.
    void Report(const std::string& text);
    // A device a send run does not send, named with the reason among the run's messages.
    Outcome Skip(Outcome outcome, const std::string& text);
    // The same for a device that fails, which also gets its failed row (failedRow).
    Outcome Fail(const std::string& name, const std::string& text);
    void FailedRow(const std::string& file, const std::string& text);
    // A panel of the walk whose configuration file could not be written into the run folder:
    // its row fails now, and the log names it once the walk is over (ReportUnwritten), with every
    // other panel of the walk that failed so.
    Outcome FailUnwritten(const std::string& name, const std::string& folder);
    // One line for the walk's panels whose files could not be written (a full share): the
    // panel's own where it is the only one.
    void ReportUnwritten();
    void RunStatus(const std::string& text);
    void RunEnded(const std::string& text);
    // ProgramDevice's steps for an active device: true when its request was posted.
    bool SendDevice(const std::string& name, const std::tm& time);
    // The build step: the file written into the request's run directory (made when missing)
    // and entered in the file map. false when no file was added (nothing to send for that
    // device); a template panel's editor says why in the findings (when given).
    bool Build(DevMgrMsgXferDevCfg& request, const BuildStep& step, CDeviceRefresher::Findings* findings = nullptr);
    // Why an active-looking device is not active: it does not answer, it answers with a model
    // the program does not know, or as another model or type than configured (the model and
    // type its header in the device list holds).
    static std::string NotActiveText(const std::string& name, const std::string& configured, int type);
    // A model outside the refresh table: one the program does not know, or one without an
    // editor registered.
    static std::string NoEditorText(const std::string& name, const std::string& model);
    // The request, split into parts whose command packets fit, to the transfer manager.
    // partsName: what the log calls each part of a request that carries many devices' commands
    // ("the panels' part", numbered "1 of 3" where there are several); empty for a device's own.
    void Post(std::unique_ptr<DevMgrMsgXferDevCfg> request, const char* partsName = nullptr);
    // Gives the request the mount point its device can reach (MountPointForDevice); when there
    // is none, the text naming the device, its address and why, and the request must not go.
    std::optional<std::string> GiveMountPoint(DevMgrMsgXferDevCfg& request) const;
    // What became of the panels the walk added: Submitted when their request was posted with its
    // mount point; Failed when its device has none (named, each panel's row failed); Stopped
    // when the program is stopping (each panel's row failed, nothing posted).
    Outcome PostPanels(std::unique_ptr<DevMgrMsgXferDevCfg> request, const std::vector<AddedPanel>& added);
    // The panels' request goes to the address of the last panel walked. Where the controller is
    // listed at that address, the panels are programmed through it: the request, and each part
    // of it, is the controller's, and what a part's failure says names the part (its name of
    // parts), not one panel of the many whose commands it carries.
    static void NameForItsAddress(DevMgrMsgXferDevCfg& request, const CDeviceList& devices,
                                  const std::string& controller);
    void ResetTemplateLoadCount();

    // Steps of the send run.
    // Each sets file to the configuration file it added.
    Outcome SendController(const std::string& controller, char panelsOnly, const std::tm& time, std::string& file);
    // One device of the run's copy of the device list, whose header gives every fact of the
    // device the step needs.
    Outcome AddPanel(DevMgrMsgXferDevCfg& request, CDeviceList& devices, const std::string& name,
                     const std::string& controller, char panelsOnly, const std::tm& time,
                     CRunControllerModel* runController, RunFileNames& names, std::string& file);
    // FindControllerName over a list.
    static std::string FindControllerName(const CDeviceList& devices);

    // The walk's panels whose configuration files could not be written, and the run folder.
    struct Unwritten {
        std::string folder;
        std::vector<std::string> names;
    };
    Unwritten unwritten_;

    CTsxDataStore& store_;
    TransferParameters& parameters_;
    const CRefreshTable& refreshTable_;
    CSendRunLock& runLock_;
    Hooks hooks_;
};
