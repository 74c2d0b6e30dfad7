/*
 * Makes numbered copies of one device and checks the router levels of the listed devices.
 * OnReplicate tests the selection and runs the dialog; ReplicateDevice then collects all new names
 * in replicaNames_ and only afterwards adds rows, with replicationMode_ set for that stretch.
 * OnVerify gathers one router per level and the level cells of each row, lets CVerifyReport
 * compare them, and writes and shows a report only when there are errors.
 */
#include <algorithm>
#include <system_error>

#include "platform/Format.h"
#include "platform/NameBytes.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/TextFile.h"
#include "srcdest/FieldTrim.h"
#include "srcdest/SrcDestEditor.h"
#include "srcdest/VerifyReport.h"

// Replication of one device and the verify command.

namespace {

using fieldtrim::TrimLeft;
using fieldtrim::TrimRight;

// Values that are set as they stand: ReplicateDevice puts such an increment into the level instead
// of adding it. Both ends of the range belong to it.
bool IsLevelCode(int value) { return value == 4095 || value == 8224 || (value >= 4096 && value <= 4351); }

// Base and number of one name by its group: the last e characters are the number (trimmed at
// the left), the first width - e the base, e being the group's extension size.
void SplitName(std::string name, int width, const GroupName& group, std::string& base, std::string& number, int& digits)
{
    // Cleared first, so that a name that cannot be split comes back with empty parts and 0 digits.
    base.clear();
    number.clear();
    digits = 0;
    // A group stored with a size its name leaves no room for (an older program allowed it)
    // splits by the room: the base stays the group's name, the copies numbered with the device.
    const int extension = std::min(group.extensionSize, width - static_cast<int>(group.name.size()));
    // A group name longer than the width leaves a negative size: 10 characters at width 8 give -2,
    // and nothing is split.
    if (extension < 0 || extension > width)
        return;
    // Padding puts the number field at a fixed place. At width 8 with size 3, CAM00012 splits into
    // CAM00 and 012; a shorter name has blanks in that field.
    if (static_cast<int>(name.size()) < width)
        name.append(static_cast<size_t>(width) - name.size(), ' ');
    // A letter across the group's edge (a name not made from its group) goes whole to the number.
    const size_t edge = velk::LetterBoundary(name, static_cast<size_t>(width - extension));
    const size_t numberAt = velk::LetterBoundary(name, name.size() - static_cast<size_t>(extension));
    base = TrimRight(name.substr(0, edge));
    // For a name longer than width the two edges differ, one counted from the front and one from
    // the back; the later one keeps the number from overlapping the base.
    number = TrimLeft(name.substr(std::max(edge, numberAt)));
    digits = extension;
}

}  // namespace

std::array<int32_t, 16> CSrcDestEditor::DecimalLevels(int row) const
{
    // Filled by level number, not by column position, so levels without a column stay unset.
    std::array<int32_t, 16> levels = DeviceDefinition::Unset();
    for (const CDeviceListModel::LevelColumn& column : list_.LevelColumns())
        levels[static_cast<size_t>(column.level - 1)] =
            CDeviceListModel::ParseIndex(list_.Cell(row, list_.ColumnOfLevel(column.level)));
    return levels;
}

// The groups come from the row's record, the names from the caller. Without a record or a matching
// group, that half of the split keeps its initial state.
ReplicaSplit CSrcDestEditor::SplitRowNames(const std::string& name8, const std::string& name4, int row) const
{
    ReplicaSplit split;
    const devEntry* record = list_.RecordOfRow(row);
    GroupName group;
    if (record && model_->GetGroupByIndex(record->group8, group, 0))
        SplitName(name8, 8, group, split.base8, split.number8, split.digits8);
    if (record && model_->GetGroupByIndex(record->group4, group, 1))
        SplitName(name4, 4, group, split.base4, split.number4, split.digits4);
    return split;
}

// Appends up to count names to replicaNames_, each number worked out from the given start and not
// from the previous copy. On false, the names appended before the stop remain there and are still
// used.
bool CSrcDestEditor::MakeReplicaNames(const std::string& base8, const std::string& base4, const std::string& number8,
                                      const std::string& number4, int count, const ReplicaDigits& digits)
{
    for (int i = 1; i <= count; ++i) {
        const std::string next8 = NextReplicaNumber(number8, i, digits.mode);
        const std::string next4 = NextReplicaNumber(number4, i, digits.mode);
        devNames names;
        ComposeReplicaNames(base8, next8, base4, next4, names.name8, names.name4);
        if (std::min(std::atoi(next8.c_str()), std::atoi(next4.c_str())) > digits.largest) {
            velk::ShowMessage(velk::Format(
                "Device %s cannot be created. Max Number of devices allowed by grpIndex reached. Replication stopped.",
                names.name8.c_str()));
            return false;
        }
        replicaNames_.push_back(names);
    }
    return true;
}

