#include "panels/rlp_vdp/RlpFamily.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "model/ConfNameFormatter.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/PanelMessages.h"
#include "platform/Format.h"
#include "platform/Prompt.h"

namespace {

constexpr size_t kNoGroup = static_cast<size_t>(-1);

// The names of a controller's group table by group id, the first entry of an id winning: ids
// are small numbers, kept in a table; any other (a hand-edited text's) in a map.
class GroupsById {
public:
    explicit GroupsById(const std::vector<GroupName>& groups)
    {
        constexpr int32_t kTableIds = 1 << 16;
        for (const GroupName& group : groups) {
            if (group.index >= 0 && group.index < kTableIds) {
                const size_t id = static_cast<size_t>(group.index);
                if (id >= table_.size())
                    table_.resize(id + 1, nullptr);
                if (table_[id] == nullptr)
                    table_[id] = &group.name;
            } else {
                others_.emplace(group.index, &group.name);
            }
        }
    }
    // The ids below Size() are in the table.
    size_t Size() const { return table_.size(); }
    const std::string* Find(int id) const
    {
        if (id >= 0 && static_cast<size_t>(id) < table_.size())
            return table_[static_cast<size_t>(id)];
        const auto found = others_.find(id);
        return found == others_.end() ? nullptr : found->second;
    }

private:
    std::vector<const std::string*> table_;
    std::unordered_map<int, const std::string*> others_;
};

constexpr int kSources = 1;
constexpr int kDestinations = 2;
constexpr int kSourceGroupLabel = 2;
constexpr int kDestinationGroupLabel = 3;
constexpr int kUpperDevice = 1;
constexpr int kLowerDevice = 2;
// The one key of the default-destination list.
constexpr int kDefaultDestinationKey = 0;
constexpr int kDefaultDestinationButton = 22;
constexpr ColorValue kWhite = 0xFFFFFF;
// A blank group label: one space, as the face is built and a right click leaves it.
const std::string kBlank = " ";
// Fields of a row longer than this are damage; the row is passed over.
constexpr size_t kMaxFieldChars = 256;
// A flash-version value is read whole, but no more of it is kept: the panels take 20
// characters, and a longer line is damage that must not grow the file written from it.
constexpr size_t kMaxFlashValueChars = 256;

int SideOf(int kind)
{
    return kind == kSources ? kSources : kDestinations;
}

int GroupLabel(int side)
{
    return side == kSources ? kSourceGroupLabel : kDestinationGroupLabel;
}


// A name in the one filling of blanks the writers give it: trimmed, its number re-aligned to
// the width, filled with blanks on the right.
std::string Aligned(std::string text, int width)
{
    text = TrimBlanks(text);
    CConfNameFormatter::AlignNumber(text, width);
    CConfNameFormatter::PadRight(text, width);
    return text;
}

// The section a header names, among the family's row sections; -1 for another header.
int RowSectionOf(std::string_view header)
{
    const std::pair<std::string_view, RlpSection> sections[] = {
        {panelfile::kSourceDefinitions, RlpSection::Source},
        {panelfile::kPrimaryOutput, RlpSection::PrimaryOutput},
        {panelfile::kPanelButtons, RlpSection::PanelButtons},
        {panelfile::kDirectDestination, RlpSection::DirectDestination},
        {rlpfile::kKeypad, RlpSection::Keypad},
        {rlpfile::kKeypadDestinations, RlpSection::KeypadDestinations},
    };
    for (const auto& [known, section] : sections)
        if (header == known)
            return SectionId(section);
    return -1;
}

// The header of a section of a section order.
std::string_view HeaderOf(int section)
{
    switch (section) {
    case SectionId(PanelSection::Misc): return panelfile::kMisc;
    case SectionId(PanelSection::LogicalToPhysical): return panelfile::kLogicalToPhysical;
    case SectionId(PanelSection::SourceExclude): return panelfile::kSourceExclude;
    case SectionId(PanelSection::OutputExclude): return panelfile::kOutputExclude;
    case SectionId(PanelSection::DirectDestination): return panelfile::kDirectDestination;
    case SectionId(PanelSection::ButtonSource): return panelfile::kSourceDefinitions;
    case SectionId(PanelSection::PrimaryOutput): return panelfile::kPrimaryOutput;
    case SectionId(PanelSection::PanelButtons): return panelfile::kPanelButtons;
    case SectionId(RlpSection::Source): return panelfile::kSourceDefinitions;
    case SectionId(RlpSection::PrimaryOutput): return panelfile::kPrimaryOutput;
    case SectionId(RlpSection::PanelButtons): return panelfile::kPanelButtons;
    case SectionId(RlpSection::DirectDestination): return panelfile::kDirectDestination;
    case SectionId(RlpSection::Keypad): return rlpfile::kKeypad;
    case SectionId(RlpSection::KeypadDestinations): return rlpfile::kKeypadDestinations;
    default: return {};
    }
}

// The next row of a row section as its first three fields. A "#" line is passed over, the next
// header or the end of input ends the section (false); a row that ends before its third field,
// or whose fields are damage, is passed over; whatever follows the third field on its line
// (the fixed-assignment column) is passed over too.
bool ReadRowFields(CPanelFileReader& in, std::array<std::string, 3>& fields)
{
    for (;;) {
        if (in.NextRow() != CPanelFileReader::Next::kRow)
            return false;
        bool whole = true;
        for (std::string& field : fields) {
            const int read = in.ReadField(field);
            if (read == 2)
                return false;
            if (read == 3 || field.size() > kMaxFieldChars) {
                whole = false;
                break;
            }
        }
        in.SkipLine();
        if (whole)
            return true;
    }
}

}  // namespace

CRlpFamilyEditor::CRlpFamilyEditor(const RlpModelRow& model, PanelEditorContext context)
    : CRlpEditor(model.model, std::move(context)), model_(model)
{
}

// --- the keys --------------------------------------------------------------------------------

RlpKeyRole CRlpFamilyEditor::GetKeyRole(int key) const
{
    if (key < 0 || key >= static_cast<int>(model_.keys.size()) || !GetButtons().IsButtonInUse(key))
        return RlpKeyRole::Function;
    return model_.keys[static_cast<size_t>(key)].role;
}

bool CRlpFamilyEditor::HasHalves(int key) const
{
    const RlpKeyRole role = GetKeyRole(key);
    return role == RlpKeyRole::DestHalves || role == RlpKeyRole::SourceHalves;
}

