/*
 * Keeps one refresh function per model name and calls it on request. Since an empty function is
 * never stored, an entry that is found can be called without testing it.
 */
#include "panels/framework/PanelRefreshTable.h"

void CPanelRefreshTable::SetPanelRefresh(const std::string& model, RefreshFunction refresh)
{
    if (refresh)
        refreshes_[model] = std::move(refresh);
    else
        refreshes_.erase(model);
}

int CPanelRefreshTable::RefreshPanel(const std::string& model, const std::string& deviceName,
                                     CQX7Editor* controller) const
{
    const auto found = refreshes_.find(model);
    return found == refreshes_.end() ? -1 : found->second(deviceName, controller);
}
