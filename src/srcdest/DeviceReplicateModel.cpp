/*
 * Decides whether and how often a device can be replicated, and fills the exchange record for the
 * opener. Init sets defaults and builds the level rows; OnOK then checks the wanted count against
 * the row limit and against the room in the names' numbers. AllowedCopies also leaves the name
 * split and the group ids in the record, and CollectLevels adds the increments, tie pools and
 * attributes. The count reaches the record last, once every check has passed.
 */
#include "srcdest/DeviceReplicateModel.h"

#include <algorithm>
#include <cstdlib>

#include "controller/ConfigTextScanner.h"
#include "controller/QX7Editor.h"
#include "model/ConfNameFormatter.h"
#include "platform/Format.h"
#include "platform/Prompt.h"
#include "srcdest/FieldTrim.h"
#include "srcdest/Replication.h"
#include "srcdest/SrcDestEditor.h"

namespace {

using fieldtrim::TrimLeft;

// The largest number of k decimal digits.
long Nines(int digits)
{
    // Each turn appends a 9: three digits give 9, 99, 999. No digits give 0.
    long value = 0;
    for (int i = 0; i < digits; ++i)
        value = value * 10 + 9;
    return value;
}

// The last character as a hexadecimal digit; -1 when it is none.
int LastHexDigit(const std::string& text) { return text.empty() ? -1 : HexDigitValue(text.back()); }

// Base and number of a name by the name rules; the number without leading blanks.
void SplitByNameRules(const std::string& name, std::string& base, std::string& number)
{
    // The formatter changes the string it is given, so base and number each start from their own
    // copy of the name.
    number = name;
    CConfNameFormatter::GetNumberSuffix(number);
    base = name;
    CConfNameFormatter::GetNameBase(base);
    number = TrimLeft(number);
}

}  // namespace

// levels_ is built from source_, so source_ has to stay declared before it in the class.
CDeviceReplicateModel::CDeviceReplicateModel(CSrcDestEditor& editor, int listType, ReplicationValues& values)
    : editor_(editor),
      values_(values),
      source_(listType == CDeviceListModel::kSourceList),
      levels_(editor, source_, false)
{
}

void CDeviceReplicateModel::Init()
{
    // The record may still hold the values of an earlier run. Only the names, the count and the
    // row are kept from the opener.
    values_.increments.fill(1);
    values_.tiePools = values_.attributes = DeviceDefinition::Unset();
    count = velk::Format("%d", values_.count);
    levels_.Build();
    const CDeviceListModel& list = editor_.List();
    // Just a single selected row can lend its levels to the list; otherwise each level starts with
    // the increment 1.
    if (list.SelectedCount() == 1)
        levels_.FillFromRow(values_.row, true);
    else
        for (LevelRow& row : levels_.Rows())
            row.number = "1";
    values_.description.clear();
    if (values_.row >= 0 && values_.row < list.RowCount())
        if (const devEntry* record = list.RecordOfName(list.Cell(values_.row, CDeviceListModel::kName8Column)))
            values_.description = record->description;
}

int CDeviceReplicateModel::AllowedCopies()
{
    ReplicaSplit& split = values_.split;
    // The split and the groups are cleared first, so that nothing of an earlier call survives when
    // the row has no record.
    split = ReplicaSplit();
    values_.group8 = values_.group4 = -1;
    const devEntry* record = editor_.List().RecordOfRow(values_.row);
    if (!record || record->recordNumber == -1) {
        // A row without a record: the names' own trailing numbers.
        SplitByNameRules(values_.name8, split.base8, split.number8);
        SplitByNameRules(values_.name4, split.base4, split.number4);
        split.digits8 = static_cast<int>(split.number8.size());
        split.digits4 = static_cast<int>(split.number4.size());
    } else {
        values_.group8 = record->group8;
        values_.group4 = record->group4;
        split = editor_.SplitRowNames(values_.name8, values_.name4, values_.row);
    }
    const std::string& n8 = split.number8;
    const std::string& n4 = split.number4;
    if (n8.find_first_of("ABCDEF") == std::string::npos && n4.find_first_of("ABCDEF") == std::string::npos) {
        // The name with fewer digits sets the first limit, the other may lower it. With 95 in two
        // digits and 0120 in four, 99 - 95 leaves 4 copies, and 124 fits in 9999. With 05 and 990,
        // the first limit is 94, but 990 + 94 exceeds 999, so 999 - 990 = 9 copies remain.
        const bool shortIs8 = split.digits8 <= split.digits4;
        const int d = shortIs8 ? split.digits8 : split.digits4;
        const long s = std::atol((shortIs8 ? n8 : n4).c_str());
        const int bigD = shortIs8 ? split.digits4 : split.digits8;
        const long bigL = std::atol((shortIs8 ? n4 : n8).c_str());
        // A name without digits has nothing to count up, so no copy is possible.
        if (d == 0)
            return 0;
        long allowed = Nines(d) - s;
        if (Nines(bigD) < allowed + bigL)
            allowed = Nines(bigD) - bigL;
        return static_cast<int>(std::max(0L, allowed));
    }
    // With a letter A to F in either number, only the last digits count: 1A and 03 give 10 and 3,
    // and 15 - 10 leaves 5 copies.
    int v8 = LastHexDigit(n8);
    int v4 = LastHexDigit(n4);
    // Neither number ends in a hexadecimal digit: no copy can be numbered.
    if (v8 < 0 && v4 < 0)
        return 0;
    constexpr int kLimit = 15;
    // A number that does not end in a hexadecimal digit counts as 10, which holds the result to 5
    // at most.
    v8 = v8 < 0 ? 10 : v8;
    v4 = v4 < 0 ? 10 : v4;
    const int largest = std::max(v8, v4);
    return largest < kLimit ? kLimit - largest : 0;
}

