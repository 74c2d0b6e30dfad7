// The level-key panels' assignment rules: drops, right clicks, the pane double-click walk, the
// function double click and the default-destination rule, over the panel's data.
#include <algorithm>

#include <QWidget>

#include "controller/HostedEditor.h"
#include "model/ConfNameFormatter.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/PanelMessages.h"
#include "panels/framework/StandardButtons.h"
#include "panels/mkp_common/MkpKeyFunction.h"
#include "panels/mkp_common/MkpKeyPaint.h"
#include "panels/mkp_common/MkpKeyRules.h"
#include "panels/mkp_template/MkpLevelKeyEditor.h"
#include "platform/Format.h"
#include "platform/Prompt.h"

namespace {

// The sides of the panes' double clicks and the unit groups.
constexpr int kSourceSide = 1;
// OnSourceDblClk and OnDestinationDblClk hand kSourceKey and kDestinationKey to AssignFromPane as
// its kind, so these two numbers must stay equal to the function groups 1 and 2.
constexpr int kDestinationSide = 2;
// A pane double click visits at most this many keys, wrapping once at key 44.
constexpr int kWalkVisits = 45;
constexpr int kWalkWrapKey = 44;

// Group -1 is a key without a function group. It takes a source or a destination as readily as a
// key that already holds either, so a drop can turn a source key into a destination key and back.
bool IsSingleOrUnassigned(int group, int single, int other)
{
    return group == single || group == other || group == -1;
}

}  // namespace

// --- hits ----------------------------------------------------------------------------------

int CMkpLevelKeyEditor::HitKey(QPoint point, bool* upper) const
{
    return HitMkpKey(GetButtons(), point, upper);
}

void CMkpLevelKeyEditor::RepaintKey(int key) const
{
    RepaintArea(ToQRect(GetButtons().GetButtonRect(key)));
}

// --- drops ---------------------------------------------------------------------------------

void CMkpLevelKeyEditor::DropOnKey(int key, bool upper, const DeviceDrag& drag,
                                   const std::vector<std::string>& functionGroups)
{
    CButtonList& keys = GetButtons();
    if (!keys.IsButtonInUse(key))
        return;
    // The selection is the key index with kUpperHalf or'ed in for the top half, so code that wants
    // the index must mask that bit off first. Source and destination drops move the selection on
    // with each key they fill.
    SetCurrentButton(key | (upper ? kUpperHalf : 0));
    // Names beyond the last key are cut off: five names dropped on key 42 of 44 give min(5, 2) =
    // 2. DropSources and DropDestinations advance at most one key per name, so this limit also
    // keeps their index inside the list.
    const int count = std::min(static_cast<int>(drag.names.size()), keys.GetButtonCount() - key);
    if (count <= 0)
        return;
    // The copy has to come before the switch, since the handlers overwrite the key and the
    // information box shows what it held until now. Marking the copy as in use is what makes
    // DrawInfoBox fill its cells.
    keys.CopyButtonTo(key, info_);
    info_.SetInUse(1);
    infoKey_ = key;
    switch (drag.kind) {
    case DeviceDrag::Kind::Functions:
        DropFunctions(key, drag.names, functionGroups, count);
        break;
    case DeviceDrag::Kind::Sources:
        DropSources(key, upper, drag.names, count);
        break;
    case DeviceDrag::Kind::Destinations:
        DropDestinations(key, upper, drag.names, count);
        break;
    case DeviceDrag::Kind::None:
        break;
    }
    RepaintArea(infoBox_);
}

void CMkpLevelKeyEditor::DropFunctions(int key, const std::vector<std::string>& names,
                                       const std::vector<std::string>& groups, int count)
{
    // The strip shows the default destination again for every key (it reads no key).
    DropMkpFunctions(GetButtons(), GetCatalogue(), key, names, groups, count, [this](int f, const std::string&) {
        ShowDefaultDestination();
        SetCurrentButton(f);
        RepaintKey(f);
    });
}

