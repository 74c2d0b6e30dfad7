#include "app/document/DocTransfer.h"

#include <algorithm>
#include <utility>

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QTimer>

#include "app/RefreshFlags.h"
#include "app/dialogs/LibraryPrompts.h"
#include "app/document/VelkDoc.h"
#include "controller/QX7Refresher.h"
#include "panels/framework/DeferredMessages.h"
#include "platform/ProgramLog.h"
#include "platform/Prompt.h"
#include "transfer/DevMgrMsg.h"
#include "transfer/DeviceManager.h"

CDocTransfer::CDocTransfer(CRefreshFlags& flags, DeviceManager& transferManager, CVelkDoc& document)
    : flags_(flags),
      transferManager_(transferManager),
      document_(document),
      userInterface_(std::make_unique<QObject>()),
      driver_(document.Store, document.Transfer, refreshTable_, runLock_, MakeHooks())
{
    if (QCoreApplication* application = QCoreApplication::instance())
        userInterface_->moveToThread(application->thread());
    RegisterEditors();
}

CDocTransfer::~CDocTransfer() = default;

void CDocTransfer::OnUserInterfaceThread(std::function<void()> work)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread()) {
        work();
        return;
    }
    // Queued to an object of ours: what is still queued when the document goes is dropped with
    // it, never run on a document that is no more.
    QMetaObject::invokeMethod(userInterface_.get(), std::move(work), Qt::QueuedConnection);
}

void CDocTransfer::RegisterEditors()
{
    // A send run's editors may ask for the automatic export from the scheduler's thread.
    EditorContext context{&document_.Store,
                          [this] { OnUserInterfaceThread([this] { flags_.ExportPending = true; }); }};
    refreshTable_.Register(CModelNames::EditorKind::Controller, std::make_shared<CQX7Refresher>(context));
}

CTransferDriver::Hooks CDocTransfer::MakeHooks()
{
    CTransferDriver::Hooks hooks;
    hooks.post = [this](std::unique_ptr<DevMgrMsgXferDevCfg> request) {
        request->SetTag(openTag_.load());
        transferManager_.Post(std::move(request));
    };
    hooks.awaitPostedTaken = [this] { transferManager_.WaitUntilTaken(CTransferDriver::kPostedTakenLimit); };
    hooks.generalStatus = [this](const std::string& text) { transferManager_.SendGeneralStatus(text); };
    hooks.failedRow = [this](const std::string& file, const std::string& text) {
        transferManager_.SendCommandFailed(file, text);
    };
    hooks.runStatus = [this](const std::string& text) {
        OnUserInterfaceThread([this, text] {
            emit document_.SendRunStatus(text);
        });
    };
    // A send run, or the programming of one device, tags the requests it posts between its
    // start and its end: its end line waits for those transfers only.
    hooks.runStarted = [this] {
        const uint64_t tag = ++lastTag_;
        openTag_ = tag;
        ++unsaid_;
        OnUserInterfaceThread([this, tag] { pending_.emplace_back(tag); });
    };
    hooks.runCounted = [this](const CTransferDriver::SendRunCounts& counts) {
        OnUserInterfaceThread([this, tag = openTag_.load(), counts] {
            if (const auto run = FindPending(tag); run != pending_.end())
                run->figures.End(counts);
        });
    };
    hooks.runEnded = [this](const std::string& text) {
        OnUserInterfaceThread([this, tag = openTag_.exchange(0), text] { SayWhenEnded(tag, text); });
    };
    hooks.resetTemplateLoadCount = [this] { flags_.TemplateLoadDepth = 0; };
    hooks.setup.markModified = [this] { OnUserInterfaceThread([this] { document_.SetModifiedFlag(true); }); };
    hooks.setup.saveSettings = [this] { OnUserInterfaceThread([this] { document_.SaveSettings(); }); };
    hooks.setup.prompt = &CLibraryPrompts::Shared();
    hooks.stopped = [this] { return stopping_.load(); };
    return hooks;
}

std::list<CDocTransfer::PendingEnd>::iterator CDocTransfer::FindPending(uint64_t tag)
{
    return std::find_if(pending_.begin(), pending_.end(),
                        [tag](const PendingEnd& run) { return run.figures.Tag() == tag; });
}

void CDocTransfer::SayWhenEnded(uint64_t tag, const std::string& line)
{
    const auto run = FindPending(tag);
    if (run == pending_.end()) {
        emit document_.SendRunStatus(line);
        return;
    }
    run->line = line;
    if (!endWatch_) {
        endWatch_ = new QTimer(userInterface_.get());
        endWatch_->setInterval(kEndWatchInterval);
        QObject::connect(endWatch_, &QTimer::timeout, userInterface_.get(), [this] { SayEndedLines(); });
    }
    SayEndedLines();
}

