#include "transfer/DiscoveredDeviceList.h"

#include "model/ConfNameFormatter.h"

void CDiscoveredDeviceList::Clear()
{
    records_.clear();
    records_.reserve(100);
    count_ = 0;
}

void CDiscoveredDeviceList::Append(const CDeviceRecord& record)
{
    records_.push_back(record);
    ++count_;
}

std::string CDiscoveredDeviceList::GetNameAt(int index) const
{
    if (index < 0 || index >= count_)
        return {};
    return records_[index].name;
}

int CDiscoveredDeviceList::FindByName(const std::string& name) const
{
    std::string wanted = name;
    CConfNameFormatter::Trim(wanted, 2);
    if (wanted.empty())
        return -1;
    for (int i = 0; i < count_; ++i) {
        std::string listed = records_[i].name;
        CConfNameFormatter::Trim(listed, 2);
        if (listed == wanted)
            return i;
    }
    return -1;
}

int CDiscoveredDeviceList::GetFamilyOf(const std::string& name) const
{
    const int index = FindByName(name);
    return index < 0 ? -1 : records_[index].deviceFamily;
}

int CDiscoveredDeviceList::GetTypeOf(const std::string& name) const
{
    const int index = FindByName(name);
    return index < 0 ? -1 : records_[index].deviceType;
}

std::string CDiscoveredDeviceList::GetModelOf(const std::string& name) const
{
    const int index = FindByName(name);
    return index < 0 ? std::string() : records_[index].model;
}

bool CDiscoveredDeviceList::Lookup(const std::string& name, CDeviceRecord& out) const
{
    out.Reset();
    const int index = FindByName(name);
    if (index < 0)
        return false;
    out.Copy(records_[index]);
    return true;
}

bool CDiscoveredDeviceList::LookupOfModel(const std::string& name, const std::string& model, int deviceType,
                                          CDeviceRecord& out) const
{
    out.Reset();
    const int index = FindByName(name);
    if (index < 0 || records_[index].model != model || records_[index].deviceType != deviceType)
        return false;
    out.Copy(records_[index]);
    return true;
}

bool CDiscoveredDeviceList::IsSame(const CDiscoveredDeviceList& other) const
{
    if (count_ != other.count_)
        return false;
    std::vector<bool> matched(other.count_, false);
    for (int i = 0; i < count_; ++i) {
        bool found = false;
        for (int j = 0; j < other.count_ && !found; ++j) {
            if (!matched[j] && records_[i].IsEqual(other.records_[j]))
                matched[j] = found = true;
        }
        if (!found)
            return false;
    }
    return true;
}
