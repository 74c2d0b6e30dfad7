#include "app/document/DocTransfer.h"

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
        transferManager_.Post(std::move(request));
    };
    hooks.awaitPostedTaken = [this] { transferManager_.WaitUntilTaken(CTransferDriver::kPostedTakenLimit); };
    hooks.generalStatus = [this](const std::string& text) { transferManager_.SendGeneralStatus(text); };
    hooks.runStatus = [this](const std::string& text) {
        OnUserInterfaceThread([this, text] {
            emit document_.SendRunStatus(text);
        });
    };
    hooks.runEnded = [this](const std::string& text) { OnUserInterfaceThread([this, text] { SayWhenEnded(text); }); };
    hooks.runStarted = [this] { OnUserInterfaceThread([this] { figures_.Start(); }); };
    hooks.runCounted = [this](const CTransferDriver::SendRunCounts& counts) {
        OnUserInterfaceThread([this, counts] { figures_.End(counts); });
    };
    hooks.resetTemplateLoadCount = [this] { flags_.TemplateLoadDepth = 0; };
    hooks.setup.markModified = [this] { OnUserInterfaceThread([this] { document_.SetModifiedFlag(true); }); };
    hooks.setup.saveSettings = [this] { OnUserInterfaceThread([this] { document_.SaveSettings(); }); };
    hooks.setup.prompt = &CLibraryPrompts::Shared();
    return hooks;
}

void CDocTransfer::SayWhenEnded(const std::string& line)
{
    endLines_.push_back(line);
    if (!endWatch_) {
        endWatch_ = new QTimer(userInterface_.get());
        endWatch_->setInterval(kEndWatchInterval);
        QObject::connect(endWatch_, &QTimer::timeout, userInterface_.get(), [this] { SayEndedLines(); });
    }
    SayEndedLines();
}

void CDocTransfer::SayEndedLines()
{
    if (transferManager_.IsRunning() && !transferManager_.IsIdle()) {
        if (!endWatch_->isActive())
            endWatch_->start();
        return;
    }
    endWatch_->stop();
    // Queued: the reports the manager delivered before it fell idle reach the page first.
    QMetaObject::invokeMethod(
        userInterface_.get(),
        [this, lines = std::exchange(endLines_, {})] {
            // A send run's line with its figures now that its transfers have ended; the log's
            // end of the run is this one, true to what the devices were sent.
            for (const std::string& line : lines) {
                if (line != figures_.RunEndText()) {
                    emit document_.SendRunStatus(line);
                    continue;
                }
                const std::string ended = figures_.Text();
                velk::WriteProgramLog(ended);
                emit document_.SendRunStatus(ended);
            }
        },
        Qt::QueuedConnection);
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
    figures_.Apply(report);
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
