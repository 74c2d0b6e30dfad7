/*
 * Holds the strip's pointers as one set, cleared together, so that later calls find null and do
 * nothing.
 */
#include "app/Navigation.h"

#include "transfer/DevMgrMsg.h"
#include "app/views/DlgProgDevStatus.h"

void CNavigation::DetachStrip(const CMainTabStrip* strip)
{
    // A strip that goes after another was attached leaves the newer one in place.
    if (strip_.Strip == strip)
        strip_ = {};
}

void CNavigation::InitTabList()
{
    TabList.RemoveAll();
    for (const char* name : {"System", "Program", "Sources", "Destinations"})
        TabList.AddTab(name);
}

void CNavigation::ForwardDeviceManagerEvent(std::unique_ptr<DevMgrCBMsg> report)
{
    if (strip_.ProgramStatus)
        strip_.ProgramStatus->PostReport(std::move(report));
}