void CSrcDestEditor::OnReplicate(int code)
{
    const std::vector<int> selected = list_.SelectedRows();
    if (selected.empty()) {
        velk::ShowMessage("You must first select a device to replicate");
        return;
    }
    if (selected.size() > 1) {
        velk::ShowMessage("You can only select one device to replicate");
        return;
    }
    if (list_.RowCount() >= kMaxDevices) {
        velk::ShowMessage(velk::Format(
            "You cannot replicate this device.You have reached th maximum number of devices (%d)", kMaxDevices));
        return;
    }
    if (!dialogs_)
        return;
    ReplicationValues values;
    values.name8 = list_.Cell(selected.front(), CDeviceListModel::kName8Column);
    values.name4 = list_.Cell(selected.front(), CDeviceListModel::kName4Column);
    values.row = selected.front();
    dialogOpen_ = 1;
    const bool ok = dialogs_->ReplicateDevice(*model_, list_, listType_, values);
    // Reset before the result is looked at, so a Cancel does not leave it set.
    dialogOpen_ = 0;
    if (!ok)
        return;
    SetChanged(true, true, true);
    ReplicateDevice(values, selected.front());
    RefreshView();
}

void CSrcDestEditor::ReplicateDevice(const ReplicationValues& values, int selectedRow)
{
    replicaNames_.clear();
    // The levels and the row's record number are read before ResetSort, since selectedRow is a
    // position in the present order and may point to another device afterwards.
    std::array<int32_t, 16> running = DecimalLevels(selectedRow);
    const std::array<int32_t, 16> original = running;
    const int record = CDeviceListModel::ParseIndex(list_.Cell(selectedRow, CDeviceListModel::kRowColumn));
    list_.ResetSort();
    int row = 0;
    // Finds the device again by its record number. If it is not found, row equals the row count
    // and the walk below goes straight to numbering on from the start.
    while (row < list_.RowCount() && CDeviceListModel::ParseIndex(list_.Cell(row, CDeviceListModel::kRowColumn)) != record)
        ++row;

    const ReplicaDigits digits =
        CheckReplicaDigits(values.split.number8, values.split.number4, values.split.base4, values.split.digits8, values.split.digits4);
    // Refused as a whole before any name is made, so no partial set of copies results.
    if (values.count > digits.allowed) {
        velk::ShowMessage(velk::Format("Number of digits in one of the device names (%s or %s) allows auto increment to "
                                       "only %d.  Either specify starting device names with more digits or reduce the "
                                       "number of replications for the device.",
                                       values.name8.c_str(), values.name4.c_str(), digits.allowed));
        return;
    }

    // Walk the rows below in name order, filling the gaps between the numbers they use.
    std::string current8 = values.split.number8;
    std::string current4 = values.split.number4;
    const std::string base8 = TrimRight(values.split.base8);
    // Example in decimal: 3 copies from 001 with 002 and 005 below. 002 leaves no gap, 005 leaves
    // 5 - 2 - 1 = 2, giving 003 and 004, and the end of the list gives the last copy, 006.
    for (int below = row + 1; static_cast<int>(replicaNames_.size()) < values.count; ++below) {
        const int remaining = values.count - static_cast<int>(replicaNames_.size());
        if (below >= list_.RowCount()) {
            MakeReplicaNames(values.split.base8, values.split.base4, current8, current4, remaining, digits);
            break;
        }
        const ReplicaSplit split = SplitRowNames(list_.Cell(below, CDeviceListModel::kName8Column),
                                                 list_.Cell(below, CDeviceListModel::kName4Column), below);
        // Another base ends the run of related names, so all remaining copies are numbered on from
        // the last number seen.
        if (TrimRight(split.base8) != base8) {
            MakeReplicaNames(values.split.base8, values.split.base4, current8, current4, remaining, digits);
            break;
        }
        const int gap = ReadReplicaNumber(split.number8, digits.mode) - ReadReplicaNumber(current8, digits.mode) - 1;
        // A repeated or lower number gives a gap below 1: nothing is made and the walk goes on
        // from that row. The smaller of gap and remaining keeps the total at the requested count.
        if (gap >= 1 && !MakeReplicaNames(values.split.base8, values.split.base4, current8, current4, std::min(gap, remaining), digits))
            break;
        current8 = split.number8;
        current4 = split.number4;
    }

    // Copies with a blank index take the lowest free one.
    replicationMode_ = 1;
    const bool source = listType_ == CDeviceListModel::kSourceList;
    // Rows are added only now that the walk is over, as new rows would otherwise turn up among
    // those it reads.
    for (const devNames& names : replicaNames_) {
        if (names.name8.empty())
            continue;
        if (values.incrementLevels) {
            // running carries over from copy to copy: a level of 10 with increment 2 gives 12, 14,
            // 16. A negative level is not counted up and changes only if the increment is a code.
            for (size_t level = 0; level < running.size(); ++level) {
                const int increment = values.increments[level];
                if (IsLevelCode(increment))
                    running[level] = increment;
                else if (running[level] >= 0)
                    running[level] += increment;
            }
        }
        CDeviceListModel::RowValues copy;
        copy.name8 = names.name8;
        copy.name4 = names.name4;
        copy.levels = values.incrementLevels ? running : original;
        copy.group8 = values.group8;
        copy.group4 = values.group4;
        copy.description = values.description;
        if (source)
            AddSourceRow(copy);
        else
            AddDestinationRow(copy, values.tiePools, values.attributes);
    }
    // Must be cleared again: while it is set, AddDestinationRow files pools and attributes by name
    // even for stored destinations.
    replicationMode_ = 0;
}

