/*
 * Publishes the application object to the whole process and runs its three worker threads.
 * StartWorkerThreads registers a static callback with this object as context; reports return
 * through it and go on to Navigation. The scheduler is optional, and one set after the start isn't
 * started here.
 */
#include "app/VelkApp.h"

#include "app/Navigation.h"
#include "transfer/DeviceManager.h"
#include "transfer/TSConnectorThread.h"

namespace {

// Atomic, so any thread may read it; it doesn't own the object.
std::atomic<CVelkApp*> g_theApp{nullptr};

}  // namespace

CVelkApp::CVelkApp()
    : navigation_(std::make_unique<CNavigation>()),
      Navigation(*navigation_),
      RollCall(std::make_unique<TSConnectorThread>()),
      TransferManager(std::make_unique<DeviceManager>())
{
}

CVelkApp::~CVelkApp()
{
    // Waits while all members still exist, since a late report would reach into Navigation.
    StopWorkerThreads(true);
}

CVelkApp* CVelkApp::Instance()
{
    return g_theApp.load();
}

CVelkApp* CVelkApp::InstallInstance(CVelkApp* app)
{
    return g_theApp.exchange(app);
}

CWorkingView* CVelkApp::GetWorkingView() const
{
    return Navigation.GetWorkingView();
}

void CVelkApp::SetScheduler(std::unique_ptr<TSThread> scheduler)
{
    Scheduler = std::move(scheduler);
}

void CVelkApp::StartWorkerThreads()
{
    // Set before Start, so that the first report already has a receiver.
    TransferManager->SetCallback(&CVelkApp::OnDeviceManagerEvent, this);
    TransferManager->Start();
    RollCall->Start();
    if (Scheduler)
        Scheduler->Start();
}

// Shutdown comes here more than once, from CVelkStartup's destructor and then this class's, so
// Stop has to bear repeating.
void CVelkApp::StopWorkerThreads(bool wait)
{
    TransferManager->Stop(wait);
    RollCall->Stop(wait);
    if (Scheduler)
        Scheduler->Stop(wait);
}

void CVelkApp::OnDeviceManagerEvent(void* context, std::unique_ptr<DevMgrCBMsg> report)
{
    // The cast is valid only because StartWorkerThreads passes a CVelkApp pointer as context.
    static_cast<CVelkApp*>(context)->ForwardDeviceManagerEvent(std::move(report));
}

void CVelkApp::ForwardDeviceManagerEvent(std::unique_ptr<DevMgrCBMsg> report)
{
    // The strip is made before the threads start, and the threads are waited for before it goes.
    Navigation.ForwardDeviceManagerEvent(std::move(report));
}

void CVelkApp::PostGeneralStatus(const std::string& text)
{
    TransferManager->SendGeneralStatus(text);
}

std::string CVelkApp::GetFamilyName(int family)
{
    switch (family) {
    case 1: return "Router Devices";
    case 2: return "Master Devices";
    case 3: return "Machine Control Devices";
    case 4: return "Miscellaneous Devices";
    default: return "Unknown Family";
    }
}


void CVelkApp::ResetLabelPrintSettings()
{
    ButtonLabels.ResetPrintSettings();
}

void CVelkApp::FillMainTabs()
{
    // Comes before the signal, so directly connected slots find the values already reset.
    ResetLabelPrintSettings();
    emit Navigation.FillMainTabsRequested();
}
