/*
 * Keeps the device records in the order they were appended and, beside them, an index from trimmed
 * name to position. Append fills both together; the look-ups by name go through FindByName, which
 * trims the wanted name the same way first. Positions in the index stay right because records are
 * only added at the end or cleared all at once. Comparing two lists leaves the index aside and
 * works on sorted pointers.
 */
#include "transfer/DiscoveredDeviceList.h"

#include <algorithm>
#include <tuple>

#include "model/ConfNameFormatter.h"

namespace {

std::string Trimmed(std::string name)
{
    CConfNameFormatter::Trim(name, 2);
    return name;
}

// The fields IsEqual compares, in an order that sorts records: equal records sort together.
auto Fields(const CDeviceRecord& record)
{
    // Must cover the same fields as IsEqual: with one missing, two equal lists could sort
    // differently and pair off unequal records.
    return std::tie(record.name, record.address, record.model, record.port, record.deviceType, record.deviceFamily);
}

std::vector<const CDeviceRecord*> Sorted(const std::vector<CDeviceRecord>& records)
{
    // Pointers into the given vector, which must stay unchanged while the result is in use.
    std::vector<const CDeviceRecord*> sorted;
    sorted.reserve(records.size());
    for (const CDeviceRecord& record : records)
        sorted.push_back(&record);
    std::sort(sorted.begin(), sorted.end(),
              [](const CDeviceRecord* a, const CDeviceRecord* b) { return Fields(*a) < Fields(*b); });
    return sorted;
}

}  // namespace

void CDiscoveredDeviceList::Clear()
{
    records_.clear();
    records_.reserve(100);
    count_ = 0;
    index_.Clear();
}

void CDiscoveredDeviceList::Append(const CDeviceRecord& record)
{
    records_.push_back(record);
    // count_ is still the position of the record just stored, so it is raised only afterwards.
    // Insert keeps the first value of a name: with "Panel" at 0 and " Panel " at 3, both spellings
    // find 0.
    if (std::string name = Trimmed(record.name); !name.empty())
        index_.Insert(name, count_);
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
    const std::string wanted = Trimmed(name);
    if (wanted.empty())
        return -1;
    const int* index = index_.Find(wanted);
    return index ? *index : -1;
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
    // Also guards the comparison below, which reads as many records from the other list as this
    // one has.
    if (count_ != other.count_)
        return false;
    // Both sorted by the compared fields: equal lists pair off record by record.
    const std::vector<const CDeviceRecord*> mine = Sorted(records_);
    const std::vector<const CDeviceRecord*> theirs = Sorted(other.records_);
    return std::equal(mine.begin(), mine.end(), theirs.begin(),
                      [](const CDeviceRecord* a, const CDeviceRecord* b) { return a->IsEqual(*b); });
}