void CDocTransfer::SayEndedLines()
{
    bool waiting = false;
    for (PendingEnd& run : pending_) {
        if (!run.line || run.saying)
            continue;
        // Each run waits for its own transfers only: a connection an earlier run left open
        // holds back no later run's line.
        if (transferManager_.IsRunning() && !transferManager_.HasEnded(run.figures.Tag())) {
            waiting = true;
            continue;
        }
        run.saying = true;
        // Queued: the reports the manager delivered before the run's transfers ended reach the
        // page, and the run's figures, first.
        QMetaObject::invokeMethod(
            userInterface_.get(), [this, tag = run.figures.Tag()] { SayEnded(tag); }, Qt::QueuedConnection);
    }
    if (!waiting)
        endWatch_->stop();
    else if (!endWatch_->isActive())
        endWatch_->start();
}

void CDocTransfer::SayEnded(uint64_t tag)
{
    const auto found = FindPending(tag);
    if (found == pending_.end())
        return;
    if (!found->figures.HasEnded()) {
        emit document_.SendRunStatus(*found->line);
    } else {
        // A send run's line with its own figures now that its transfers have ended; the log's
        // end of the run is this one, true to what the devices were sent.
        const std::string ended = found->figures.Text();
        velk::WriteProgramLog(ended);
        emit document_.SendRunStatus(ended);
    }
    pending_.erase(found);
    --unsaid_;
}

bool CDocTransfer::IsSending() const
{
    // A run clears its request flag only once its walk is over, after it has counted itself
    // (unsaid_): from the request to the end line there is no moment when neither holds.
    return flags_.ProgramAllFlag.load() || flags_.PanelsOnlyFlag.load() || unsaid_.load() > 0;
}

void CDocTransfer::StopSending(std::function<void()> stopped)
{
    if (!stopping_.exchange(true))
        managerRan_ = transferManager_.IsRunning();
    transferManager_.Stop(false);
    whenStopped_ = std::move(stopped);
    if (!whenStopped_)
        return;
    if (!stopWatch_) {
        stopWatch_ = new QTimer(userInterface_.get());
        stopWatch_->setInterval(kEndWatchInterval);
        QObject::connect(stopWatch_, &QTimer::timeout, userInterface_.get(), [this] { CheckStopped(); });
    }
    // Never at once: the caller (a window's close) is not over yet.
    stopWatch_->start();
}

void CDocTransfer::CheckStopped()
{
    if (IsSending() || !whenStopped_)
        return;
    stopWatch_->stop();
    std::exchange(whenStopped_, nullptr)();
}

void CDocTransfer::ResumeSending()
{
    if (!stopping_.exchange(false))
        return;
    whenStopped_ = nullptr;
    if (stopWatch_)
        stopWatch_->stop();
    if (managerRan_)
        transferManager_.Start();
}

int CDocTransfer::ProgramWithBackup(const std::string& name)
{
    const auto hold = runLock_.HoldForChangeOrTell();
    if (!hold.owns_lock())
        return 0;
    if (document_.Store.IsDeviceActive(name) == 1)
        document_.BackupOnEvent(velk::CSettingsValues::kBackupOnProgram);
    return driver_.ProgramDevice(name);
}

void CDocTransfer::OnTransferReport(const DevMgrCBMsg& report)
{
    for (PendingEnd& run : pending_)
        run.figures.Apply(report);
}

void CDocTransfer::ProgramDevice(const std::string& name)
{
    ProgramWithBackup(name);
}

void CDocTransfer::VerifyDevice(const std::string& name)
{
    driver_.VerifyDevice(name);
}

void CDocTransfer::LocateDevice(const std::string& name, int nodeId, const std::string& address, int port, int on)
{
    driver_.LocateDevice(name, nodeId, address, port, on);
}

// --- the document's transfer operations ---

int CVelkDoc::ProgramDevice(const std::string& name)
{
    return transfers_->Driver().ProgramDevice(name);
}

int CVelkDoc::VerifyDevice(const std::string& name)
{
    return transfers_->Driver().VerifyDevice(name);
}

int CVelkDoc::VerifyAllDevices(char skipControllers)
{
    return transfers_->Driver().VerifyAllDevices(skipControllers);
}

int CVelkDoc::VerifyAllPanels()
{
    return transfers_->Driver().VerifyAllPanels();
}

void CVelkDoc::LocateDevice(const std::string& name, int nodeNumber, const std::string& address, int port, int on)
{
    transfers_->Driver().LocateDevice(name, nodeNumber, address, port, on);
}

int CVelkDoc::SendConfigurationsToAllDevices(char panelsOnly)
{
    // On the scheduler's thread the panels' messages (a function catalogue that cannot be read)
    // are shown on the user-interface thread once the run is over, each text once.
    CDeferredMessages messages;
    return transfers_->Driver().SendConfigurationsToAllDevices(panelsOnly);
}

int CVelkDoc::ProgramAllDevices()
{
    CDeferredMessages messages;
    return transfers_->Driver().ProgramAllDevices();
}