std::string CRlpFamilyEditor::GetHalfDevice(int key, bool lower) const
{
    const int half = lower ? kLowerDevice : kUpperDevice;
    if (!HoldsIndexes(key))
        return GetButtons().GetDeviceName(key, half);
    const CSrcDestDeviceDef* device = HeldDevice(key, half, GetKeyRole(key) == RlpKeyRole::SourceHalves ? kSources : kDestinations);
    return device ? device->name8 : "";
}

bool CRlpFamilyEditor::HoldsIndexes(int key) const
{
    return model_.halvesHold == RlpHalfDevice::Index && HasHalves(key);
}

const CSrcDestDeviceDef* CRlpFamilyEditor::HeldDevice(int key, int half, int side) const
{
    const CSrcDestDeviceList& catalogue = Catalogue(side);
    if (HoldsIndexes(key)) {
        const int index = half == kLowerDevice ? GetButtons().GetLowerDevice(key) : GetButtons().GetUpperDevice(key);
        return index < 0 ? nullptr : catalogue.GetDevice(index);
    }
    const std::string name = GetButtons().GetDeviceName(key, half);
    return name.empty() ? nullptr : catalogue.GetDeviceByName(name);
}

bool CRlpFamilyEditor::HalfHolds(int key, int half) const
{
    if (HoldsIndexes(key))
        return (half == kLowerDevice ? GetButtons().GetLowerDevice(key) : GetButtons().GetUpperDevice(key)) != -1;
    return !GetButtons().GetDeviceName(key, half).empty();
}

void CRlpFamilyEditor::ClearHalf(int key, int half)
{
    if (!HoldsIndexes(key))
        GetButtons().SetDeviceName(key, half, "");
    else if (half == kLowerDevice)
        GetButtons().SetLowerDevice(key, -1);
    else
        GetButtons().SetUpperDevice(key, -1);
}

int CRlpFamilyEditor::GetKeyUnit(int key) const
{
    return GetKeyRole(key) == RlpKeyRole::Keypad ? model_.keys[static_cast<size_t>(key)].unit : -1;
}

int CRlpFamilyEditor::FindKeyOfUnit(int unit) const
{
    if (unit < 0)
        return -1;
    for (int key = 0; key < static_cast<int>(model_.keys.size()); ++key)
        if (GetKeyUnit(key) == unit)
            return key;
    return -1;
}

int CRlpFamilyEditor::NextKeyOfRole(int key) const
{
    const RlpKeyRole role = GetKeyRole(key);
    const int count = GetButtons().GetButtonCount();
    for (int next = key + 1; next < count; ++next)
        if (GetKeyRole(next) == role)
            return next;
    return -1;
}

std::string CRlpFamilyEditor::GetKeypadGroup(int key, int side) const
{
    return GetButtons().GetLabel(key, GroupLabel(side));
}

std::string CRlpFamilyEditor::GroupNameOf(const CSrcDestDeviceDef& device) const
{
    std::string name = device.name8;
    GetController().GetGroupPrefix(device.group, name, 0);
    return name;
}

int CRlpFamilyEditor::IsGroupOnKeypad(const std::string& deviceName, int groupId, int side) const
{
    std::string group = deviceName;
    GetController().GetGroupPrefix(groupId, group, 0);
    if (group.empty())
        return 0;  // a name of digits alone has no group to look for
    const int count = GetButtons().GetButtonCount();
    for (int key = 0; key < count; ++key)
        if (GetKeyRole(key) == RlpKeyRole::Keypad && GetKeypadGroup(key, SideOf(side)) == group)
            return 1;
    return 0;
}

std::vector<std::string> CRlpFamilyEditor::CollectKeypadGroups(int side) const
{
    std::vector<std::string> groups;
    for (int unit = 0; unit < rlpfile::kKeypadUnits; ++unit) {
        const int key = FindKeyOfUnit(unit);
        if (key == -1)
            continue;
        std::string group = TrimBlanks(GetKeypadGroup(key, side));
        if (!group.empty())
            groups.push_back(std::move(group));
    }
    return groups;
}

const CSrcDestDeviceList& CRlpFamilyEditor::Catalogue(int side) const
{
    return side == kSources ? GetController().Sources : GetController().Destinations;
}

const CRlpFamilyEditor::CatalogueView CRlpFamilyEditor::CatalogueView::kEmpty{};

const CRlpFamilyEditor::CatalogueView::Group* CRlpFamilyEditor::CatalogueView::Find(const std::string& name) const
{
    const auto found = byName.find(name);
    return found == byName.end() ? nullptr : &groups[found->second];
}

CRlpFamilyEditor::CatalogueView CRlpFamilyEditor::ViewCatalogue(int side) const
{
    // The group names by id, looked up once for the whole catalogue; the view's group of each
    // id once it has been met. Both by id in a table: every device asks.
    const GroupsById groupNames(GetController().GetGroups(0));
    std::vector<size_t> groupOfId(groupNames.Size(), kNoGroup);
    std::unordered_map<int, size_t> groupOfOtherId;
    const auto seenGroup = [&](int id) -> size_t* {
        if (id >= 0 && static_cast<size_t>(id) < groupOfId.size())
            return &groupOfId[static_cast<size_t>(id)];
        const auto found = groupOfOtherId.find(id);
        return found == groupOfOtherId.end() ? nullptr : &found->second;
    };
    const CSrcDestDeviceList& catalogue = Catalogue(side);
    CatalogueView view;
    view.devices.reserve(static_cast<size_t>(catalogue.GetSize()));
    std::string name;
    for (int slot = 0; slot < catalogue.GetSize(); ++slot) {
        const CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(slot);
        if (device == nullptr)
            continue;
        const std::string* known = groupNames.Find(device->group);
        size_t* seen = known != nullptr ? seenGroup(device->group) : nullptr;
        size_t group;
        if (seen != nullptr && *seen != kNoGroup) {
            group = *seen;
        } else {
            // As GroupNameOf gives it.
            if (known != nullptr) {
                name = *known;
            } else {
                name = device->name8;
                if (device->group == -1)
                    CConfNameFormatter::GetNameBase(name);
            }
            auto entry = view.byName.find(name);
            if (entry == view.byName.end()) {
                entry = view.byName.emplace(name, view.groups.size()).first;
                view.groups.push_back({name, {}});
            }
            group = entry->second;
            if (seen != nullptr)
                *seen = group;
            else if (known != nullptr)
                groupOfOtherId.emplace(device->group, group);
        }
        view.groups[group].devices.push_back(device);
        view.devices.emplace_back(device, group);
    }
    return view;
}

