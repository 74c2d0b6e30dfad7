/*
 * Stands in for the panel controller model in tests, reading its content from a comma-separated
 * text in the data store. FindControllerName picks the device name, LoadFromDataStore fetches that
 * device's text and ParseText fills the lists and name maps that the getters read. DeviceLine
 * writes lines in the form ParseText accepts, so the two must change together.
 */
#include "panels/FakeControllerModel.h"

#include <algorithm>
#include <sstream>

#include "model/ConfNameFormatter.h"
#include "model/ModelNames.h"
#include "store/TsxDataStore.h"

namespace velk::test {

namespace {

// Empty fields in the middle are kept, but one after a trailing comma is dropped: "G,5," gives two
// fields, so ParseText skips it. Nothing is escaped, so names can't contain commas.
std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, ','))
        fields.push_back(field);
    return fields;
}

}  // namespace

// A listed level gets the physical number 100 + level, the others -1. With levels {1, 3} the
// numbers begin 101, -1, 103, -1.
std::string FakeControllerModel::DeviceLine(char kind, int index, const std::string& name8, const std::string& name4,
                                            const std::vector<int>& levels, int group)
{
    std::string line = std::string(1, kind) + "," + std::to_string(index) + "," + name8 + "," + name4 + "," +
                       std::to_string(group);
    for (int level = 1; level <= panelfile::kLevels; ++level) {
        const bool on = std::find(levels.begin(), levels.end(), level) != levels.end();
        line += "," + std::to_string(on ? 100 + level : -1);
    }
    return line + "\n";
}

// Returns the first device of family 1 and type 1 that is not an edit copy, or an empty name,
// which LoadFromDataStore refuses.
std::string FakeControllerModel::FindControllerName() const
{
    std::string name;
    for (int slot = store_->GetNextDevice(-1, name); slot != -1; slot = store_->GetNextDevice(slot, name)) {
        if (store_->GetDeviceFamily(name) == 1 && store_->GetDeviceType(name) == 1 && !CModelNames::IsEditCopyName(name))
            return name;
    }
    return {};
}

// Counts a load only after the store delivered the text. On failure it returns 0 and the present
// content stays; loadMode has no effect.
int FakeControllerModel::LoadFromDataStore(int loadMode, const std::string& controllerName)
{
    std::string text;
    if (controllerName.empty() || store_->ReadDeviceData(controllerName, text) != 1)
        return 0;
    ++loads_;
    ParseText(text);
    return 1;
}

// Lines of another shape are skipped, but a non-numeric field where a number belongs makes
// std::stoi throw. The custom status lists are not cleared.
void FakeControllerModel::ParseText(const std::string& text)
{
    sources_.RemoveAll();
    destinations_.RemoveAll();
    groups_.clear();
    levels_.clear();
    std::stringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        const std::vector<std::string> f = Split(line);
        if (f.size() == 3 && f[0] == "G")
            groups_[std::stoi(f[1])] = f[2];
        if (f.size() == 3 && f[0] == "L")
            levels_[std::stoi(f[1])] = f[2];
        if (f.size() != 5 + panelfile::kLevels || (f[0] != "S" && f[0] != "D"))
            continue;
        CSrcDestDeviceDef device;
        device.deviceIndex = std::stoi(f[1]);
        device.name8 = f[2];
        device.name4 = f[3];
        device.group = std::stoi(f[4]);
        device.inUse = 1;
        // Fields 5 onwards hold the levels, so logical level 1 lands in levels[0].
        for (int level = 0; level < panelfile::kLevels; ++level)
            device.levels[level] = std::stoi(f[5 + level]);
        (f[0] == "S" ? sources_ : destinations_).AddDevice(device);
    }
}

// Throws std::bad_cast if the other model is not a FakeControllerModel. The store pointer and load
// count stay this model's own.
void FakeControllerModel::CopyConfigFrom(const CPanelControllerModel& other)
{
    const auto& fake = dynamic_cast<const FakeControllerModel&>(other);
    sources_ = fake.sources_;
    destinations_ = fake.destinations_;
    sourceStatus_ = fake.sourceStatus_;
    destStatus_ = fake.destStatus_;
    groups_ = fake.groups_;
    levels_ = fake.levels_;
}

// Level 1 goes to names[0]. Entries for levels without a name keep what the caller put there.
int FakeControllerModel::GetLogicalLevelNames(std::array<std::string, panelfile::kLevels>& names) const
{
    for (const auto& [level, name] : levels_) {
        if (level >= 1 && level <= panelfile::kLevels)
            names[level - 1] = name;
    }
    return static_cast<int>(levels_.size());
}

// Group -1 means no group and gets the decimal base name. For an unknown group the caller's string
// is left unchanged.
void FakeControllerModel::GetGroupPrefix(int group, std::string& name, int table) const
{
    if (group == -1) {
        CConfNameFormatter::GetDecimalNameBase(name);
        return;
    }
    const auto found = groups_.find(group);
    if (found != groups_.end())
        name = found->second;
}

void FakeControllerModel::GetNameExtension(int group, std::string& name, int table) const
{
    CConfNameFormatter::GetDecimalSuffix(name);
}

// Reports 0 and leaves both output strings untouched.
int FakeControllerModel::SplitDeviceName(int deviceIndex, std::string& prefix, std::string& extension, int table,
                                         int catalogue) const
{
    return 0;
}

}  // namespace velk::test
