/*
 * Answers what a panel's file and its assignment rules ask about the keys, and makes the changes
 * to them. Most answers start from KeyRole, which ties an index in the key list to the same index
 * in the model's face; the role then decides whether a key holds names, catalogue indexes or group
 * labels. MakeCatalogueView walks a catalogue once and sorts its devices into groups, and
 * RlpCatalogueViews shares the result between panels over the same catalogue. The functions of
 * rlppanel write to the key lists: AddDefaultKeys has to build the face before the others can
 * place or clear devices on it.
 */
#include "panels/rlp_vdp/RlpPanel.h"

#include <algorithm>

#include "controller/ControllerCatalogue.h"
#include "model/ConfNameFormatter.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelColours.h"
#include "panels/framework/PanelFileReader.h"

using namespace rlpkeys;

namespace {

// Marks a group id not met yet; as the largest size_t it cannot be a position in a view's groups.
constexpr size_t kNoGroup = static_cast<size_t>(-1);
using panelcolour::kWhite;

// The names of a controller's group table by group id, the first entry of an id winning: ids
// are small numbers, kept in a table; any other (a hand-edited text's) in a map.
class GroupsById {
public:
    // Pointers to the names are stored, not copies, so the list given must stay alive and
    // unchanged as long as this object.
    explicit GroupsById(const std::vector<GroupName>& groups)
    {
        constexpr int32_t kTableIds = 1 << 16;
        for (const GroupName& group : groups) {
            // Ids 0 to 65535 go to the table, which grows to the highest one met, so a stray large
            // id cannot make it huge: id 3 needs 4 places, id 70000 goes to the map.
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
        // A table place no group has filled gives nullptr, the same answer as an id missing from
        // the map.
        if (id >= 0 && static_cast<size_t>(id) < table_.size())
            return table_[static_cast<size_t>(id)];
        const auto found = others_.find(id);
        return found == others_.end() ? nullptr : found->second;
    }

private:
    std::vector<const std::string*> table_;
    std::unordered_map<int, const std::string*> others_;
};

}  // namespace

const RlpCatalogueView::Group* RlpCatalogueView::Find(const std::string& name) const
{
    const auto found = byName.find(name);
    return found == byName.end() ? nullptr : &groups[found->second];
}

const RlpCatalogueView::Group* RlpCatalogueView::FindAligned(const std::string& alignedName) const
{
    // The caller must pass a name already in Aligned form at width 8: "CAM 1" as typed does not
    // match the stored "CAM    1".
    const auto found = byAlignedName.find(alignedName);
    return found == byAlignedName.end() ? nullptr : &groups[found->second];
}

const CSrcDestDeviceList& RlpPanel::Catalogue(int side) const
{
    return side == kSources ? catalogues.Sources : catalogues.Destinations;
}

// --- the keys --------------------------------------------------------------------------------

RlpKeyRole RlpPanel::KeyRole(int key) const
{
    // The range test must come before model.keys is indexed. Answering Function for -1, or for a
    // key not in use, lets the role tests below take a failed search's result without a check of
    // their own.
    if (key < 0 || key >= static_cast<int>(model.keys.size()) || !keys.IsButtonInUse(key))
        return RlpKeyRole::Function;
    return model.keys[static_cast<size_t>(key)].role;
}

bool RlpPanel::HasHalves(int key) const
{
    const RlpKeyRole role = KeyRole(key);
    return role == RlpKeyRole::DestHalves || role == RlpKeyRole::SourceHalves;
}

bool RlpPanel::HoldsIndexes(int key) const
{
    return model.halvesHold == RlpHalfDevice::Index && HasHalves(key);
}

const CSrcDestDeviceDef* RlpPanel::HeldDevice(int key, int half, int side) const
{
    const CSrcDestDeviceList& catalogue = Catalogue(side);
    // An index means something only in its own catalogue, so the caller has to pass the side that
    // fits the key's role; the wrong side would find an unrelated device. Names are looked up on
    // the given side as well.
    if (HoldsIndexes(key)) {
        const int index = half == kLowerDevice ? keys.GetLowerDevice(key) : keys.GetUpperDevice(key);
        return index < 0 ? nullptr : catalogue.GetDevice(index);
    }
    const std::string name = keys.GetDeviceName(key, half);
    return name.empty() ? nullptr : catalogue.GetDeviceByName(name);
}

bool RlpPanel::HalfHolds(int key, int half) const
{
    // Asks what is stored, not what can be found: a name the catalogue no longer holds still makes
    // the half occupied, though HeldDevice returns null for it.
    if (HoldsIndexes(key))
        return (half == kLowerDevice ? keys.GetLowerDevice(key) : keys.GetUpperDevice(key)) != -1;
    return !keys.GetDeviceName(key, half).empty();
}

std::string RlpPanel::HalfDevice(int key, bool lower) const
{
    const int half = lower ? kLowerDevice : kUpperDevice;
    if (!HoldsIndexes(key))
        return keys.GetDeviceName(key, half);
    // The side follows from the role here, so the caller need not know it. A stored name is
    // returned as it is, without a look at the catalogue.
    const int side = KeyRole(key) == RlpKeyRole::SourceHalves ? kSources : kDestinations;
    const CSrcDestDeviceDef* device = HeldDevice(key, half, side);
    return device ? device->name8 : "";
}

int RlpPanel::KeyUnit(int key) const
{
    return KeyRole(key) == RlpKeyRole::Keypad ? model.keys[static_cast<size_t>(key)].unit : -1;
}

int RlpPanel::KeyOfUnit(int unit) const
{
    // KeyUnit gives -1 for keys off the keypad, so without this test a search for unit -1 would
    // return the first such key.
    if (unit < 0)
        return -1;
    for (int key = 0; key < static_cast<int>(model.keys.size()); ++key)
        if (KeyUnit(key) == unit)
            return key;
    return -1;
}

int RlpPanel::NextKeyOfRole(int key) const
{
    const RlpKeyRole role = KeyRole(key);
    const int count = keys.GetButtonCount();
    // The role must be equal, not merely of the same side: from a SourceDirect key the search
    // passes over SourceHalves keys.
    for (int next = key + 1; next < count; ++next)
        if (KeyRole(next) == role)
            return next;
    return -1;
}

std::string RlpPanel::KeypadGroup(int key, int side) const
{
    return keys.GetLabel(key, GroupLabel(side));
}

std::vector<std::string> RlpPanel::KeypadGroups(int side) const
{
    std::vector<std::string> groups;
    for (int unit = 0; unit < rlpfile::kKeypadUnits; ++unit) {
        const int key = KeyOfUnit(unit);
        if (key == -1)
            continue;
        // A blank label is a single space, and trimming makes it empty so that it is skipped. A
        // group on two keys appears twice, in unit order, which can differ from key order.
        std::string group = TrimBlanks(KeypadGroup(key, side));
        if (!group.empty())
            groups.push_back(std::move(group));
    }
    return groups;
}

bool RlpPanel::IsDirectKeyOfSide(int key, int side) const
{
    const RlpKeyRole role = KeyRole(key);
    if (side == kSources)
        return role == RlpKeyRole::SourceDirect || role == RlpKeyRole::SourceHalves;
    return role == RlpKeyRole::DestDirect || role == RlpKeyRole::DestHalves;
}

int RlpPanel::NextDirectKeyOfSide(int key, int side) const
{
    const int count = keys.GetButtonCount();
    // Passing -1 searches from the first key.
    for (int next = std::max(key + 1, 0); next < count; ++next)
        if (IsDirectKeyOfSide(next, side))
            return next;
    return -1;
}

bool RlpPanel::IsKeyOfSide(int key, int side) const
{
    return KeyRole(key) == RlpKeyRole::Keypad || IsDirectKeyOfSide(key, side);
}

int RlpPanel::NextPosition(int position) const
{
    const int key = position & kKeyMask;
    const bool lower = (position & kLowerHalf) != 0;
    const RlpKeyRole role = KeyRole(key);
    // A destination key is filled half by half: upper, lower, then the upper half of the next key
    // of the role.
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

std::vector<std::string> RlpPanel::DirectDeviceNames(int side) const
{
    std::vector<std::string> names;
    const int count = keys.GetButtonCount();
    for (int key = 0; key < count; ++key) {
        if (!IsDirectKeyOfSide(key, side))
            continue;
        // Keys without halves are asked for a lower device too; PlaceDevice puts nothing there, so
        // they add one name at most.
        for (const bool lower : {false, true})
            if (std::string name = HalfDevice(key, lower); !name.empty())
                names.push_back(std::move(name));
    }
    return names;
}

std::vector<int> RlpPanel::DirectSourceIndexes() const
{
    std::vector<int> indexes;
    const int count = keys.GetButtonCount();
    for (int key = 0; key < count; ++key) {
        const std::string name = keys.GetDeviceName(key, kUpperDevice);
        if (!IsDirectKeyOfSide(key, kSources) || name.empty())
            continue;
        // Names the catalogue lacks are passed over, and a source on two keys gives its index
        // twice.
        if (const CSrcDestDeviceDef* device = Catalogue(kSources).GetDeviceByName(name))
            indexes.push_back(device->deviceIndex);
    }
    return indexes;
}

// --- groups and names ------------------------------------------------------------------------

bool RlpPanel::IsGroupOnKeypad(const std::string& deviceName, int groupId, int side) const
{
    std::string group = deviceName;
    // GetGroupPrefix replaces the device name in group with the group's name. The comparison below
    // is exact, blanks included, against the label as stored.
    catalogues.GetGroupPrefix(groupId, group, 0);
    if (group.empty())
        return false;  // a name of digits alone has no group to look for
    const int count = keys.GetButtonCount();
    for (int key = 0; key < count; ++key)
        if (KeyRole(key) == RlpKeyRole::Keypad && KeypadGroup(key, SideOf(side)) == group)
            return true;
    return false;
}

namespace {

// The view of a side of the panel's catalogue, made by walking it.
RlpCatalogueView MakeCatalogueView(const RlpPanel& panel, int side)
{
    // The group names by id, looked up once for the whole catalogue; the view's group of each
    // id once it has been met. Both by id in a table: every device asks.
    const GroupsById groupNames(panel.catalogues.GetGroups(0));
    std::vector<size_t> groupOfId(groupNames.Size(), kNoGroup);
    std::unordered_map<int, size_t> groupOfOtherId;
    // Gives the place where an id's group position is remembered, or nullptr for an id outside the
    // table that has not been met. Pointers into groupOfId stay good because that vector is not
    // resized after this.
    const auto seenGroup = [&](int id) -> size_t* {
        if (id >= 0 && static_cast<size_t>(id) < groupOfId.size())
            return &groupOfId[static_cast<size_t>(id)];
        const auto found = groupOfOtherId.find(id);
        return found == groupOfOtherId.end() ? nullptr : &found->second;
    };
    const CSrcDestDeviceList& catalogue = panel.Catalogue(side);
    RlpCatalogueView view;
    view.devices.reserve(static_cast<size_t>(catalogue.GetSize()));
    std::string name;
    for (int slot = 0; slot < catalogue.GetSize(); ++slot) {
        const CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(slot);
        if (device == nullptr)
            continue;
        const std::string* known = groupNames.Find(device->group);
        // An id without a name in the group table is not remembered: its devices take their group
        // from their own names, so two of them may belong to different groups.
        size_t* seen = known != nullptr ? seenGroup(device->group) : nullptr;
        size_t group;
        if (seen != nullptr && *seen != kNoGroup) {
            group = *seen;
        } else {
            // The device's group name, as GetGroupPrefix gives it: its group's name; without a
            // group, its name without the trailing number; with a group the table lacks, its name.
            if (known != nullptr) {
                name = *known;
            } else {
                name = device->name8;
                // Only -1 means "no group" and drops the number. With an id the table lacks, "CAM
                // 12" stays whole and makes a group of its own.
                if (device->group == -1)
                    CConfNameFormatter::GetNameBase(name);
            }
            // Looking up by name joins ids that share a name, and devices without a group whose
            // base name equals it, into one group.
            auto entry = view.byName.find(name);
            if (entry == view.byName.end()) {
                // The position is taken before the push_back below, so it is the index the new
                // group is about to get.
                entry = view.byName.emplace(name, view.groups.size()).first;
                view.groups.push_back({name, {}});
            }
            group = entry->second;
            if (seen != nullptr)
                *seen = group;
            else if (known != nullptr)
                groupOfOtherId.emplace(device->group, group);
        }
        // Groups are addressed by position because the vector may move as it grows. The device
        // pointers belong to the catalogue, so a view is good only while that catalogue stays
        // unchanged.
        view.groups[group].devices.push_back(device);
        view.devices.emplace_back(device, group);
    }
    // emplace keeps the entry already there, so of two groups with the same aligned name the first
    // in catalogue order is found.
    for (size_t group = 0; group < view.groups.size(); ++group)
        view.byAlignedName.emplace(rlppanel::Aligned(view.groups[group].name, 8), group);
    return view;
}

}  // namespace

std::shared_ptr<const RlpCatalogueView> RlpCatalogueViews::Of(const RlpPanel& panel, int side)
{
    // Only the address is compared: a change inside the same catalogue goes unnoticed and the old
    // view is returned. Dropping the views here does not end those already handed out, which their
    // holders keep alive; made_ counts on.
    if (&panel.catalogues != catalogues_) {
        catalogues_ = &panel.catalogues;
        views_ = {};
    }
    std::shared_ptr<const RlpCatalogueView>& view = views_[static_cast<size_t>(SideOf(side))];
    if (!view) {
        view = std::make_shared<const RlpCatalogueView>(MakeCatalogueView(panel, side));
        ++made_;
    }
    return view;
}

std::shared_ptr<const RlpCatalogueView> RlpPanel::ViewCatalogue(int side) const
{
    // Without shared views each call walks the catalogue again, so a caller with several uses
    // should keep the result, as the file writer does.
    if (views != nullptr)
        return views->Of(*this, side);
    return std::make_shared<const RlpCatalogueView>(MakeCatalogueView(*this, side));
}

const CSrcDestDeviceDef* RlpPanel::FindFileName(int side, const std::string& field) const
{
    const CSrcDestDeviceList& catalogue = Catalogue(side);
    if (const CSrcDestDeviceDef* device = catalogue.GetDeviceByName(field))
        return device;
    // The writers re-align a name's number to 8 characters ("CAM 1" is written "CAM    1"):
    // the name read back is the catalogue's in that form.
    const std::string wanted = rlppanel::Aligned(field, 8);
    // A blank field would otherwise equal a device whose name is blank.
    if (TrimBlanks(wanted).empty())
        return nullptr;
    // The first slot wins when two names differ only in their blanks.
    for (int slot = 0; slot < catalogue.GetSize(); ++slot) {
        const CSrcDestDeviceDef* device = catalogue.GetDeviceAtSlot(slot);
        if (device && rlppanel::Aligned(device->name8, 8) == wanted)
            return device;
    }
    return nullptr;
}

std::string RlpPanel::DefaultDestination() const
{
    // The model is asked first because AddDefaultKeys gives a model without a default destination
    // no key in that list.
    return model.defaultDestination ? defaultDestination.GetDeviceName(kDefaultDestinationKey, kUpperDevice) : "";
}

// --- changes ---------------------------------------------------------------------------------

namespace rlppanel {

std::string Aligned(std::string text, int width)
{
    // Trimming comes first so that outer blanks do not count towards the width. At width 8 "CAM 1"
    // becomes "CAM    1", and "CAM", with no number to move, gets five blanks on the right.
    text = TrimBlanks(text);
    CConfNameFormatter::AlignNumber(text, width);
    CConfNameFormatter::PadRight(text, width);
    return text;
}

void AddDefaultKeys(const RlpModelRow& model, CButtonList& keys, CButtonList& defaultDestination)
{
    // Keys are added in the model's order because the rest of the code uses a list index as an
    // index into model.keys; the index AddButton returns has to equal k.
    for (size_t k = 0; k < model.keys.size(); ++k) {
        const RlpKey& key = model.keys[k];
        std::string upper = key.upper;
        std::string lower = key.lower;
        // A legend replaces the key's own texts, and a null lower text leaves the lower one alone.
        // There is no break, so the last legend for a key wins.
        for (const RlpLegend& legend : model.legends) {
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
        // Nothing of the panel shown before.
        keys.SetUpperDevice(index, -1);
        // -1 stands for none; 0 would be read as a catalogue index.
        keys.SetLowerDevice(index, -1);
    }
    if (!model.defaultDestination)
        return;
    // Emptied first so that the key added next gets index 0, the kDefaultDestinationKey by which
    // the other functions reach it.
    defaultDestination.ResetAll();
    const int index = defaultDestination.AddButton({}, "", "", kWhite, kWhite, 0);
    defaultDestination.SetLabel(index, kDestinationGroupLabel, "");
    defaultDestination.SetOrdinal(index, -1);
    defaultDestination.SetButtonNumber(index, kDefaultDestinationButton);
    defaultDestination.SetDeviceName(index, kUpperDevice, "");
    defaultDestination.SetDeviceName(index, kLowerDevice, "");
}

bool PlaceDevice(const RlpPanel& panel, CButtonList& keys, int position, const CSrcDestDeviceDef& device, int side)
{
    const int key = position & kKeyMask;
    if (panel.IsDirectKeyOfSide(key, side)) {
        // On a key without halves the half bit is ignored and the device goes to the upper place,
        // the one read for such keys.
        const bool lower = panel.HasHalves(key) && (position & kLowerHalf) != 0;
        if (panel.HoldsIndexes(key)) {
            if (lower)
                keys.SetLowerDevice(key, device.deviceIndex);
            else
                keys.SetUpperDevice(key, device.deviceIndex);
        } else {
            keys.SetDeviceName(key, lower ? kLowerDevice : kUpperDevice, device.name8);
        }
        keys.SetDeviceKind(key, side);
        return true;
    }
    // A source dropped on a destination key, or the reverse, ends here with nothing changed.
    if (panel.KeyRole(key) != RlpKeyRole::Keypad)
        return false;
    // The group as the controller splits the name: a device without a group keeps its name.
    std::string group = device.name8;
    std::string extension = device.name8;
    // The split overwrites both strings, and only the group is kept: the key carries the group,
    // not the device. The device kind is not set, since a keypad key can carry a group for both
    // sides.
    panel.catalogues.SplitDeviceName(device.deviceIndex, group, extension, 0, side == kSources ? 1 : 0);
    keys.SetLabel(key, GroupLabel(side), group);
    return true;
}

void ClearHalf(const RlpPanel& panel, CButtonList& keys, int key, int half)
{
    // Emptied in the form the half is stored in, as HalfHolds reads it. The role is not tested, so
    // the caller has to pass a direct key; its device kind stays as it was.
    if (!panel.HoldsIndexes(key))
        keys.SetDeviceName(key, half, "");
    else if (half == kLowerDevice)
        keys.SetLowerDevice(key, -1);
    else
        keys.SetUpperDevice(key, -1);
}

void SetDefaultDestination(const RlpPanel& panel, CButtonList& defaultDestination, const std::string& name)
{
    if (!panel.model.defaultDestination)
        return;
    // Name and kind change together: an unknown or empty name also clears the destination held
    // before, rather than leaving it in place.
    const bool held = !name.empty() && panel.catalogues.Destinations.NameExists(name);
    defaultDestination.SetDeviceName(kDefaultDestinationKey, kUpperDevice, held ? name : "");
    defaultDestination.SetDeviceKind(kDefaultDestinationKey, held ? kDestinations : -1);
}

}  // namespace rlppanel