const CSrcDestDeviceDef* CRlpFamilyEditor::FindFileName(int side, const std::string& field) const
{
    const CSrcDestDeviceList& catalogue = Catalogue(side);
    if (const CSrcDestDeviceDef* device = catalogue.GetDeviceByName(field))
        return device;
    // The writers re-align a name's number to 8 characters ("CAM 1" is written "CAM    1"):
    // the name read back is the catalogue's in that form.
    const std::string wanted = Aligned(field, 8);
    if (TrimBlanks(wanted).empty())
        return nullptr;
    for (int slot = 0; slot < catalogue.GetSize(); ++slot) {
        const CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(slot);
        if (device && Aligned(device->name8, 8) == wanted)
            return device;
    }
    return nullptr;
}

bool CRlpFamilyEditor::IsDirectKeyOfSide(int key, int side) const
{
    const RlpKeyRole role = GetKeyRole(key);
    if (side == kSources)
        return role == RlpKeyRole::SourceDirect || role == RlpKeyRole::SourceHalves;
    return role == RlpKeyRole::DestDirect || role == RlpKeyRole::DestHalves;
}

int CRlpFamilyEditor::NextDirectKeyOfSide(int key, int side) const
{
    const int count = GetButtons().GetButtonCount();
    for (int next = std::max(key + 1, 0); next < count; ++next)
        if (IsDirectKeyOfSide(next, side))
            return next;
    return -1;
}

bool CRlpFamilyEditor::IsKeyOfSide(int key, int side) const
{
    return GetKeyRole(key) == RlpKeyRole::Keypad || IsDirectKeyOfSide(key, side);
}

int CRlpFamilyEditor::NextPosition(int position) const
{
    const int key = position & kKeyMask;
    const bool lower = (position & kLowerHalf) != 0;
    const RlpKeyRole role = GetKeyRole(key);
    if (role == RlpKeyRole::DestHalves && !lower)
        return key | kLowerHalf;
    if (role == RlpKeyRole::SourceHalves) {
        // The same half of the next key; after the upper half of the last key the lower halves
        // from the first key on.
        if (const int next = NextKeyOfRole(key); next != -1)
            return next | (lower ? kLowerHalf : 0);
        return lower ? -1 : NextDirectKeyOfSide(-1, kSources) | kLowerHalf;
    }
    return NextKeyOfRole(key);
}

bool CRlpFamilyEditor::PlaceDevice(int position, const CSrcDestDeviceDef& device, int side)
{
    const int key = position & kKeyMask;
    if (IsDirectKeyOfSide(key, side)) {
        const bool lower = HasHalves(key) && (position & kLowerHalf) != 0;
        if (HoldsIndexes(key)) {
            if (lower)
                GetButtons().SetLowerDevice(key, device.deviceIndex);
            else
                GetButtons().SetUpperDevice(key, device.deviceIndex);
        } else {
            GetButtons().SetDeviceName(key, lower ? kLowerDevice : kUpperDevice, device.name8);
        }
        GetButtons().SetDeviceKind(key, side);
        return true;
    }
    if (GetKeyRole(key) != RlpKeyRole::Keypad)
        return false;
    // The group as the controller splits the name: a device without a group keeps its name.
    std::string group = device.name8;
    std::string extension = device.name8;
    GetController().SplitDeviceName(device.deviceIndex, group, extension, 0, side == kSources ? 1 : 0);
    GetButtons().SetLabel(key, GroupLabel(side), group);
    return true;
}

// --- assignment rules ------------------------------------------------------------------------

CRlpFamilyEditor::Outcome CRlpFamilyEditor::DropOnKey(const DeviceDrag& drag, int key, bool lowerHalf)
{
    Outcome outcome;
    const int count = GetButtons().GetButtonCount();
    if ((drag.kind != kSources && drag.kind != kDestinations) || key < 0 || key >= count)
        return outcome;
    if (model_.dropPaneMode == RlpDropPaneMode::KeyHit)
        SetPaneMode(1);
    const int side = drag.kind;
    if (drag.names.empty())
        return outcome;
    // A key that takes nothing of the drag: nothing happens, unless a name found in the catalogue
    // makes the panes assign to the keys again first.
    if (model_.dropPaneMode != RlpDropPaneMode::FoundDevice && !IsKeyOfSide(key, side))
        return outcome;
    const CSrcDestDeviceList& catalogue = Catalogue(side);
    if (IsDirectKeyOfSide(key, side) && model_.dropNeedsKeypadGroup) {
        // Tested once, for the first name; a name the catalogue does not hold has no group on
        // the keypad either.
        const CSrcDestDeviceDef* first = catalogue.GetDeviceByName(drag.names.front());
        if (first == nullptr || !IsGroupOnKeypad(first->name8, first->group, side)) {
            outcome.message = side == kSources ? kNoSourceGroupMessage : kNoDestinationGroupMessage;
            return outcome;
        }
    }
    const size_t taken = model_.dropLimitedByKeysAfter ? std::min(drag.names.size(), static_cast<size_t>(count - key))
                                                       : drag.names.size();
    int target = key | (lowerHalf && HasHalves(key) ? kLowerHalf : 0);
    for (size_t i = 0; i < taken && target != -1; ++i) {
        const CSrcDestDeviceDef* device = catalogue.GetDeviceByName(drag.names[i]);
        if (device == nullptr)
            continue;  // the target stays for the next name
        if (model_.dropPaneMode != RlpDropPaneMode::Never)
            SetPaneMode(1);
        if (!PlaceDevice(target, *device, side))
            break;
        SetCurrentButton(target);
        SetLastAssignedName(device->name8);
        RepaintKey(target);
        ++outcome.assigned;
        target = NextPosition(target);
    }
    return outcome;
}

