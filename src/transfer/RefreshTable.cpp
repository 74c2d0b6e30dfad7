/*
 * Gives refreshers that build no file or load no controller their empty answers, and leads from a
 * device's model, through its editor kind, to the refresher registered for that kind.
 */
#include "transfer/RefreshTable.h"

std::optional<std::string> CDeviceRefresher::BuildConfigFile(const std::string&, const std::string&,
                                                             const std::string&, CRunControllerModel*, Findings*)
{
    // The findings stay untouched, so the caller gets no reason along with the missing file.
    return std::nullopt;
}

std::shared_ptr<CRunControllerModel> CDeviceRefresher::LoadRunController(const std::string&)
{
    return nullptr;
}

void CRefreshTable::Register(CModelNames::EditorKind kind, std::shared_ptr<CDeviceRefresher> refresher)
{
    if (refresher)
        refreshers_[kind] = std::move(refresher);
    else
        refreshers_.erase(kind);
}

std::optional<CRefreshTable::Entry> CRefreshTable::Find(const std::string& model) const
{
    const CModelNames::Row* row = CModelNames::Find(model);
    if (!row)
        return std::nullopt;
    auto found = refreshers_.find(row->editor);
    if (found == refreshers_.end())
        return std::nullopt;
    // The entry does not keep the refresher alive: registering or removing that kind can leave its
    // pointer dangling.
    return Entry{row, found->second.get()};
}

CDeviceRefresher* CRefreshTable::Controller() const
{
    auto found = refreshers_.find(CModelNames::EditorKind::Controller);
    return found == refreshers_.end() ? nullptr : found->second.get();
}