// Fills keys from the hit one onwards, one per name the catalogue knows. The hit key decides what
// kind the drop is, and each key reached must be of that kind too: three sources dropped on key 5
// fill keys 5 and 6 and stop if key 7 is a unit key, leaving 7 as it was.
void CMkpLevelKeyEditor::DropSources(int key, bool upper, const std::vector<std::string>& names, int count)
{
    CButtonList& keys = GetButtons();
    const CSrcDestDeviceList& sources = GetController().Sources;
    // Read before the loop because the first assignment can change the hit key's own group, for
    // example from -1 to kSourceKey.
    const int hitGroup = KeyGroup(key);
    int f = key;
    for (int item = 0; item < count; ++item) {
        const int source = sources.GetIndexByName(names[item]);
        if (source == -1)
            continue;  // uses up no key
        const int group = KeyGroup(f);
        if (group == kUnitKey && hitGroup == kUnitKey) {
            // A unit key holds no device index, only text: label 1 is the source side, label 2 the
            // destination side and label 3 the label of the function it already has. Its group and
            // function number stay as they are.
            keys.SetLabel(f, 1, UnitGroupName(kSourceSide, source, names[item]));
            keys.SetLabel(f, 3, GetCatalogue().FunctionList.GetLabel(keys.GetFunctionNumber(f), group));
            SetCurrentButton(f);
        } else if (group == kSourcePairKey && hitGroup == kSourcePairKey) {
            // Keys that hold devices carry their own index as function number; the device itself
            // sits in the upper or lower slot.
            keys.SetFunctionNumber(f, f);
            keys.SetFunctionGroup(f, kSourcePairKey);
            if (upper)
                keys.SetUpperDevice(f, source);
            else
                keys.SetLowerDevice(f, source);
            SetCurrentButton(f | (upper ? kUpperHalf : 0));
        } else if (IsSingleOrUnassigned(group, kSourceKey, kDestinationKey) &&
                   IsSingleOrUnassigned(hitGroup, kSourceKey, kDestinationKey)) {
            keys.SetFunctionNumber(f, f);
            keys.SetFunctionGroup(f, kSourceKey);
            // A single key keeps its device in the upper slot whichever half was hit, so the
            // selection below names the upper half as well.
            keys.SetUpperDevice(f, source);
            SetCurrentButton(f | kUpperHalf);
        } else {
            RepaintKey(f);
            return;  // a key of another kind ends the drop
        }
        RepaintKey(f);
        ++f;
    }
}

// Works through the keys as DropSources does, and also looks after the default destination: with
// none set, the first destination put on a single key or in the upper half of a pair key becomes
// it. The lower half of a pair key never supplies it.
void CMkpLevelKeyEditor::DropDestinations(int key, bool upper, const std::vector<std::string>& names, int count)
{
    CButtonList& keys = GetButtons();
    const CSrcDestDeviceList& destinations = GetController().Destinations;
    const int hitGroup = KeyGroup(key);
    int f = key;
    for (int item = 0; item < count; ++item) {
        const int destination = destinations.GetIndexByName(names[item]);
        if (destination == -1)
            continue;  // uses up no key
        const int group = KeyGroup(f);
        bool destinationKey = true;
        if (group == kUnitKey && hitGroup == kUnitKey) {
            keys.SetLabel(f, 2, UnitGroupName(kDestinationSide, destination, names[item]));
            keys.SetLabel(f, 3, GetCatalogue().FunctionList.GetLabel(keys.GetFunctionNumber(f), group));
            SetCurrentButton(f);
            destinationKey = false;
        } else if (group == kDestinationPairKey && hitGroup == kDestinationPairKey) {
            SetCurrentButton(f | (upper ? kUpperHalf : 0));
            if (upper) {
                keys.SetUpperDevice(f, destination);
                if (defaultDestination_ == -1)
                    defaultDestination_ = destination;
            } else {
                keys.SetLowerDevice(f, destination);
            }
            keys.SetFunctionNumber(f, f);
            keys.SetFunctionGroup(f, kDestinationPairKey);
        } else if (IsSingleOrUnassigned(group, kDestinationKey, kSourceKey) &&
                   IsSingleOrUnassigned(hitGroup, kDestinationKey, kSourceKey)) {
            keys.SetUpperDevice(f, destination);
            keys.SetFunctionNumber(f, f);
            keys.SetFunctionGroup(f, kDestinationKey);
            if (defaultDestination_ == -1)
                defaultDestination_ = destination;
            SetCurrentButton(f | kUpperHalf);
        } else {
            RepaintKey(f);
            return;  // a key of another kind ends the drop
        }
        // Runs after the key has its new device, because the rule looks at what the keys hold now.
        // If the drop replaced the key that justified the default destination, the default falls
        // back to -1 here, and a later name of the same drop may then become the new one.
        if (destinationKey) {
            CheckDefaultDestination();
            DefaultDestinationChanged();
        }
        RepaintKey(f);
        ++f;
    }
}

int CMkpLevelKeyEditor::DropOnDefaultDestination(const std::string& name)
{
    const int destination = GetController().Destinations.GetIndexByName(name);
    int result = -1;
    // The rule is asked before anything is stored, so a refused name leaves the previous default
    // destination in place and the box shows that one again.
    if (destination != -1 && IsValidDefaultDestination(destination)) {
        defaultDestination_ = destination;
        result = 1;
    } else if (destination != -1) {
        velk::ShowMessage(RefusedDefaultDestinationText(name));
        result = 0;
    }
    ShowDefaultDestination();
    return result;
}

// --- right click ---------------------------------------------------------------------------

void CMkpLevelKeyEditor::ClearKey(int key, bool upper)
{
    CButtonList& keys = GetButtons();
    if (!keys.IsButtonInUse(key))
        return;
    ShowDefaultDestination();
    const bool label = ClearMkpKeyHalf(keys, key, upper);
    RepaintKey(key);
    // When ClearMkpKeyHalf returns true, the default-destination check is skipped.
    if (label)
        return;
    // CheckDefaultDestination can only keep the value or set it to -1, so comparing with the old
    // value limits the redraw to the case where the default was dropped.
    const int before = defaultDestination_;
    CheckDefaultDestination();
    if (defaultDestination_ != before)
        DefaultDestinationChanged();
}