CRlpFamilyEditor::Outcome CRlpFamilyEditor::AssignToNextKey(int side, const std::string& deviceName)
{
    Outcome outcome;
    side = SideOf(side);
    const CSrcDestDeviceDef* device = Catalogue(side).GetDeviceByName(deviceName);
    if (device == nullptr)
        return outcome;
    if (model_.paneWalk == RlpPaneWalk::NextOfSide)
        return AssignToNextOfSide(side, *device);
    const int current = GetCurrentButton();
    if (model_.defaultDestination && side == kDestinations && current == kDefaultDestinationKey) {
        // Taken as it is: the double click is how a default destination the rule refuses is set.
        SetDefaultDestination(device->name8);
        outcome.assigned = 1;
        return outcome;
    }
    const int key = current & kKeyMask;
    if (!IsKeyOfSide(key, side))
        return outcome;
    if (IsDirectKeyOfSide(key, side) && model_.paneNeedsKeypadGroup &&
        !IsGroupOnKeypad(device->name8, device->group, side)) {
        outcome.message = side == kSources ? kNoSourceGroupMessage : kNoDestinationGroupMessage;
        return outcome;
    }
    // No wrap-around: after the last position of its role nothing is assigned.
    const int next = NextPosition(current);
    if (next == -1 || (next & kKeyMask) > key + model_.paneWalkKeys)
        return outcome;
    PlaceDevice(next, *device, side);
    SetCurrentButton(next);
    RepaintKey(next);
    outcome.assigned = 1;
    return outcome;
}

CRlpFamilyEditor::Outcome CRlpFamilyEditor::AssignToNextOfSide(int side, const CSrcDestDeviceDef& device)
{
    Outcome outcome;
    if (side == kDestinations && HasPlainDefaultDestination()) {
        SetDefaultDestination(device.name8);
        outcome.assigned = 1;
        return outcome;
    }
    const int current = GetCurrentButton();
    const int key = current & kKeyMask;
    int next = -1;
    if (side == kDestinations) {
        // The destination key's upper half, then its lower half: two double clicks fill both.
        const int halves = NextDirectKeyOfSide(-1, kDestinations);
        if (HasHalves(halves))
            next = current == halves ? halves | kLowerHalf : halves;
    } else if (IsDirectKeyOfSide(key, kSources)) {
        next = NextPosition(current);
    } else {
        // From a key of another role (or none yet), the first source key after it.
        next = NextDirectKeyOfSide(key, kSources);
    }
    // No wrap-around: after the last position nothing is assigned.
    if (next == -1)
        return outcome;
    PlaceDevice(next, device, side);
    SetCurrentButton(next);
    RepaintKey(next & kKeyMask);
    outcome.assigned = 1;
    return outcome;
}

bool CRlpFamilyEditor::ClearKeyAssignment(int key, bool upperHalf)
{
    bool changed = true;
    switch (GetKeyRole(key)) {
    case RlpKeyRole::SourceDirect:
    case RlpKeyRole::DestDirect:
        ClearHalf(key, kUpperDevice);
        break;
    case RlpKeyRole::DestHalves:
    case RlpKeyRole::SourceHalves:
        ClearHalf(key, upperHalf ? kUpperDevice : kLowerDevice);
        break;
    case RlpKeyRole::Keypad:
        GetButtons().SetLabel(key, upperHalf ? kSourceGroupLabel : kDestinationGroupLabel, kBlank);
        break;
    case RlpKeyRole::Function:
        changed = false;
        break;
    }
    if (changed)
        RepaintKey(key);
    // A right click on any key puts the default destination to the rule again.
    if (key >= 0 && key < GetButtons().GetButtonCount() && KeepDefaultDestinationAllowed())
        changed = true;
    return changed;
}

// --- the default destination -----------------------------------------------------------------

std::string CRlpFamilyEditor::GetDefaultDestination() const
{
    return model_.defaultDestination ? GetDestButtons().GetDeviceName(kDefaultDestinationKey, kUpperDevice) : "";
}

void CRlpFamilyEditor::SetDefaultDestination(const std::string& name)
{
    if (!model_.defaultDestination)
        return;
    const bool held = !name.empty() && GetController().Destinations.NameExists(name);
    GetDestButtons().SetDeviceName(kDefaultDestinationKey, kUpperDevice, held ? name : "");
    GetDestButtons().SetDeviceKind(kDefaultDestinationKey, held ? kDestinations : -1);
    ShowDefaultDestination();
}

bool CRlpFamilyEditor::HasPlainDefaultDestination() const
{
    return model_.defaultDestination && model_.defaultDestinationRule == RlpDefaultDestinationRule::Plain;
}

void CRlpFamilyEditor::OnClearDefaultDestination()
{
    if (!model_.defaultDestination)
        return;
    SetDefaultDestination("");
    if (!HasPlainDefaultDestination()) {
        RefreshFace();
        return;
    }
    ShowClearedDefaultDestination();
}

std::string CRlpFamilyEditor::DefaultDestinationBoxText() const
{
    const std::string name = GetDefaultDestination();
    if (name.empty())
        return HasPlainDefaultDestination() ? "" : kUnassigned;
    return GetController().Destinations.NameExists(name) ? name : "";
}

int CRlpFamilyEditor::IsDefaultDestinationAllowed(int destinationIndex) const
{
    const CSrcDestDeviceDef* device = GetController().Destinations.GetDevice(destinationIndex);
    if (device == nullptr)
        return 0;
    std::string group = TrimBlanks(device->name8);
    GetController().GetGroupPrefix(device->group, group, 0);
    bool anyGroup = false;
    const int count = GetButtons().GetButtonCount();
    for (int key = 0; key < count; ++key) {
        if (GetKeyRole(key) != RlpKeyRole::Keypad)
            continue;
        const std::string carried = GetKeypadGroup(key, kDestinations);
        if (carried == group)
            return 1;
        if (!TrimBlanks(carried).empty())
            anyGroup = true;
    }
    return anyGroup ? 0 : 1;
}

CRlpFamilyEditor::Outcome CRlpFamilyEditor::DropOnDefaultDestination(const DeviceDrag& drag)
{
    Outcome outcome;
    if (!model_.defaultDestination || drag.kind != kDestinations || drag.names.empty())
        return outcome;
    const std::string& name = drag.names.front();
    const CSrcDestDeviceDef* device = GetController().Destinations.GetDeviceByName(name);
    if (HasPlainDefaultDestination()) {
        // Any destination of the catalogue; a name it lacks leaves none.
        SetDefaultDestination(device ? device->name8 : "");
        if (device != nullptr) {
            SetLastAssignedName(device->name8);
            outcome.assigned = 1;
        }
        return outcome;
    }
    if (!model_.boxDropPaneModeNeedsDevice)
        SetPaneMode(1);
    if (device == nullptr)
        return outcome;
    SetPaneMode(1);
    if (!IsDefaultDestinationAllowed(device->deviceIndex)) {
        const std::string shown = TrimBlanks(name);
        const char* text = shown.c_str();
        outcome.message = velk::Format(kRefusedDefaultDestination, text, text, text, text);
        return outcome;
    }
    SetDefaultDestination(device->name8);
    SetCurrentButton(kDefaultDestinationKey);
    SetLastAssignedName(device->name8);
    outcome.assigned = 1;
    return outcome;
}

