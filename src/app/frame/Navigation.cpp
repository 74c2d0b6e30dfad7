/*
 * Passes the main window's tab requests on to the one attached strip, and answers with nothing
 * done, 0, false, -1, nullptr or an empty list while none is attached. The strip is borrowed and
 * must be detached before it is destroyed; the tab list belongs to this object and outlives it.
 */
#include "app/frame/Navigation.h"

#include "app/frame/MainTabStrip.h"
#include "transfer/DevMgrMsg.h"

void CNavigation::DetachStrip(const CMainTabStrip* strip)
{
    // A strip that a later AttachStrip replaced must not clear its successor when it is destroyed.
    if (strip_ == strip)
        strip_ = nullptr;
}

void CNavigation::InitTabList()
{
    TabList.RemoveAll();
    for (const char* name : {"System", "Program", "Sources", "Destinations"})
        TabList.AddTab(name);
}

void CNavigation::FillMainTabs()
{
    if (strip_)
        strip_->Fill(TabList);
}

int CNavigation::SelectMainTab(const std::string& name)
{
    return strip_ && strip_->SelectTab(name) ? 1 : 0;
}

bool CNavigation::LeaveShownEditorForSave()
{
    if (!strip_ || TabList.FindTab(strip_->GetItemText(strip_->GetCurSel())) < 0)
        return false;
    // This moves only the highlight; CMainWinTab leaves the editor by its stored model, so the
    // right one is still stored.
    strip_->SetCurSel(0);
    strip_->LeaveCurrentEditor();
    return true;
}

void CNavigation::ActivateSelectedTab(int loadMode)
{
    if (strip_)
        strip_->ActivateSelectedTab(loadMode);
}

void CNavigation::ResetToSystemTab()
{
    if (strip_)
        strip_->ResetToSystemTab();
}

std::vector<std::string> CNavigation::TabTexts() const
{
    std::vector<std::string> texts;
    for (int i = 0; strip_ && i < strip_->GetItemCount(); ++i)
        texts.push_back(strip_->GetItemText(i));
    return texts;
}

int CNavigation::SelectedTab() const
{
    return strip_ ? strip_->GetCurSel() : -1;
}

CWorkingView* CNavigation::GetWorkingView() const
{
    return strip_ ? &strip_->WorkingView() : nullptr;
}

CEditorRegistry* CNavigation::Editors() const
{
    return strip_ ? &strip_->Editors() : nullptr;
}

void CNavigation::ForwardDeviceManagerEvent(std::unique_ptr<DevMgrCBMsg> report)
{
    if (strip_)
        strip_->ForwardDeviceManagerEvent(std::move(report));
}
