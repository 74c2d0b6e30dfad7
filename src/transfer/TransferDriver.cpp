#include "transfer/TransferDriver.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "model/ConfNameFormatter.h"
#include "model/DeviceDiscovery.h"
#include "model/DeviceList.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/ProgramLog.h"
#include "platform/Prompt.h"
#include "platform/TextFile.h"
#include "store/TsxDataStore.h"
#include "transfer/DevMgrMsg.h"
#include "transfer/TransferFormat.h"

namespace {

constexpr const char* kControllerModel = "QX7-REV-02";
constexpr const char* kNotActiveText = "The device: %s is not Active in the local network. Program failed.";
constexpr const char* kNoConfigurationText = "You can not Program a Device with no configuration. Program failed.";
constexpr const char* kNotFoundText = "This device is not Active in the local network. Program failed.";
constexpr const char* kNoControllerText = "Program requires a Controller to be defined.";
constexpr const char* kControllerNotListedText = "Program requires a Controller on line and a unique name.";
constexpr const char* kSubmittingText = "Submitting device for programming: %s";
// A file that could not be written is never named to a device: the text names the file, so the
// fault is looked for on this computer and not at the device.
constexpr const char* kFileNotWrittenText = "The configuration file %s could not be written. Program failed.";
constexpr const char* kFileNotWrittenStatus = "The configuration file %s could not be written";
constexpr const char* kNotRefreshedText = "The configuration of %s could not be refreshed; it is sent as stored";
// A panel is sent only as its editor renders it: a panel no editor renders is named, with why,
// rather than sent as stored.
constexpr const char* kNoEditorText = "%s: no editor for model %s: the device was not sent";
constexpr const char* kUnknownModelText = "%s: model %s is unknown to this program: the device was not sent";
constexpr const char* kRefusedText = "%s: %s: the device was not sent";
constexpr const char* kNotRefreshedReason = "its stored configuration could not be loaded and stored again";
constexpr const char* kDamagedReason = CDeviceRefresher::kDamagedRefusal;
constexpr const char* kNotStoredText =
    "The refreshed configurations could not be stored; the store keeps the ones from before the send run";
// A send run names every device it does not send, and says when it starts and ends, so that a
// run over many devices leaves no device unaccounted for.
constexpr const char* kNotActiveSkip = "%s: not active in the local network: the device was not sent";
constexpr const char* kListedOtherwiseSkip =
    "%s: the roll call lists it as model %s of type %d, not as configured (model %s of type %d): the device was "
    "not sent";
constexpr const char* kNotAnsweringSkip =
    "%s: not found among the devices answering the roll call: the device was not sent";
constexpr const char* kNoConfigurationSkip = "%s: no stored configuration: the device was not sent";
constexpr const char* kFileNotWrittenSkip =
    "%s: its configuration file %s could not be written: the device was not sent";
// A share that fills while a walk writes its panels' files: one line for them all.
constexpr const char* kFilesNotWrittenSkip =
    "%zu configuration files could not be written in %s: the devices were not sent: %s";
constexpr const char* kNotAControllerSkip = "%s: model %s is no controller model: the device was not sent";
constexpr const char* kOtherControllerSkip = "%s: the system controller is %s: this controller was not sent";
constexpr const char* kNoSystemControllerSkip = "%s: it is not the system's controller: the device was not sent";
// A device is told to mount the share only from an address of this computer that it can reach.
constexpr const char* kNoMountPointText = "%s at %s: %s: the device was not sent";
constexpr const char* kNoMountPointPanelsText = "%s at %s: %s: the configurations of %zu panel%s were not sent: %s";
// The panels' request of a send run carries every panel's command to one address: the log names
// it so, not by the device at that address (the controller's, whose own was another request).
constexpr const char* kPanelsPartName = "the panels' part";
// Once the program is stopping, the devices a run has not yet sent, in one line.
constexpr const char* kStoppedText = "The program stopped before the configurations of %zu device%s were sent: %s";
constexpr const char* kRunStartText = "Sending configurations to all devices...";
constexpr const char* kPanelsRunStartText = "Sending configurations to the panels...";
constexpr const char* kRunEndText =
    "Sending configurations ended: %d device%s submitted for programming, %d skipped, %d failed";
// Programming one device says when it starts and ends in the same words as a run.
constexpr const char* kDeviceStartText = "Sending the configuration to %s...";
constexpr const char* kDeviceSentText = "Sending the configuration to %s ended: submitted for programming";
constexpr const char* kDeviceNotSentText = "Sending the configuration to %s ended: not sent";

void Tell(const std::string& text)
{
    velk::ShowMessage(text, velk::MB_OK);
}

// The bytes written whole into the file (an empty configuration gives an empty file). The file
// is what text mode writes of the configuration's memory form: a configuration stored with
// CR LF line ends (every panel file) goes out as it is, and the device reads CR LF and never
// CR CR LF.
bool WriteConfigFile(const std::string& path, std::string_view stored)
{
    int written = 0;
    size_t length = stored.size();
    if (velk::EndsLinesWithCrLf(stored)) {
        written = WriteBytesToFile(path, stored);
    } else {
        const std::string text = velk::FromDiskText(stored);
        length = text.size();
        written = WriteBufferToFile(path, text.data(), static_cast<int>(length));
    }
    if (length > 0 && written == static_cast<int>(length))
        return true;
    std::error_code ignored;
    return length == 0 && std::filesystem::exists(velk::MapDrivePath(path), ignored);
}

void MakeRunDirectory(const std::string& localDir)
{
    // One level: the mount directory and the data subdirectory are the share's own.
    std::error_code ignored;
    std::filesystem::create_directory(velk::MapDrivePath(localDir), ignored);
}

bool IsDiscovered(const std::string& name, const std::string& model, int type)
{
    CDeviceRecord found;
    return velk::FindDeviceOfModel(name, model, type, found);
}

// "PANEL 1, PANEL 2"
std::string NamesText(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string ModelText(const std::string& model)
{
    return model.empty() ? "(none)" : model;
}

// Why a panel's file is not sent, from what its editor said.
std::string RefusedText(const std::string& name, const CDeviceRefresher::Findings& findings, const char* otherwise)
{
    return velk::Format(kRefusedText, name.c_str(), findings.refusal.empty() ? otherwise : findings.refusal.c_str());
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::string CTransferDriver::RunFileNames::ClaimFileStem(const std::string& identifier)
{
    std::string stem = identifier;
    for (int n = 2; !files_.insert(DeviceConfigFileName(stem)).second; ++n)
        stem = velk::Format("%s_%d", identifier.c_str(), n);
    return stem;
}

std::string CTransferDriver::RunFileNames::ClaimKey(const std::string& key)
{
    std::string claimed = key;
    for (int n = 2; !keys_.insert(claimed).second; ++n)
        claimed = velk::Format("%s_%d", key.c_str(), n);
    return claimed;
}

// ---------------------------------------------------------------------------------------------

CTransferDriver::CTransferDriver(CTsxDataStore& store, TransferParameters& parameters,
                                 const CRefreshTable& refreshTable, CSendRunLock& runLock, Hooks hooks)
    : store_(store), parameters_(parameters), refreshTable_(refreshTable), runLock_(runLock), hooks_(std::move(hooks))
{
}

int CTransferDriver::ProgramDevice(const std::string& name)
{
    const auto hold = runLock_.HoldForChangeOrTell();
    if (!hold.owns_lock())
        return 0;
    const velk::EachMessageOnce once;
    ResetTemplateLoadCount();
    const std::tm time = Now();
    if (store_.IsDeviceActive(name) != 1) {
        Tell(velk::Format(kNotActiveText, name.c_str()));
        return 1;
    }
    RunStatus(velk::Format(kDeviceStartText, name.c_str()));
    if (hooks_.runStarted)
        hooks_.runStarted();
    const bool sent = SendDevice(name, time);
    RunEnded(velk::Format(sent ? kDeviceSentText : kDeviceNotSentText, name.c_str()));
    return 1;
}

bool CTransferDriver::SendDevice(const std::string& name, const std::tm& time)
{
    DeviceRun device = StartDeviceRun(name, time, true);

    if (device.damaged) {
        Tell(velk::Format(kRefusedText, name.c_str(), kDamagedReason));
        return false;
    }
    if (!device.exists || device.stored.empty()) {
        Tell(kNoConfigurationText);
        return false;
    }
    device.request->SetKind(CModelNames::IsControllerModel(device.model) ? kProgramController : kProgramPanel);
    if (!IsDiscovered(name, device.model, device.type)) {
        Tell(kNotFoundText);
        return false;
    }
    if (!device.entry) {
        if (CModelNames::IsPanelModel(device.model))
            Tell(NoEditorText(name, device.model));
        return false;
    }
    if (!device.refreshed) {
        Tell(RefusedText(name, device.findings, kNotRefreshedReason));
        return false;
    }
    CDeviceRefresher::Findings built;
    if (!Build(*device.request,
               {name, device.model, device.run.runName, name, &device.stored, *device.entry, nullptr}, &built)) {
        Tell(built.refusal.empty() ? velk::Format(kFileNotWrittenText, DeviceConfigFileName(name).c_str())
                                   : RefusedText(name, built, ""));
        return false;
    }
    if (const auto whyNot = GiveMountPoint(*device.request)) {
        velk::WriteProgramLog(*whyNot);
        Tell(*whyNot);
        return false;
    }
    Post(std::move(device.request));
    return true;
}

int CTransferDriver::VerifyDevice(const std::string& name)
{
    const auto hold = runLock_.HoldForChangeOrTell();
    if (!hold.owns_lock())
        return 0;
    if (store_.IsDeviceActive(name) != 1)
        return 0;
    const velk::EachMessageOnce once;
    DeviceRun device = StartDeviceRun(name, Now(), false);
    if (device.damaged) {
        Report(velk::Format(kRefusedText, name.c_str(), kDamagedReason));
        return 0;
    }
    if (!device.exists || CModelNames::IsControllerModel(device.model))
        return 0;
    device.request->SetKind(kComparePanel);
    if (!IsDiscovered(name, device.model, device.type))
        return 0;
    if (!device.entry || !device.refreshed) {
        Report(device.entry ? RefusedText(name, device.findings, kNotRefreshedReason) : NoEditorText(name, device.model));
        return 0;
    }
    CDeviceRefresher::Findings built;
    if (!Build(*device.request,
               {name, device.model, device.run.runName, name, &device.stored, *device.entry, nullptr}, &built)) {
        if (built.refusal.empty())
            velk::WriteProgramLog(velk::Format(kFileNotWrittenStatus, DeviceConfigFileName(name).c_str()));
        else
            Report(RefusedText(name, built, ""));
        return 0;
    }
    if (const auto whyNot = GiveMountPoint(*device.request)) {
        Report(*whyNot);
        return 0;
    }
    Post(std::move(device.request));
    return 1;
}

int CTransferDriver::VerifyAllDevices(char skipControllers)
{
    const auto hold = runLock_.HoldForChangeOrTell();
    if (!hold.owns_lock())
        return 0;
    const CDeviceList devices = store_.CopyDeviceList();
    int result = 0;
    std::string name;
    for (int slot = devices.GetNextDevice(-1, name); slot != -1; slot = devices.GetNextDevice(slot, name)) {
        if (skipControllers && CModelNames::IsControllerModel(store_.GetDeviceModel(name)))
            continue;
        ResetTemplateLoadCount();
        result = VerifyDevice(name);
    }
    return result;
}

void CTransferDriver::LocateDevice(const std::string& name, int nodeNumber, const std::string& /*address*/, int port,
                                   int on)
{
    const auto hold = runLock_.HoldForChangeOrTell();
    if (!hold.owns_lock())
        return;
    CheckParameters();
    const TransferRunNames run = NameRun(Now(), parameters_.TransferRunCounter++);
    auto request = std::make_unique<DevMgrMsgXferDevCfg>();
    store_.IsDeviceActive(name);

    const std::string controller = FindControllerName();
    if (controller.empty()) {
        Tell(kNoControllerText);
        return;
    }
    store_.RetypeDevice(controller, kControllerModel);
    store_.IsDeviceActive(controller);
    std::string controllerAddress;
    if (store_.GetDeviceAddress(controller, controllerAddress) == 0) {
        Tell(kControllerNotListedText);
        return;
    }
    // The controller finds the panel by its node number.
    PrepareRequest(*request, name, controllerAddress, port, run);
    MakeRunDirectory(request->GetLocalDir());
    request->SetKind(on == 1 ? kLocateOn : kLocateOff);
    request->SetNodeNumber(nodeNumber);
    std::string identifier = name;
    CConfNameFormatter::MakeIdentifier(identifier);
    request->AddFile(identifier, DeviceConfigFileName(identifier));
    if (const auto whyNot = GiveMountPoint(*request)) {
        velk::WriteProgramLog(*whyNot);
        Tell(*whyNot);
        return;
    }
    Post(std::move(request));
}

int CTransferDriver::SendConfigurationsToAllDevices(char panelsOnly)
{
    const auto hold = runLock_.HoldForRun();
    // A copy that several panels read (a damaged template) is said to be damaged once.
    const velk::EachMessageOnce once;
    RunStatus(SendRunStartText(panelsOnly));
    if (hooks_.runStarted)
        hooks_.runStarted();
    // The run walks the list as it was at its start, and takes the devices' facts from it.
    CDeviceList devices = store_.CopyDeviceList();
    const std::tm time = Now();
    if (!Stopping())
        CheckParameters();
    const std::string controller = FindControllerName(devices);
    SendRunCounts counts;

    if (!controller.empty() && store_.IsDeviceActive(controller) == 1) {
        std::string file;
        const Outcome outcome = SendController(controller, panelsOnly, time, file);
        Count(outcome, controller, file, counts);
        ++parameters_.TransferRunCounter;
    } else if (!controller.empty() && !panelsOnly) {
        Count(Skip(Outcome::Skipped, NotActiveText(controller, store_.GetDeviceModel(controller),
                                                   store_.GetDeviceType(controller))),
              controller, {}, counts);
    }
    // Loaded whenever a controller is defined, active or not: an editor given an empty model
    // would store its panel back without the controller's assignments.
    std::shared_ptr<CRunControllerModel> runController;
    CDeviceRefresher* controllerRefresher = refreshTable_.Controller();
    if (!controller.empty() && controllerRefresher && !Stopping())
        runController = controllerRefresher->LoadRunController(controller);

    auto request = std::make_unique<DevMgrMsgXferDevCfg>();
    RunFileNames names;
    std::vector<AddedPanel> added;
    if (hooks_.awaitPostedTaken && !Stopping())
        hooks_.awaitPostedTaken();
    {
        // The configurations the walk refreshes reach the store as one durable step, not one
        // flush each, so that a kill leaves them all as they were or all as refreshed. What
        // holds: the step begins once no other thread holds one (another thread's step would
        // leave the walk's stores each reaching the disk alone), and nothing may close the
        // store before it ends (whatever closes it waits for the send-run lock, or is refused).
        // A store refused at the disk (a full disk) leaves them all as they were. The step holds
        // up no other thread, so the user-interface thread never waits for the walk.
        CTsxDataStore::DurableStep step(store_, true);
        std::string name;
        for (int slot = devices.GetNextDevice(-1, name); slot != -1; slot = devices.GetNextDevice(slot, name)) {
            std::string file;
            const Outcome outcome =
                AddPanel(*request, devices, name, controller, panelsOnly, time, runController.get(), names, file);
            if (outcome == Outcome::Submitted)
                added.push_back({name, file});
            else
                Count(outcome, name, file, counts);
        }
        if (!step.End()) {
            velk::WriteProgramLog(kNotStoredText);
            if (hooks_.generalStatus)
                hooks_.generalStatus(kNotStoredText);
        }
    }
    ReportUnwritten();
    ++parameters_.TransferRunCounter;
    if (!added.empty()) {
        NameForItsAddress(*request, devices, controller);
        const Outcome posted = PostPanels(std::move(request), added);
        for (const AddedPanel& panel : added)
            Count(posted, panel.name, panel.file, counts);
    }
    if (!counts.stopped.empty())
        Report(StoppedText(devices, counts.stopped));
    const std::string end = SendRunEndText(counts);
    // The one who says the end once the transfers have ended logs it then, with what they came to.
    if (!hooks_.runEnded)
        velk::WriteProgramLog(end);
    if (hooks_.runCounted)
        hooks_.runCounted(counts);
    RunEnded(end);
    return 1;
}

CTransferDriver::Outcome CTransferDriver::SendController(const std::string& controller, char panelsOnly,
                                                         const std::tm& time, std::string& file)
{
    store_.RetypeDevice(controller, kControllerModel);
    const TransferRunNames run = NameRun(time, parameters_.TransferRunCounter);
    auto request = RequestForDevice(controller, run);
    request->SetKind(kProgramController);
    if (panelsOnly)
        return Outcome::NotCounted;

    std::string stored;
    bool damaged = false;
    const bool exists = store_.ReadDeviceData(controller, stored, &damaged) == 1;
    const std::string model = store_.GetDeviceModel(controller);
    const int type = store_.GetDeviceType(controller);
    if (!exists)
        return Skip(Outcome::Skipped, velk::Format(kNoConfigurationSkip, controller.c_str()));
    if (damaged)
        return Fail(controller, velk::Format(kRefusedText, controller.c_str(), kDamagedReason));
    if (!IsDiscovered(controller, model, type))
        return Skip(Outcome::Skipped, velk::Format(kNotAnsweringSkip, controller.c_str()));
    if (!CModelNames::IsControllerModel(model))
        return Skip(Outcome::Skipped, velk::Format(kNotAControllerSkip, controller.c_str(), model.c_str()));
    if (Stopping())
        return StoppedBefore(controller);
    // Sent as stored: the controller's text is not refreshed through an editor here.
    const CRefreshTable::Entry asStored{CModelNames::Find(model), nullptr};
    if (!Build(*request, {controller, model, run.runName, controller, &stored, asStored, nullptr, nullptr, &file}))
        return Fail(controller, velk::Format(kFileNotWrittenSkip, controller.c_str(),
                                             DeviceConfigFileName(controller).c_str()));
    if (const auto whyNot = GiveMountPoint(*request))
        return Fail(controller, *whyNot);
    Post(std::move(request));
    return Outcome::Submitted;
}

CTransferDriver::Outcome CTransferDriver::AddPanel(DevMgrMsgXferDevCfg& request, CDeviceList& devices,
                                                   const std::string& name, const std::string& controller,
                                                   char panelsOnly, const std::tm& time,
                                                   CRunControllerModel* runController, RunFileNames& names,
                                                   std::string& file)
{
    ResetTemplateLoadCount();
    if (CModelNames::IsEditCopyName(name))
        return Outcome::NotCounted;
    // The controller step deals with the system controller; no controller is a panel of the run.
    const auto notAPanel = [&] {
        if (name == controller || panelsOnly)
            return Outcome::NotCounted;
        return Skip(Outcome::Skipped, controller.empty()
                                          ? velk::Format(kNoSystemControllerSkip, name.c_str())
                                          : velk::Format(kOtherControllerSkip, name.c_str(), controller.c_str()));
    };
    // The device's header in the run's list, brought to what the roll call says now. The
    // document's list follows the roll call as well, as it always has: the panel editors
    // render the node number it holds, and the diagram shows its addresses.
    const int active = devices.RefreshDevice(name);
    store_.IsDeviceActive(name);
    const CQrtData& header = *devices.GetDeviceHeader(name);  // the walk gave a listed name
    const std::string model = header.GetModel();
    if (active == 0) {
        if (CModelNames::IsControllerModel(model))
            return notAPanel();
        return Skip(Outcome::Skipped, NotActiveText(name, model, header.GetDeviceType()));
    }
    // Every device of the walk lies in the run directory of the same counter value.
    const TransferRunNames run = NameRun(time, parameters_.TransferRunCounter);
    PrepareRequest(request, name, header.GetAddress(), header.GetPort(), run);
    if (CModelNames::IsControllerModel(model))
        return notAPanel();
    request.SetKind(kProgramPanel);
    if (Stopping())
        return StoppedBefore(name);
    // The store keeps no configuration for a model it does not know: that is the reason to give.
    if (!model.empty() && CModelNames::Find(model) == nullptr)
        return Skip(Outcome::Skipped, NoEditorText(name, model));

    // The stored copy is read once before its editor loads it: one that is missing or damaged
    // is named once, with no editor's box besides. A refresh hands back what it stored.
    std::string stored;
    bool damaged = false;
    if (store_.ReadDeviceData(name, stored, &damaged) != 1)
        return Skip(Outcome::Skipped, velk::Format(kNoConfigurationSkip, name.c_str()));
    if (damaged)
        return Fail(name, velk::Format(kRefusedText, name.c_str(), kDamagedReason));
    CDeviceRefresher::Findings findings;
    bool refreshed = true;
    const auto entry = Refresh(name, model, {false, true, runController, &findings, true}, &refreshed, stored);

    if (!IsDiscovered(name, model, header.GetDeviceType()))
        return Skip(Outcome::Skipped, velk::Format(kNotAnsweringSkip, name.c_str()));
    if (!entry)
        return Skip(Outcome::Skipped, NoEditorText(name, model));
    if (!refreshed)
        return Fail(name, RefusedText(name, findings, kNotRefreshedReason));
    const std::string key = names.ClaimKey(LowerCaseText(name));
    if (!Build(request, {name, model, run.runName, key, &stored, *entry, &names, runController, &file}, &findings)) {
        if (!findings.refusal.empty())
            return Fail(name, RefusedText(name, findings, ""));
        return FailUnwritten(name, request.GetLocalDir());
    }
    if (hooks_.generalStatus) {
        hooks_.generalStatus(velk::Format(kSubmittingText, LowerCaseText(name).c_str()));
        // Sent, with what its editor found worth saying (a template it could not use).
        for (const std::string& note : findings.notes)
            hooks_.generalStatus(note);
    }
    return Outcome::Submitted;
}

std::string CTransferDriver::NotActiveText(const std::string& name, const std::string& configured, int type)
{
    CDeviceRecord listed;
    if (!velk::FindDevice(name, listed))
        return velk::Format(kNotActiveSkip, name.c_str());
    // It answers, but not as configured.
    for (const std::string& model : {listed.model, configured}) {
        if (CModelNames::Find(model) == nullptr)
            return velk::Format(kUnknownModelText, name.c_str(), ModelText(model).c_str());
    }
    return velk::Format(kListedOtherwiseSkip, name.c_str(), listed.model.c_str(), listed.deviceType,
                        configured.c_str(), type);
}

std::string CTransferDriver::NoEditorText(const std::string& name, const std::string& model)
{
    if (CModelNames::Find(model) == nullptr)
        return velk::Format(kUnknownModelText, name.c_str(), ModelText(model).c_str());
    return velk::Format(kNoEditorText, name.c_str(), model.c_str());
}

std::string CTransferDriver::SendRunStartText(char panelsOnly)
{
    return panelsOnly ? kPanelsRunStartText : kRunStartText;
}

std::string CTransferDriver::SendRunEndText(const SendRunCounts& counts)
{
    return velk::Format(kRunEndText, counts.submitted, counts.submitted == 1 ? "" : "s", counts.skipped, counts.failed);
}

void CTransferDriver::Count(Outcome outcome, const std::string& name, const std::string& file,
                            SendRunCounts& counts)
{
    switch (outcome) {
    case Outcome::Submitted:
        ++counts.submitted;
        counts.files.push_back(transfer_format::BaseName(file));
        break;
    case Outcome::Skipped: ++counts.skipped; break;
    case Outcome::Failed: ++counts.failed; break;
    case Outcome::Stopped:
        ++counts.failed;
        counts.stopped.push_back(name);
        break;
    case Outcome::NotCounted: break;
    }
}

bool CTransferDriver::Stopping() const
{
    return hooks_.stopped && hooks_.stopped();
}

CTransferDriver::Outcome CTransferDriver::StoppedBefore(const std::string& name)
{
    FailedRow(transfer_format::BaseName(DeviceConfigFileName(name)), kStoppedBeforeSentRow);
    return Outcome::Stopped;
}

std::string CTransferDriver::FindControllerName() const
{
    return FindControllerName(store_.CopyDeviceList());
}

std::string CTransferDriver::FindControllerName(const CDeviceList& devices)
{
    std::string name;
    for (int slot = devices.GetNextDevice(-1, name); slot != -1; slot = devices.GetNextDevice(slot, name)) {
        const CQrtData* header = devices.GetDeviceHeader(name);
        if (!CModelNames::IsEditCopyName(name) && header->GetDeviceType() == 1 && header->GetDeviceFamily() == 1)
            return name;
    }
    return {};
}

// ---------------------------------------------------------------------------------------------

std::tm CTransferDriver::Now() const
{
    const std::time_t now = hooks_.clock ? hooks_.clock() : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

void CTransferDriver::CheckParameters()
{
    // The operation goes on whatever the set-up gives.
    if (parameters_.AreMissing())
        SetupTransferParameters(parameters_, 0, hooks_.setup);
}

TransferRunNames CTransferDriver::NameRun(const std::tm& time, int counter) const
{
    return NameTransferRun(parameters_, time, counter);
}

void CTransferDriver::PrepareRequest(DevMgrMsgXferDevCfg& request, const std::string& name,
                                     const std::string& address, int port, const TransferRunNames& run)
{
    FillTransferRequest(&request, name, address, port, parameters_.MountPoint, run.deviceDir,
                        parameters_.MountDirectory, parameters_.DataSubdirectory, run.runName);
}

CTransferDriver::DeviceRun CTransferDriver::StartDeviceRun(const std::string& name, const std::tm& time,
                                                           bool programming)
{
    CheckParameters();
    DeviceRun device;
    device.run = NameRun(time, parameters_.TransferRunCounter++);
    device.request = RequestForDevice(name, device.run);
    MakeRunDirectory(device.request->GetLocalDir());
    device.model = store_.GetDeviceModel(name);
    device.type = store_.GetDeviceType(name);
    // A damaged copy is not loaded: its editor could only refuse it, with a box of its own.
    device.exists = store_.ReadDeviceData(name, device.stored, &device.damaged) == 1;
    if (device.damaged)
        return device;
    device.entry = Refresh(name, device.model, {programming, false, nullptr, &device.findings, device.exists},
                           &device.refreshed, device.stored);
    return device;
}

std::unique_ptr<DevMgrMsgXferDevCfg> CTransferDriver::RequestForDevice(const std::string& name,
                                                                       const TransferRunNames& run)
{
    auto request = std::make_unique<DevMgrMsgXferDevCfg>();
    store_.IsDeviceActive(name);
    std::string address;
    store_.GetDeviceAddress(name, address);
    PrepareRequest(*request, name, address, store_.GetDevicePort(name), run);
    return request;
}

std::optional<CRefreshTable::Entry> CTransferDriver::Refresh(const std::string& name, const std::string& model,
                                                             const RefreshWay& way, bool* refreshed,
                                                             std::string& stored)
{
    *refreshed = true;
    const auto entry = refreshTable_.Find(model);
    if (!entry)
        return std::nullopt;
    if (entry->row->refreshLoadMode != CModelNames::kNoRefresh) {
        CDeviceRefresher::Call call;
        call.model = model;
        call.deviceName = name;
        call.loadMode = entry->row->refreshLoadMode;
        call.programming = way.programming;
        call.sendRun = way.sendRun;
        call.runController = way.runController;
        call.findings = way.findings;
        call.stored = way.storedRead ? &stored : nullptr;
        // An editor that cannot load or store says so itself. A controller is then sent as
        // stored; a panel is not sent (its caller reports it), since its stored copy may be one
        // its editor cannot read.
        if (std::optional<std::string> bytes = entry->refresher->Refresh(call)) {
            stored = std::move(*bytes);
        } else {
            const bool controller = entry->row->family == CModelNames::Family::Controller;
            *refreshed = controller;
            if (controller)
                velk::WriteProgramLog(velk::Format(kNotRefreshedText, name.c_str()));
        }
    }
    return entry;
}

bool CTransferDriver::Build(DevMgrMsgXferDevCfg& request, const BuildStep& step,
                            CDeviceRefresher::Findings* findings)
{
    std::string identifier = step.name;
    CConfNameFormatter::MakeIdentifier(identifier);
    const std::string stem = step.names ? step.names->ClaimFileStem(identifier) : identifier;
    std::string path;
    JoinTransferPath(path, parameters_.MountDirectory, parameters_.DataSubdirectory, step.runName, stem, ".conf");

    const bool renders = step.entry.refresher && step.entry.row->refreshLoadMode == CModelNames::kNoRefresh;
    std::optional<std::string> rendered;
    if (renders)
        rendered = step.entry.refresher->BuildConfigFile(step.model, step.name, *step.stored, step.runController,
                                                         findings);
    const std::string* bytes = renders ? (rendered ? &*rendered : nullptr) : step.stored;
    if (bytes)
        MakeRunDirectory(request.GetLocalDir());
    if (!bytes || !WriteConfigFile(path, *bytes))
        return false;
    if (step.file)
        *step.file = DeviceConfigFileName(stem);
    return request.AddFile(step.key, DeviceConfigFileName(stem));
}

void CTransferDriver::Report(const std::string& text)
{
    velk::WriteProgramLog(text);
    if (hooks_.generalStatus)
        hooks_.generalStatus(text);
}

CTransferDriver::Outcome CTransferDriver::Skip(Outcome outcome, const std::string& text)
{
    Report(text);
    return outcome;
}

CTransferDriver::Outcome CTransferDriver::Fail(const std::string& name, const std::string& text)
{
    Report(text);
    FailedRow(transfer_format::BaseName(DeviceConfigFileName(name)), text);
    return Outcome::Failed;
}

CTransferDriver::Outcome CTransferDriver::FailUnwritten(const std::string& name, const std::string& folder)
{
    FailedRow(transfer_format::BaseName(DeviceConfigFileName(name)),
              velk::Format(kFileNotWrittenSkip, name.c_str(), DeviceConfigFileName(name).c_str()));
    unwritten_.folder = folder;
    unwritten_.names.push_back(name);
    return Outcome::Failed;
}

void CTransferDriver::ReportUnwritten()
{
    const Unwritten unwritten = std::exchange(unwritten_, {});
    if (unwritten.names.size() == 1)
        Report(velk::Format(kFileNotWrittenSkip, unwritten.names.front().c_str(),
                            DeviceConfigFileName(unwritten.names.front()).c_str()));
    else if (!unwritten.names.empty())
        Report(velk::Format(kFilesNotWrittenSkip, unwritten.names.size(), unwritten.folder.c_str(),
                            NamesText(unwritten.names).c_str()));
}

void CTransferDriver::FailedRow(const std::string& file, const std::string& text)
{
    if (hooks_.failedRow)
        hooks_.failedRow(file, text);
}

void CTransferDriver::RunStatus(const std::string& text)
{
    if (hooks_.runStatus)
        hooks_.runStatus(text);
}

void CTransferDriver::RunEnded(const std::string& text)
{
    if (hooks_.runEnded)
        hooks_.runEnded(text);
    else
        RunStatus(text);
}

void CTransferDriver::Post(std::unique_ptr<DevMgrMsgXferDevCfg> request, const char* partsName)
{
    if (!hooks_.post)
        return;
    // One packet names every command file of its request: the panels of a large installation go
    // in as many requests as keep each packet within its limit, posted in order, which the
    // manager keeps.
    auto parts = DevMgrMsgXferDevCfg::SplitToFit(std::move(request));
    for (size_t i = 0; i < parts.size(); ++i) {
        if (partsName)
            parts[i]->SetPartName(parts.size() == 1 ? std::string(partsName)
                                                    : velk::Format("%s %zu of %zu", partsName, i + 1, parts.size()));
        hooks_.post(std::move(parts[i]));
    }
}

std::optional<std::string> CTransferDriver::GiveMountPoint(DevMgrMsgXferDevCfg& request) const
{
    const DeviceMountPoint mount = MountPointForDevice(parameters_, request.GetAddress());
    if (!mount.whyNot.empty())
        return velk::Format(kNoMountPointText, request.GetName().c_str(), request.GetAddress().c_str(),
                            mount.whyNot.c_str());
    request.SetDevicePath(mount.path);
    return std::nullopt;
}

CTransferDriver::Outcome CTransferDriver::PostPanels(std::unique_ptr<DevMgrMsgXferDevCfg> request,
                                                     const std::vector<AddedPanel>& added)
{
    // Each by its file, as the program-status page names a panel's row.
    const auto failRows = [&](const std::string& text) {
        for (const AddedPanel& panel : added)
            FailedRow(transfer_format::BaseName(panel.file), text);
    };
    if (Stopping()) {
        failRows(kStoppedBeforeSentRow);
        return Outcome::Stopped;
    }
    const DeviceMountPoint mount = MountPointForDevice(parameters_, request->GetAddress());
    if (mount.whyNot.empty()) {
        request->SetDevicePath(mount.path);
        Post(std::move(request), kPanelsPartName);
        return Outcome::Submitted;
    }
    // The panels' files travel in the one request: none of them reaches its device.
    std::vector<std::string> files;
    for (const AddedPanel& panel : added)
        files.push_back(transfer_format::BaseName(panel.file));
    const size_t panels = added.size();
    const std::string text = velk::Format(kNoMountPointPanelsText, request->GetName().c_str(),
                                          request->GetAddress().c_str(), mount.whyNot.c_str(), panels,
                                          panels == 1 ? "" : "s", NamesText(files).c_str());
    Report(text);
    failRows(text);
    return Outcome::Failed;
}

std::string CTransferDriver::StoppedText(const CDeviceList& devices, const std::vector<std::string>& stopped)
{
    // In the list's order, as the walk meets them.
    const std::set<std::string> names(stopped.begin(), stopped.end());
    std::vector<std::string> listed;
    std::string name;
    for (int slot = devices.GetNextDevice(-1, name); slot != -1; slot = devices.GetNextDevice(slot, name)) {
        if (names.count(name) != 0)
            listed.push_back(name);
    }
    return velk::Format(kStoppedText, listed.size(), listed.size() == 1 ? "" : "s", NamesText(listed).c_str());
}

void CTransferDriver::NameForItsAddress(DevMgrMsgXferDevCfg& request, const CDeviceList& devices,
                                        const std::string& controller)
{
    const CQrtData* header = controller.empty() ? nullptr : devices.GetDeviceHeader(controller);
    if (header != nullptr && header->GetAddress() == request.GetAddress())
        request.SetName(controller);
}

void CTransferDriver::ResetTemplateLoadCount()
{
    if (hooks_.resetTemplateLoadCount)
        hooks_.resetTemplateLoadCount();
}