bool CRlpFamilyEditor::KeepDefaultDestinationAllowed()
{
    const std::string name = GetDefaultDestination();
    if (name.empty() || IsDefaultDestinationAllowed(GetController().Destinations.GetIndexByName(name)))
        return false;
    SetDefaultDestination("");
    return true;
}

std::string CRlpFamilyEditor::DefaultDestinationName() const
{
    return GetDefaultDestination();
}

void CRlpFamilyEditor::OnSourceDblClk(const std::string& deviceName)
{
    if (GetPanelFile().Has(CModelNames::PanelFile::kSourceExclude))
        CRlpEditor::OnSourceDblClk(deviceName);
    else
        AssignFromPane(kSources, deviceName);
}

void CRlpFamilyEditor::OnDestinationDblClk(const std::string& deviceName)
{
    if (GetPanelFile().Has(CModelNames::PanelFile::kDestExclude))
        CRlpEditor::OnDestinationDblClk(deviceName);
    else
        AssignFromPane(kDestinations, deviceName);
}

int CRlpFamilyEditor::CreateDeviceRecord(const std::string& deviceName, const std::string& model)
{
    return model == GetModel() ? CreatePanelDevice(deviceName, model) : -1;
}

void CRlpFamilyEditor::AssignFromPane(int kind, const std::string& deviceName)
{
    const Outcome outcome = AssignToNextKey(kind, deviceName);
    if (!outcome.message.empty())
        velk::ShowMessage(outcome.message);
}

int CRlpFamilyEditor::ClearDeletedDevice(const edit_message& message)
{
    const int side = message.kind == CEditMessageQueues::kSourceDeleted ? kSources : kDestinations;
    const std::string name = TrimBlanks(message.name);
    int cleared = 0;
    if (side == kDestinations && !name.empty() && TrimBlanks(GetDefaultDestination()) == name) {
        SetDefaultDestination("");
        ++cleared;
    }
    // Halves that hold indexes: the index the name had (the catalogue keeps a deleted device's
    // slot until another device takes it), never a name compared with an index.
    const int deletedIndex = name.empty() ? -1 : Catalogue(side).LookupIndexByName(message.name);
    const int count = GetButtons().GetButtonCount();
    for (int key = 0; key < count; ++key) {
        if (!IsDirectKeyOfSide(key, side) || name.empty())
            continue;
        for (const int half : {kUpperDevice, kLowerDevice}) {
            const bool held = HoldsIndexes(key)
                                  ? deletedIndex != -1 && (half == kLowerDevice ? GetButtons().GetLowerDevice(key)
                                                                                : GetButtons().GetUpperDevice(key)) == deletedIndex
                                  : TrimBlanks(GetButtons().GetDeviceName(key, half)) == name;
            if (held) {
                ClearHalf(key, half);
                ++cleared;
            }
        }
    }
    // A group no device of the catalogue has any more goes from the keys; on some models a
    // deleted destination has the source groups checked too.
    std::vector<int> sides{side};
    if (side == kDestinations && model_.deletionChecksBothSides)
        sides.push_back(kSources);
    for (const int checked : sides) {
        const CatalogueView catalogue = ViewCatalogue(checked);
        for (int key = 0; key < count; ++key) {
            if (GetKeyRole(key) != RlpKeyRole::Keypad)
                continue;
            const std::string group = TrimBlanks(GetKeypadGroup(key, checked));
            if (!group.empty() && catalogue.Find(group) == nullptr) {
                GetButtons().SetLabel(key, GroupLabel(checked), "");
                ++cleared;
            }
        }
    }
    // The reader has left out the rows of a device the catalogue no longer holds; the stored
    // file still names it until it is written again.
    if (!name.empty() && namedInFile_[static_cast<size_t>(side)].find("\n" + name + "\n") != std::string::npos)
        ++cleared;
    return cleared;
}

// --- the file --------------------------------------------------------------------------------

void CRlpFamilyEditor::AddDefaultButtons()
{
    namedInFile_ = {};
    hoverKey_ = -1;
    hoverKeyRect_ = {};
    if (model_.resetsFileFormat) {
        GetHeader().customerName.clear();
        GetHeader().fileFormat = "00.05";
    }
    CButtonList& keys = GetButtons();
    for (size_t k = 0; k < model_.keys.size(); ++k) {
        const RlpKey& key = model_.keys[k];
        std::string upper = key.upper;
        std::string lower = key.lower;
        for (const RlpLegend& legend : model_.legends) {
            if (legend.key == static_cast<int>(k)) {
                upper = legend.upper;
                if (legend.lower != nullptr)
                    lower = legend.lower;
            }
        }
        const int index = keys.AddButton({}, upper, lower, key.fill, key.fill, key.text);
        keys.SetButtonNumber(index, key.buttonNumber);
        keys.SetLowerButtonNumber(index, key.lowerButtonNumber);
        const bool destination = key.role == RlpKeyRole::DestDirect || key.role == RlpKeyRole::DestHalves;
        keys.SetDeviceKind(index, destination ? kDestinations : -1);
        const bool groups = key.role == RlpKeyRole::Keypad || key.role == RlpKeyRole::DestHalves;
        keys.SetLabel(index, kDestinationGroupLabel, groups ? kBlank : "");
        keys.SetDeviceName(index, kUpperDevice, "");
        keys.SetDeviceName(index, kLowerDevice, "");
        // Nothing of the panel the editor showed before.
        keys.SetUpperDevice(index, -1);
        keys.SetLowerDevice(index, -1);
    }
    // The default destination of the panel loaded, never the one the editor showed before.
    if (model_.defaultDestination) {
        CButtonList& list = GetDestButtons();
        list.ResetAll();
        const int index = list.AddButton({}, "", "", kWhite, kWhite, 0);
        list.SetLabel(index, kDestinationGroupLabel, "");
        list.SetOrdinal(index, -1);
        list.SetButtonNumber(index, kDefaultDestinationButton);
        list.SetDeviceName(index, kUpperDevice, "");
        list.SetDeviceName(index, kLowerDevice, "");
        ShowDefaultDestination();
    }
}

