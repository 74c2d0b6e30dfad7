#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/DeviceRecord.h"
#include "transfer/NameIndex.h"

// The devices that answered one roll call. No lock of its own: the roll-call thread's shared
// list is read only through TSConnectorThread's locked look-ups or a copy of it.
//
// A name is found through an index of the names trimmed once, as each device arrives: the
// look-ups of every device of an installation of thousands cost n log n, not n squared.
class CDiscoveredDeviceList {
public:
    CDiscoveredDeviceList() { Clear(); }

    void Clear();
    void Append(const CDeviceRecord& record);
    void Add(const CDeviceRecord& record) { Append(record); }
    void Copy(const CDiscoveredDeviceList& other) { *this = other; }

    int GetCount() const { return count_; }
    const CDeviceRecord& GetAt(int index) const { return records_[index]; }
    // Empty outside 0 to count - 1.
    std::string GetNameAt(int index) const;
    std::string GetName(int index) const { return GetNameAt(index); }
    // The first record whose name equals the given one, both trimmed of blanks at both
    // ends, case-sensitive; -1 when none or the name is empty.
    int FindByName(const std::string& name) const;
    // The names the look-ups have compared so far, a copy's included.
    uint64_t NameComparisons() const { return index_.Comparisons(); }
    // -1 when the name is not listed.
    int GetFamilyOf(const std::string& name) const;
    int GetTypeOf(const std::string& name) const;
    // Empty when the name is not listed.
    std::string GetModelOf(const std::string& name) const;
    int GetFamily(const std::string& name) const { return GetFamilyOf(name); }
    int GetType(const std::string& name) const { return GetTypeOf(name); }
    std::string GetModel(const std::string& name) const { return GetModelOf(name); }

    // out is reset first; true with the record copied when the name is listed.
    bool Lookup(const std::string& name, CDeviceRecord& out) const;
    // The same, but only for a record of exactly that model and device type.
    bool LookupOfModel(const std::string& name, const std::string& model, int deviceType, CDeviceRecord& out) const;

    // The same devices, in any order; a changed node id alone is no difference. Each record
    // is matched once, so two unnamed devices are not the same as one listed twice.
    bool IsSame(const CDiscoveredDeviceList& other) const;
    bool Differs(const CDiscoveredDeviceList& other) const { return !IsSame(other); }

private:
    std::vector<CDeviceRecord> records_;
    int count_ = 0;
    // Trimmed name -> index of the first record of that name; empty names are not indexed.
    NameIndex<int> index_;
};