bool CDeviceReplicateModel::OnOK()
{
    // An empty field reads as 0. That passes the limits here and is refused by the range check at
    // the end.
    const int wanted = std::atoi(count.c_str());
    const int rows = editor_.List().RowCount();
    if (wanted + rows > kMaxDevices) {
        // With 1990 rows and 20 copies wanted, room is 10: the count becomes 10 and the user has
        // to press OK again.
        const int room = kMaxDevices - rows;
        if (room > 0) {
            velk::ShowMessage(velk::Format("You can only replicate this device %d times", room));
            count = velk::Format("%d", room);
            return false;
        }
        velk::ShowMessage(velk::Format(
            "You cannot replicate this device. You have reached the maximum number of devices (%d)", kMaxDevices));
        // The zero goes on to the range check below, which refuses it, so the dialog stays open
        // here too.
        count = "0";
    } else {
        const int allowed = AllowedCopies();
        if (allowed < wanted) {
            velk::ShowMessage(velk::Format("You can only replicate this device %d times", allowed));
            count = velk::Format("%d", allowed);
            return false;
        }
        CollectLevels();
    }
    // The count field's own range check.
    const std::string typed = TrimLeft(count);
    char* end = nullptr;
    const long value = std::strtol(typed.c_str(), &end, 10);
    // A blank ends the number; any other character straight after the digits makes the entry
    // invalid.
    if (typed.empty() || (end && *end != '\0' && *end != ' ') || value < 1 || value > 999) {
        velk::ShowMessage("Please enter an integer between 1 and 999.");
        return false;
    }
    values_.count = static_cast<int>(value);
    return true;
}

void CDeviceReplicateModel::CollectLevels()
{
    for (const LevelRow& row : levels_.Rows()) {
        const int slot = levels_.SlotOfLevel(row.level);
        // A level without a slot is skipped, and the defaults set by Init stay in force.
        if (slot < 0)
            continue;
        int value = 0;
        int pool = -1;
        int attribute = source_ ? -1 : CDeviceLevelRows::AttributeNumber(row.attribute);
        const std::string increment = TrimLeft(row.number);
        // A typed number takes precedence over the option: 2 on a destination level gives the
        // increment 2 and the option's tie pool. Without a number, Disconnect and Tieline store
        // their code in place of an increment. Any other option is a code on a source level, with
        // 0 for codes that are not positive, and a tie pool with increment 0 on a destination
        // level.
        if (!increment.empty()) {
            value = std::atoi(increment.c_str());
            if (!source_)
                pool = levels_.PoolId(row.option);
        } else if (row.option == "Disconnect" || row.option == "Tieline") {
            value = CDeviceLevelRows::OptionCode(row.option);
        } else if (source_) {
            const int code = CDeviceLevelRows::OptionCode(row.option);
            value = code > 0 ? code : 0;
        } else {
            pool = levels_.PoolId(row.option);
        }
        const size_t at = static_cast<size_t>(slot);
        values_.increments[at] = value;
        values_.tiePools[at] = pool;
        values_.attributes[at] = attribute;
    }
}
