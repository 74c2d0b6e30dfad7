#include "panels/mkp_common/MkpKeyFunction.h"

#include "panels/framework/ButtonList.h"

namespace {
// The function group of the unit keys (the same number in every MKP class).
constexpr int kUnitKey = 6;
}

void SetMkpKeyFunction(CButtonList& keys, int key, int group, int opcode, int number)
{
    const bool otherFunction =
        keys.GetFunctionGroup(key) != group || (group == kUnitKey && keys.GetFunctionNumber(key) != opcode);
    if (otherFunction) {
        keys.SetUpperDevice(key, -1);
        keys.SetLowerDevice(key, -1);
        if (group == kUnitKey && keys.IsButtonInUse(key)) {
            keys.SetLabel(key, 1, "");
            keys.SetLabel(key, 2, "");
        }
    }
    keys.SetFunctionNumber(key, number);
    keys.SetFunctionGroup(key, group);
}