// ---------------------------------------------------------------------------------------------
// verify

std::filesystem::path CSrcDestEditor::VerifyReportPath()
{
    // Where every installation keeps its reports: beside the transfers' run folders.
    return velk::MapDrivePath("c:\\tsx\\temp\\verify.txt");
}

void CSrcDestEditor::OnVerify(int code, const std::string& name)
{
    if (code != CDeviceListModel::kSourceList && code != CDeviceListModel::kDestinationList) {
        velk::ShowMessage("ON VERIFY PRocessed for unknown editor");
        return;
    }
    // Each level by its own number: a gap in the numbering must not shift the routers.
    VerifyLevels levels;
    levels.routers.fill(-1);
    // Runs from the last position to the first, so if two levels carry the same number, the one at
    // the lower position is written last and stays.
    for (int position = model_->GetLevelCount() - 1; position >= 0; --position) {
        LevelConfigData level;
        if (!model_->GetLevelAt(position, level) || level.levelNumber < 1 || level.levelNumber > 16)
            continue;
        const int router = CDeviceListModel::ParseIndex(level.routerIndex);
        // Routers outside 0 to 15 become -1, the same value as a level that is not configured.
        levels.routers[static_cast<size_t>(level.levelNumber - 1)] = router >= 0 && router <= 15 ? router : -1;
        levels.names[static_cast<size_t>(level.levelNumber - 1)] = level.name;
    }
    std::vector<VerifyRow> rows;
    rows.reserve(static_cast<size_t>(list_.RowCount()));
    for (int row = 0; row < list_.RowCount(); ++row)
        rows.push_back(VerifyRow{list_.Cell(row, CDeviceListModel::kName8Column), list_.ReadLevelCells(row)});
    const std::vector<VerifyError> errors = CVerifyReport::FindErrors(levels, rows);
    // Ends before any file is written, so a report from an earlier run stays on disk.
    if (errors.empty()) {
        velk::ShowMessage("ON VERIFY PRocessed OK");
        return;
    }
    const std::filesystem::path path = VerifyReportPath();
    // A folder that cannot be created is not reported here; the write below then fails and gives
    // the message.
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    if (velk::WriteTextFile(path, CVerifyReport::FormatReport(code, levels, errors))) {
        // A showReport callback in the settings takes the place of the editor's own window.
        if (settings_.showReport)
            settings_.showReport(path);
        else
            ShowReportWindow(path);
    } else {
        velk::ShowMessage(velk::Format("The verify report %s could not be written.", path.string().c_str()));
    }
    // Comes after the report is shown, and also when it could not be written, since the errors
    // were found either way.
    velk::ShowMessage("ON VERIFY PRocessed with errors");
}