void CRlpFamilyEditor::WriteConfigFile(CPanelFileWriter& out, const std::string& deviceName)
{
    // The catalogues do not change while one file is written; each is looked at once.
    writingViews_ = {};
    if (model_.nodeIdFromStore)
        SetNodeIdFromStore();  // the flash writer takes the roll call's over it
    // A panel's file keeps about its size from one writing to the next: room for it at once
    // spares the copies of a growing text.
    out.Reserve(out.Bytes().size() + lastFileBytes_);
    const size_t start = out.Bytes().size();
    WriteFileSkeleton(out, deviceName, model_.sections);
    lastFileBytes_ = out.Bytes().size() - start;
    writingViews_ = {};
}

const CRlpFamilyEditor::CatalogueView& CRlpFamilyEditor::WritingView(int side)
{
    std::optional<CatalogueView>& view = writingViews_[static_cast<size_t>(side)];
    if (!view)
        view = ViewCatalogue(side);
    return *view;
}

void CRlpFamilyEditor::WriteFamilySection(int section, CPanelFileWriter& out, const std::string&)
{
    switch (static_cast<RlpSection>(section)) {
    case RlpSection::Source: WriteDeviceRowSection(out, kSources); break;
    case RlpSection::PrimaryOutput: WriteDeviceRowSection(out, kDestinations); break;
    case RlpSection::PanelButtons: WriteButtonSection(out, kSources); break;
    case RlpSection::DirectDestination: WriteButtonSection(out, kDestinations); break;
    case RlpSection::Keypad: WriteKeypadSection(out, kSources); break;
    case RlpSection::KeypadDestinations: WriteKeypadSection(out, kDestinations); break;
    }
}

std::vector<const CSrcDestDeviceDef*> CRlpFamilyEditor::HeldDeviceRows(int side) const
{
    // Only the keys of the side: a destination key's index is no source's.
    const int count = GetButtons().GetButtonCount();
    std::vector<const CSrcDestDeviceDef*> held;
    for (int key = 0; key < count; ++key) {
        if (!IsDirectKeyOfSide(key, side))
            continue;
        for (const int half : {kUpperDevice, kLowerDevice})
            if (const CSrcDestDeviceDef* device = HeldDevice(key, half, side); device && (half == kUpperDevice || HasHalves(key)))
                held.push_back(device);
    }
    if (side != kSources)
        return held;
    // Sources in the catalogue's slot order, each once: the devices are the used slots of one
    // array, so their addresses are in slot order.
    std::sort(held.begin(), held.end(), std::less<const CSrcDestDeviceDef*>());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    return held;
}

std::vector<const CSrcDestDeviceDef*> CRlpFamilyEditor::DeviceRows(int side, const CatalogueView& catalogue) const
{
    std::vector<const CSrcDestDeviceDef*> rows;
    if (model_.deviceRows == RlpDeviceRows::KeypadGroupList) {
        // A group on two keys lists its devices twice, as the panel reads it.
        for (const std::string& group : CollectKeypadGroups(side))
            if (const CatalogueView::Group* devices = catalogue.Find(group))
                rows.insert(rows.end(), devices->devices.begin(), devices->devices.end());
        return rows;
    }
    std::vector<bool> onKeypad(catalogue.groups.size(), false);
    const int count = GetButtons().GetButtonCount();
    for (int key = 0; key < count; ++key) {
        if (GetKeyRole(key) != RlpKeyRole::Keypad)
            continue;
        const auto group = catalogue.byName.find(GetKeypadGroup(key, side));
        if (group != catalogue.byName.end() && !group->first.empty())
            onKeypad[group->second] = true;
    }
    for (const auto& [device, group] : catalogue.devices)
        if (onKeypad[group])
            rows.push_back(device);
    if (model_.deviceRows == RlpDeviceRows::CatalogueOnKeypadThenDirect) {
        // Held back until the keypad's groups are listed: a device on a direct key whose group
        // is on no keypad key, named exactly as the key holds it.
        const std::vector<std::string> direct = DirectDeviceNames(side);
        for (const auto& [device, group] : catalogue.devices)
            if (!onKeypad[group] && std::find(direct.begin(), direct.end(), device->name8) != direct.end())
                rows.push_back(device);
    }
    return rows;
}

std::vector<std::string> CRlpFamilyEditor::DirectDeviceNames(int side) const
{
    std::vector<std::string> names;
    const int count = GetButtons().GetButtonCount();
    for (int key = 0; key < count; ++key) {
        if (!IsDirectKeyOfSide(key, side))
            continue;
        for (const bool lower : {false, true})
            if (std::string name = GetHalfDevice(key, lower); !name.empty())
                names.push_back(std::move(name));
    }
    return names;
}

void CRlpFamilyEditor::WriteDeviceRowSection(CPanelFileWriter& out, int side)
{
    if (side == kSources)
        rlpfile::WriteSourceHeader(out);
    else
        rlpfile::WriteOutputHeader(out, model_.outputComments);
    // The rows of the keys' own devices need no view of the whole catalogue.
    const bool held = model_.deviceRows == RlpDeviceRows::HeldByKeys;
    const CatalogueView& catalogue = held ? CatalogueView::kEmpty : WritingView(side);
    const std::vector<const CSrcDestDeviceDef*> rows = held ? HeldDeviceRows(side) : DeviceRows(side, catalogue);
    rlpfile::WriteDeviceRows(out, rows, model_.levelCells);
    bool blank = false;
    switch (side == kSources ? model_.sourceBlank : model_.outputBlank) {
    case RlpBlankRow::NoRow: blank = rows.empty(); break;
    case RlpBlankRow::NoGroupOrNoDevice:
        blank = CollectKeypadGroups(side).empty() || (held ? Catalogue(side).GetDeviceCount() == 0 : catalogue.devices.empty());
        break;
    case RlpBlankRow::NoDevice: blank = held ? Catalogue(side).GetDeviceCount() == 0 : catalogue.devices.empty(); break;
    }
    if (blank)
        out.Line(side == kSources ? model_.sourceBlankRow : model_.outputBlankRow);
    if (side == kSources) {
        if (model_.moveDirectStatusFirst) {
            // The status rows of the sources on the direct keys come first.
            std::vector<int> indexes;
            const int count = GetButtons().GetButtonCount();
            for (int key = 0; key < count; ++key) {
                const std::string name = GetButtons().GetDeviceName(key, kUpperDevice);
                if (!IsDirectKeyOfSide(key, kSources) || name.empty())
                    continue;
                if (const CSrcDestDeviceDef* device = Catalogue(kSources).GetDeviceByName(name))
                    indexes.push_back(device->deviceIndex);
            }
            if (!indexes.empty())
                MoveButtonStatusFirst(indexes);
        }
        if (GetPanelFile().Has(CModelNames::PanelFile::kSourceStatus))
            WriteSourceCustomStatusRows(out);
        out.Line();
    } else {
        out.EmptyLines(model_.outputEmptyLines);
    }
}

