/*
 * Keeps a fixed table in which count_ alone decides which entries are valid, so a reset leaves old
 * ones in place but out of the getters' reach.
 */
#include "model/DevTypeList.h"

void CDevTypeList::Reset()
{
    count_ = 0;
    changed_ = true;
}

void CDevTypeList::FillBuiltInTypes()
{
    if (!changed_) {
        return;
    }
    // changed_ stays set, so another call before it is cleared drops types added since.
    Reset();
    AddType("Halvex Master Control Panel", 2);
    AddType("Halvex Master Controller", 2);
    AddType("Panel", 1);
    AddType("QX-7", 1);
}

int CDevTypeList::AddType(const std::string& name, int family)
{
    if (count_ >= kMaxTypes) {
        return 0;
    }
    types_[count_].name = name;
    types_[count_].family = family;
    ++count_;
    return 1;
}

std::string CDevTypeList::GetTypeName(int index) const
{
    return index >= 0 && index < count_ ? types_[index].name : std::string();
}

int CDevTypeList::GetTypeFamily(int index) const
{
    return index >= 0 && index < count_ ? types_[index].family : 0;
}