void CMkpLevelKeyEditor::OnClearDefaultDestination()
{
    defaultDestination_ = -1;
    if (CStandardButtons* strip = GetStrip())
        strip->SetDefaultDestination({}, 0);
}

// --- the default-destination rule ----------------------------------------------------------

int CMkpLevelKeyEditor::IsValidDefaultDestination(int destination) const
{
    const CSrcDestDeviceDef* device = GetController().Destinations.GetDevice(destination);
    // An index without a catalogue device is accepted, so CheckDefaultDestination does not clear
    // it.
    if (device == nullptr)
        return 1;
    // The rule needs the group name besides the index because unit keys store a destination only
    // as label text, which no index comparison could find.
    std::string groupName = device->name8;
    CConfNameFormatter::Trim(groupName, 2);
    GetController().GetGroupPrefix(device->group, groupName, 0);
    const CButtonList& keys = GetButtons();
    return IsMkpDefaultDestinationOnKeys(
        keys.GetButtonCount(), [&keys](int key) { return keys.GetButton(key); }, destination, groupName);
}

void CMkpLevelKeyEditor::CheckDefaultDestination()
{
    if (!IsValidDefaultDestination(defaultDestination_))
        defaultDestination_ = -1;
}

// Panels with a destination area on the face repaint that area, and DrawPanel calls
// ShowDefaultDestination itself; the others update the strip's box directly.
void CMkpLevelKeyEditor::DefaultDestinationChanged()
{
    if (model_->faceDestinationArea)
        RepaintArea(destinationArea_);
    else
        ShowDefaultDestination();
}

void CMkpLevelKeyEditor::ShowDefaultDestination()
{
    if (CStandardButtons* strip = GetStrip())
        strip->SetDefaultDestination(GetController().Destinations.GetName8(defaultDestination_), 0);
}

// --- pane double clicks --------------------------------------------------------------------

// From the key after the selected one, the first key of the selected key's kind takes the
// device: a pair key in the selected half (a walk over upper halves goes on with the lower
// halves from key 0 once it reaches key 44), a single key, or a unit key its group name.
void CMkpLevelKeyEditor::AssignFromPane(int kind, const std::string& deviceName)
{
    const bool sources = kind == kSourceSide;
    const CSrcDestDeviceList& catalogue = sources ? GetController().Sources : GetController().Destinations;
    const MkpKeyWalk walk{kWalkVisits, kWalkWrapKey, 0, sources ? kSourcePairKey : kDestinationPairKey,
                          sources ? kSourceKey : kDestinationKey, sources ? 1 : 2};
    const int device = catalogue.GetIndexByName(deviceName);
    const int reached = WalkMkpKeys(
        GetButtons(), GetCurrentButton(), kUpperHalf, walk, device,
        [&] { return UnitGroupName(kind, device, deviceName); },
        [&](int function) { return GetCatalogue().FunctionList.GetLabel(function, kUnitKey); },
        [&](int key) { RepaintKey(key); });
    // A walk that returns -1 leaves the selection where it was. Otherwise the selection moves to
    // the key reached, so repeated double clicks fill one key after another.
    if (reached != -1)
        SetCurrentButton(reached);
}

void CMkpLevelKeyEditor::OnFunctionDblClk(const std::string& function, const std::string& groupName)
{
    CFunctionFileMgr& catalogue = GetCatalogue();
    const int group = catalogue.GroupList.GetGroupNumber(groupName);
    const int opcode = catalogue.FunctionList.GetOpcodeByName(function);
    // The half bit is masked off before adding one, so key 7 leads to key 8 whichever of its
    // halves is selected.
    const int b = (GetCurrentButton() & ~kUpperHalf) + 1;
    // Opcode -2 makes the key's own index the function number, as on keys that hold devices: on
    // key 8 the number is 8. Any other opcode is used as the number itself.
    SetMkpKeyFunction(GetButtons(), b, group, opcode, opcode == -2 ? b : opcode);
    RepaintKey(b);
    SetCurrentButton(b | kUpperHalf);
}

// The group part of a device's name for a unit key's label.
std::string CMkpLevelKeyEditor::UnitGroupName(int kind, int device, const std::string& name) const
{
    const CSrcDestDeviceList& catalogue = kind == kSourceSide ? GetController().Sources : GetController().Destinations;
    const CSrcDestDeviceDef* definition = catalogue.GetDevice(device);
    // For a device the catalogue does not hold, the name as given stands in for the 8-character
    // name.
    std::string prefix = definition ? definition->name8 : name;
    if (model_->groupNamesOnKeys) {
        if (definition)
            GetController().GetGroupPrefix(definition->group, prefix, 0);
        return prefix;
    }
    // Both parts start as the whole name and go to SplitDeviceName together; a unit key's label
    // uses only the prefix, so the extension is dropped.
    std::string extension = prefix;
    GetController().SplitDeviceName(device, prefix, extension, 0, kind);
    return prefix;
}