void CRlpFamilyEditor::WriteButtonSection(CPanelFileWriter& out, int side)
{
    panelfile::WriteButtonRowComments(out, side == kSources ? panelfile::kPanelButtons : panelfile::kDirectDestination);
    bool any = false;
    const int count = GetButtons().GetButtonCount();
    // The upper devices under the keys' button numbers, then in a second pass the lower halves'
    // devices under their lower button numbers.
    for (const int half : {kUpperDevice, kLowerDevice}) {
        for (int key = 0; key < count; ++key) {
            if (!IsDirectKeyOfSide(key, side) || (half == kLowerDevice && !HasHalves(key)))
                continue;
            if (const CSrcDestDeviceDef* device = HeldDevice(key, half, side)) {
                const int number = half == kUpperDevice ? GetButtons().GetButtonNumber(key)
                                                        : GetButtons().GetLowerButtonNumber(key);
                out.Line(panelfile::FormatButtonRow(device->name8, device->name4, number));
                any = true;
            }
        }
    }
    if (any) {
        out.EmptyLines(2);
    } else {
        out.Line(panelfile::kBlankButtonRow);
        out.Line();
    }
}

void CRlpFamilyEditor::WriteKeypadSection(CPanelFileWriter& out, int side)
{
    rlpfile::WriteKeypadHeader(out, side == kSources ? rlpfile::kKeypad : rlpfile::kKeypadDestinations,
                               model_.keypadDashes);
    const CatalogueView& catalogue = WritingView(side);
    // A group's 4-character name: that of its first device.
    const auto group4Of = [&](const CatalogueView::Group& group) {
        const CSrcDestDeviceDef& device = *group.devices.front();
        std::string name = device.name4;
        GetController().GetGroupPrefix(device.group4, name, 1);
        return name;
    };
    const RlpKeypadRows rule = side == kSources ? model_.keypadRows : model_.keypadDestinationRows;
    if (rule == RlpKeypadRows::EveryUnit) {
        for (int unit = 0; unit < rlpfile::kKeypadUnits; ++unit) {
            const std::string name = TrimBlanks(GetKeypadGroup(FindKeyOfUnit(unit), side));
            const CatalogueView::Group* group = name.empty() ? nullptr : catalogue.Find(name);
            out.Line(rlpfile::FormatKeypadRow(group ? name : "", group ? group4Of(*group) : "",
                                              rlpfile::KeypadUnitText(unit, model_.unitText)));
        }
        out.EmptyLines(2);
        return;
    }
    // The keypad keys by the group they carry, in key order.
    std::unordered_map<std::string, std::vector<int>> keysOfGroup;
    const int count = GetButtons().GetButtonCount();
    for (int key = 0; key < count; ++key)
        if (GetKeyRole(key) == RlpKeyRole::Keypad)
            keysOfGroup[GetKeypadGroup(key, side)].push_back(key);
    // Each group of the catalogue once, in order of first appearance.
    bool any = false;
    for (const CatalogueView::Group& group : catalogue.groups) {
        const auto keys = keysOfGroup.find(group.name);
        if (keys == keysOfGroup.end())
            continue;
        for (int key : keys->second) {
            out.Line(rlpfile::FormatKeypadRow(group.name, group4Of(group),
                                              rlpfile::KeypadUnitText(GetKeyUnit(key), model_.unitText)));
            any = true;
            if (rule == RlpKeypadRows::FirstKey)
                break;
        }
    }
    if (any) {
        out.EmptyLines(2);
    } else {
        out.Line(rlpfile::kBlankKeypadRow);
        out.EmptyLines(model_.keypadBlankEmptyLines);
    }
}

bool CRlpFamilyEditor::IsKnownSection(std::string_view header) const
{
    if (header == panelfile::kFlashVersion || header == panelfile::kSourceDefinitions ||
        header == panelfile::kPrimaryOutput)
        return true;
    const auto in = [header](const auto& headers) {
        return std::find(std::begin(headers), std::end(headers), header) != std::end(headers);
    };
    if (in(panelfile::kPassedOverSections) || in(model_.passedOver))
        return true;
    return std::any_of(model_.sections.begin(), model_.sections.end(),
                       [header](int section) { return HeaderOf(section) == header; });
}

void CRlpFamilyEditor::ReadKnownSection(std::string_view header, CPanelFileReader& in)
{
    const size_t afterHeader = in.Tell();
    // The names noted are those of the file read last: another text, or the same text read
    // from its start again, notes them afresh (the headers of one reading come in order).
    if (in.Text().data() != readingText_.data() || in.Text().size() != readingText_.size() ||
        afterHeader <= readingPosition_)
        namedInFile_ = {};
    readingText_ = in.Text();
    readingPosition_ = afterHeader;
    const int rowSection = RowSectionOf(header);
    const bool listed = std::any_of(model_.sections.begin(), model_.sections.end(),
                                    [header](int section) { return HeaderOf(section) == header; });
    if (header == panelfile::kFlashVersion) {
        ReadFlashVersionSection(in);
        panelfile::FlashVersionFields& fields = GetHeader();
        for (std::string* value : {&fields.fileFormat, &fields.customerName, &fields.systemName, &fields.fileDate,
                                   &fields.fileRevision, &fields.nodeId})
            if (value->size() > kMaxFlashValueChars)
                value->resize(kMaxFlashValueChars);
    } else if (header == panelfile::kMisc) {
        ReadMiscSection(in);
    } else if (header == panelfile::kLogicalToPhysical) {
        ReadLogicalToPhysicalSection(in);
    } else if (header == panelfile::kSourceExclude) {
        ReadSourceExcludeSection(in);
    } else if (header == panelfile::kOutputExclude) {
        ReadOutputExcludeSection(in);
    } else if (rowSection != -1 && listed) {
        switch (static_cast<RlpSection>(rowSection)) {
        case RlpSection::Source: NoteDeviceRowNames(in, kSources); break;
        case RlpSection::PrimaryOutput: NoteDeviceRowNames(in, kDestinations); break;
        case RlpSection::PanelButtons: ReadButtonRows(in, kSources); break;
        case RlpSection::DirectDestination: ReadButtonRows(in, kDestinations); break;
        case RlpSection::Keypad: ReadKeypadRows(in, kSources); break;
        case RlpSection::KeypadDestinations: ReadKeypadRows(in, kDestinations); break;
        }
    }
    if (model_.searchFromHeader)
        in.Seek(afterHeader);
}

