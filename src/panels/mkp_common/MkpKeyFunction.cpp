/*
 * Works on a panel's key list from three sides: clicks on the panel, a pane double click that
 * walks along the keys, and the function rows of a panel file. All state lives in the CButtonList
 * passed in, where a key is addressed by its index, not by its key number. The file reader turns
 * key numbers into indexes and leaves storing the values to its callback, whereas the walk writes
 * devices or labels itself and hands back the button to select next.
 */
#include "panels/mkp_common/MkpKeyFunction.h"

#include <string>
#include <unordered_map>

#include <QRect>

#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelFileReader.h"
#include "panels/framework/PanelKeys.h"
#include "panels/mkp_common/MkpDeviceRows.h"

void SetMkpKeyFunction(CButtonList& keys, int key, int group, int opcode, int number)
{
    // Compared before the new group and number are written below, else the old function would be
    // lost. The opcode counts for unit keys alone, so a key that stays in another group keeps its
    // devices.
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

void ReadMkpKeyFunctionRows(CPanelFileReader& in, const CButtonList& keys, const MkpKeyFunctionRow& take)
{
    // The first key in use of each key number.
    std::unordered_map<int, int> keyOfNumber;
    // emplace leaves an existing entry alone: if keys 3 and 7 both have number 12, rows for 12 go
    // to key 3.
    for (int key = 0, count = keys.GetButtonCount(); key < count; ++key)
        if (keys.IsButtonInUse(key))
            keyOfNumber.emplace(keys.GetButtonNumber(key), key);
    std::string field;
    while (in.NextRow() == CPanelFileReader::Next::kRow) {
        int values[4];
        bool whole = true;
        for (int& value : values) {
            const int read = in.ReadField(field);
            if (read == 2)
                return;
            if (read == 3) {
                whole = false;  // the line end is next
                break;
            }
            value = ParseMkpNumber(field).value_or(-1);
        }
        // A short row already stands at its line end, so it goes straight to NextRow without
        // SkipLine.
        if (!whole)
            continue;
        in.SkipLine();
        const auto found = keyOfNumber.find(values[0]);
        if (found != keyOfNumber.end())
            take(found->second, values);
    }
}

int WalkMkpKeys(CButtonList& keys, int current, int upperHalf, const MkpKeyWalk& walk, int device,
                const std::function<std::string()>& unitName, const std::function<std::string(int)>& functionLabel,
                const std::function<void(int)>& repaint)
{
    const int selected = current & ~upperHalf;
    bool upper = (current & upperHalf) != 0;
    const int selectedGroup = keys.GetFunctionGroup(selected);
    int key = selected + 1;
    for (int step = 0; step < walk.steps; ++step, ++key) {
        // Only a pair key walk in upper halves jumps; clearing upper keeps it from jumping a
        // second time.
        if (key == walk.wrapKey && upper && selectedGroup == walk.pairGroup) {
            key = walk.wrapTo;
            upper = false;
        }
        const int group = keys.GetFunctionGroup(key);
        bool assigned = true;
        if (group == walk.pairGroup && selectedGroup == walk.pairGroup) {
            if (upper)
                keys.SetUpperDevice(key, device);
            else
                keys.SetLowerDevice(key, device);
        } else if (group == walk.singleGroup && selectedGroup == walk.singleGroup) {
            keys.SetUpperDevice(key, device);
        } else if (group == kUnitKey && selectedGroup == kUnitKey) {
            keys.SetLabel(key, walk.unitLabel, unitName());
            keys.SetLabel(key, 3, functionLabel(keys.GetFunctionNumber(key)));
        } else {
            assigned = false;
        }
        repaint(key);
        // Single and unit keys keep the half bit of current too, as only the jump clears it.
        if (assigned)
            return key | (upper ? upperHalf : 0);
    }
    return -1;
}

int HitMkpKey(const CButtonList& keys, QPoint point, bool* upper)
{
    for (int key = 0, count = keys.GetButtonCount(); key < count; ++key) {
        const ButtonRect r = keys.GetButtonRect(key);
        const QRect rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        if (!keys.IsButtonInUse(key) || !rect.contains(point))
            continue;
        // The half is rounded down: with top 10 and height 21, y 10 to 19 is upper and y 20 is
        // lower.
        if (upper)
            *upper = point.y() < rect.y() + rect.height() / 2;
        return key;
    }
    return -1;
}
