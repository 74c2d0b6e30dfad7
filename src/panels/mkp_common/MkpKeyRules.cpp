#include "panels/mkp_common/MkpKeyRules.h"

#include "panels/framework/ButtonDef.h"

namespace {
// The function groups the rules read (the same numbers in every MKP class).
constexpr int kDestinationKey = 2;
constexpr int kUnitKey = 6;
constexpr int kDestinationPairKey = 13;
}  // namespace

int IsMkpDefaultDestinationOnKeys(int count, const std::function<const CButtonDef*(int)>& entry, int destination,
                                  const std::string& groupName)
{
    bool destinationKeys = false;
    for (int index = 0; index < count; ++index) {
        const CButtonDef* key = entry(index);
        if (key == nullptr || !key->GetInUse())
            continue;
        switch (key->GetFunctionGroup()) {
        case kDestinationPairKey:
            destinationKeys = true;
            if (key->GetUpperDevice() == destination || key->GetLowerDevice() == destination)
                return 1;
            break;
        case kDestinationKey:
            destinationKeys = true;
            if (key->GetUpperDevice() == destination)
                return 1;
            break;
        case kUnitKey:
            if (key->GetLowerLabel() == groupName)
                return 1;
            break;
        default:
            break;
        }
    }
    return destinationKeys ? 0 : 1;
}