void CRlpFamilyEditor::NoteName(int side, std::string_view name)
{
    std::string& named = namedInFile_[static_cast<size_t>(side)];
    if (named.empty())
        named.push_back('\n');
    // Appended whole, then cut to its bound: a copy of a bounded size is made inline with a
    // slow string instruction, and this runs for every row of a file.
    named.append(name);
    if (name.size() > kMaxFieldChars)
        named.resize(named.size() - (name.size() - kMaxFieldChars));
    named.push_back('\n');
}

// The device rows are derived from the keys; only the names they carry are noted, each read
// in place in the text.
void CRlpFamilyEditor::NoteDeviceRowNames(CPanelFileReader& in, int side)
{
    const std::string_view text = in.Text();
    while (in.NextRow() == CPanelFileReader::Next::kRow) {
        const size_t start = in.Tell();
        const int read = in.SkipLine();
        std::string_view name = text.substr(start, in.Tell() - start - (read == 1 ? 1 : 0));
        name = name.substr(0, name.find(','));
        name.remove_prefix(std::min(name.find_first_not_of(' '), name.size()));
        name = name.substr(0, name.find_last_not_of(' ') + 1);
        if (!name.empty())
            NoteName(side, name);
        if (read != 1)
            break;
    }
}

void CRlpFamilyEditor::ReadButtonRows(CPanelFileReader& in, int side)
{
    const bool destinations = side == kDestinations;
    // Text comparison, as the format is written: "00.04" is older, "00.10" newer.
    const bool oldFormat = GetHeader().fileFormat < "00.05";
    std::array<std::string, 3> fields;
    const KeysByNumber keys = MapKeysByNumber();
    while (ReadRowFields(in, fields)) {
        if (const std::string name = TrimBlanks(fields[0]); !name.empty())
            NoteName(side, name);
        if (destinations && HasPlainDefaultDestination()) {
            // The first whole row names the default destination, whatever its button number; a
            // name the catalogue lacks is kept until the face is drawn. The blank row names none.
            const CSrcDestDeviceDef* device = FindFileName(side, fields[0]);
            GetDestButtons().SetDeviceName(kDefaultDestinationKey, kUpperDevice,
                                           device ? device->name8 : TrimBlanks(fields[0]));
            GetDestButtons().SetDeviceKind(kDefaultDestinationKey, device ? kDestinations : -1);
            ShowDefaultDestination();
            return;
        }
        int number = -1;
        if (!rlpfile::ReadDecimal(fields[2], number) || number < 0)
            return;  // the rest of the section is not read
        if (const CSrcDestDeviceDef* device = FindFileName(side, fields[0]))
            PlaceButtonRow(side, number, *device, keys);
        if (destinations && oldFormat && model_.oldFormatHasOneDirectDestination)
            return;
    }
}

CRlpFamilyEditor::KeysByNumber CRlpFamilyEditor::MapKeysByNumber() const
{
    KeysByNumber keys;
    const int count = GetButtons().GetButtonCount();
    keys.upper.reserve(static_cast<size_t>(count));
    keys.lower.reserve(static_cast<size_t>(count));
    for (int key = 0; key < count; ++key) {
        keys.upper.emplace_back(GetButtons().GetButtonNumber(key), key);
        keys.lower.emplace_back(GetButtons().GetLowerButtonNumber(key), key);
    }
    const auto byNumber = [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; };
    std::stable_sort(keys.upper.begin(), keys.upper.end(), byNumber);
    std::stable_sort(keys.lower.begin(), keys.lower.end(), byNumber);
    return keys;
}

void CRlpFamilyEditor::PlaceButtonRow(int side, int number, const CSrcDestDeviceDef& device, const KeysByNumber& keys)
{
    if (side == kDestinations && model_.defaultDestination) {
        if (number == kDefaultDestinationButton)
            SetDefaultDestination(device.name8);
        return;
    }
    const auto first = [number](const std::vector<std::pair<int, int>>& keys) {
        const auto found = std::lower_bound(keys.begin(), keys.end(), number,
                                            [](const std::pair<int, int>& entry, int n) { return entry.first < n; });
        return found == keys.end() || found->first != number ? -1 : found->second;
    };
    int key = first(keys.upper);
    int position = key;
    if (!IsDirectKeyOfSide(key, side)) {
        key = first(keys.lower);
        position = key | kLowerHalf;
        if (!HasHalves(key) || !IsDirectKeyOfSide(key, side))
            return;
    }
    PlaceDevice(position, device, side);
}

void CRlpFamilyEditor::ReadKeypadRows(CPanelFileReader& in, int side)
{
    // The catalogue's groups by name in one filling of blanks, as the rows' names are compared.
    std::unordered_map<std::string, std::string> groups;
    for (const CatalogueView::Group& group : ViewCatalogue(side).groups)
        groups.emplace(Aligned(group.name, 8), group.name);
    std::array<std::string, 3> fields;
    while (ReadRowFields(in, fields)) {
        const int key = FindKeyOfUnit(rlpfile::ReadKeypadUnit(fields[2], model_.unitText));
        const std::string name = Aligned(fields[0], 8);
        if (key == -1 || TrimBlanks(name).empty())
            continue;
        if (const auto found = groups.find(name); found != groups.end())
            GetButtons().SetLabel(key, GroupLabel(side), found->second);
    }
}

bool CRlpFamilyEditor::ParseStoredText(std::string_view text)
{
    if (model_.resetsFileFormat) {
        GetHeader().customerName.clear();
        GetHeader().fileFormat = "00.05";
    }
    ParseConfigFile(text);
    if (model_.nodeIdFromStore)
        SetNodeIdFromStore();
    return true;
}
