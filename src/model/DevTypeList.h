#pragma once

#include <array>
#include <string>

// One generic device type of the device-type palette.
class CTsxDevice {
public:
    std::string name;
    int family = 0;  // 1 router, 2 master, 3 machine control, 4 miscellaneous devices
};

// The generic device types the device-type palette offers: a fixed table of at most ten.
// The changed flag tells the palette to rebuild; the palette clears it when it has.
class CDevTypeList {
public:
    static constexpr int kMaxTypes = 10;

    // Count 0, changed set.
    void Reset();
    // Only while changed is set: Reset, then the built-in types in palette order.
    void FillBuiltInTypes();
    // 1 and the type appended; 0 when the table is full.
    int AddType(const std::string& name, int family);
    int GetCount() const { return count_; }
    // The entry's name and family; empty and 0 outside 0 .. count - 1.
    std::string GetTypeName(int index) const;
    int GetTypeFamily(int index) const;
    void SetChanged(int flag) { changed_ = flag != 0; }
    bool IsChanged() const { return changed_; }

private:
    std::array<CTsxDevice, kMaxTypes> types_;
    bool changed_ = true;
    int count_ = 0;
};
