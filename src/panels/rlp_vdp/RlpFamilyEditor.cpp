#include "panels/rlp_vdp/RlpFamilyEditor.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "model/SrcDestDeviceList.h"
#include "panels/framework/DeletionReplay.h"
#include "panels/framework/PanelMessages.h"
#include "panels/rlp_vdp/RlpFileReader.h"
#include "panels/rlp_vdp/RlpFileWriter.h"
#include "platform/Format.h"
#include "platform/Prompt.h"

using namespace rlpkeys;

CRlpFamilyEditor::CRlpFamilyEditor(const RlpModelRow& model, PanelEditorContext context)
    : CRlpEditor(model.model, std::move(context)), model_(model)
{
}

RlpPanel CRlpFamilyEditor::Panel() const
{
    return {model_, GetButtons(), GetDestButtons(), GetController(), SharedCatalogueViews()};
}

RlpCatalogueViews* CRlpFamilyEditor::SharedCatalogueViews() const
{
    // The replay's controller is shared and never changed: its views serve every panel of the
    // replay. A controller of the editor's own may change; its views are made for each use.
    CDeletionReplay* replay = Replay();
    if (replay == nullptr || replay->Controller().get() != &GetController())
        return nullptr;
    return &replay->Kept<RlpCatalogueViews>();
}

// --- the keys --------------------------------------------------------------------------------

RlpKeyRole CRlpFamilyEditor::GetKeyRole(int key) const
{
    return Panel().KeyRole(key);
}

bool CRlpFamilyEditor::HasHalves(int key) const
{
    return Panel().HasHalves(key);
}

std::string CRlpFamilyEditor::GetHalfDevice(int key, bool lower) const
{
    return Panel().HalfDevice(key, lower);
}

int CRlpFamilyEditor::GetKeyUnit(int key) const
{
    return Panel().KeyUnit(key);
}

int CRlpFamilyEditor::FindKeyOfUnit(int unit) const
{
    return Panel().KeyOfUnit(unit);
}

std::string CRlpFamilyEditor::GetKeypadGroup(int key, int side) const
{
    return Panel().KeypadGroup(key, side);
}

// --- assignment rules ------------------------------------------------------------------------

CRlpFamilyEditor::Outcome CRlpFamilyEditor::DropOnKey(const DeviceDrag& drag, int key, bool lowerHalf)
{
    Outcome outcome;
    const int count = GetButtons().GetButtonCount();
    if (drag.Side() == 0 || key < 0 || key >= count)
        return outcome;
    if (model_.dropPaneMode == RlpDropPaneMode::KeyHit)
        SetPaneMode(PaneMode::PanelKeys);
    const int side = drag.Side();
    if (drag.names.empty())
        return outcome;
    // A key that takes nothing of the drag: nothing happens, unless a name found in the catalogue
    // makes the panes assign to the keys again first.
    if (model_.dropPaneMode != RlpDropPaneMode::FoundDevice && !Panel().IsKeyOfSide(key, side))
        return outcome;
    const CSrcDestDeviceList& catalogue = Panel().Catalogue(side);
    if (Panel().IsDirectKeyOfSide(key, side) && model_.dropNeedsKeypadGroup) {
        // Tested once, for the first name; a name the catalogue does not hold has no group on
        // the keypad either.
        const CSrcDestDeviceDef* first = catalogue.GetDeviceByName(drag.names.front());
        if (first == nullptr || !Panel().IsGroupOnKeypad(first->name8, first->group, side)) {
            outcome.message = side == kSources ? kNoSourceGroupMessage : kNoDestinationGroupMessage;
            return outcome;
        }
    }
    const size_t taken = model_.dropLimitedByKeysAfter ? std::min(drag.names.size(), static_cast<size_t>(count - key))
                                                       : drag.names.size();
    int target = key | (lowerHalf && Panel().HasHalves(key) ? kLowerHalf : 0);
    for (size_t i = 0; i < taken && target != -1; ++i) {
        const CSrcDestDeviceDef* device = catalogue.GetDeviceByName(drag.names[i]);
        if (device == nullptr)
            continue;  // the target stays for the next name
        if (model_.dropPaneMode != RlpDropPaneMode::Never)
            SetPaneMode(PaneMode::PanelKeys);
        if (!rlppanel::PlaceDevice(Panel(), GetButtons(), target, *device, side))
            break;
        SetCurrentButton(target);
        SetLastAssignedName(device->name8);
        RepaintKey(target);
        ++outcome.assigned;
        target = Panel().NextPosition(target);
    }
    return outcome;
}

CRlpFamilyEditor::Outcome CRlpFamilyEditor::AssignToNextKey(int side, const std::string& deviceName)
{
    Outcome outcome;
    side = SideOf(side);
    const CSrcDestDeviceDef* device = Panel().Catalogue(side).GetDeviceByName(deviceName);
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
    if (!Panel().IsKeyOfSide(key, side))
        return outcome;
    if (Panel().IsDirectKeyOfSide(key, side) && model_.paneNeedsKeypadGroup &&
        !Panel().IsGroupOnKeypad(device->name8, device->group, side)) {
        outcome.message = side == kSources ? kNoSourceGroupMessage : kNoDestinationGroupMessage;
        return outcome;
    }
    // No wrap-around: after the last position of its role nothing is assigned.
    const int next = Panel().NextPosition(current);
    if (next == -1 || (next & kKeyMask) > key + model_.paneWalkKeys)
        return outcome;
    rlppanel::PlaceDevice(Panel(), GetButtons(), next, *device, side);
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
        const int halves = Panel().NextDirectKeyOfSide(-1, kDestinations);
        if (Panel().HasHalves(halves))
            next = current == halves ? halves | kLowerHalf : halves;
    } else if (Panel().IsDirectKeyOfSide(key, kSources)) {
        next = Panel().NextPosition(current);
    } else {
        // From a key of another role (or none yet), the first source key after it.
        next = Panel().NextDirectKeyOfSide(key, kSources);
    }
    // No wrap-around: after the last position nothing is assigned.
    if (next == -1)
        return outcome;
    rlppanel::PlaceDevice(Panel(), GetButtons(), next, device, side);
    SetCurrentButton(next);
    RepaintKey(next & kKeyMask);
    outcome.assigned = 1;
    return outcome;
}

bool CRlpFamilyEditor::ClearKeyAssignment(int key, bool upperHalf)
{
    bool changed = true;
    switch (Panel().KeyRole(key)) {
    case RlpKeyRole::SourceDirect:
    case RlpKeyRole::DestDirect:
        rlppanel::ClearHalf(Panel(), GetButtons(), key, kUpperDevice);
        break;
    case RlpKeyRole::DestHalves:
    case RlpKeyRole::SourceHalves:
        rlppanel::ClearHalf(Panel(), GetButtons(), key, upperHalf ? kUpperDevice : kLowerDevice);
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
    return Panel().DefaultDestination();
}

void CRlpFamilyEditor::SetDefaultDestination(const std::string& name)
{
    if (!model_.defaultDestination)
        return;
    rlppanel::SetDefaultDestination(Panel(), GetDestButtons(), name);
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
        if (Panel().KeyRole(key) != RlpKeyRole::Keypad)
            continue;
        const std::string carried = Panel().KeypadGroup(key, kDestinations);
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
    if (!model_.defaultDestination || drag.kind != DeviceDrag::Kind::Destinations || drag.names.empty())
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
        SetPaneMode(PaneMode::PanelKeys);
    if (device == nullptr)
        return outcome;
    SetPaneMode(PaneMode::PanelKeys);
    if (!IsDefaultDestinationAllowed(device->deviceIndex)) {
        outcome.message = RefusedDefaultDestinationText(TrimBlanks(name));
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
    const RlpPanel panel = Panel();
    const int deletedIndex = name.empty() ? -1 : panel.Catalogue(side).LookupIndexByName(message.name);
    const int count = GetButtons().GetButtonCount();
    for (int key = 0; key < count; ++key) {
        if (!panel.IsDirectKeyOfSide(key, side) || name.empty())
            continue;
        for (const int half : {kUpperDevice, kLowerDevice}) {
            const int index = half == kLowerDevice ? GetButtons().GetLowerDevice(key) : GetButtons().GetUpperDevice(key);
            const bool held = panel.HoldsIndexes(key) ? deletedIndex != -1 && index == deletedIndex
                                                      : TrimBlanks(GetButtons().GetDeviceName(key, half)) == name;
            if (held) {
                rlppanel::ClearHalf(panel, GetButtons(), key, half);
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
        const std::shared_ptr<const RlpCatalogueView> catalogue = panel.ViewCatalogue(checked);
        for (int key = 0; key < count; ++key) {
            if (panel.KeyRole(key) != RlpKeyRole::Keypad)
                continue;
            const std::string group = TrimBlanks(panel.KeypadGroup(key, checked));
            if (!group.empty() && catalogue->Find(group) == nullptr) {
                GetButtons().SetLabel(key, GroupLabel(checked), "");
                ++cleared;
            }
        }
    }
    // The reader has left out the rows of a device the catalogue no longer holds; the stored
    // file still names it until it is written again.
    if (!name.empty() && named_.Names(side, name))
        ++cleared;
    return cleared;
}

// --- the file --------------------------------------------------------------------------------

void CRlpFamilyEditor::AddDefaultButtons()
{
    named_.Clear();
    hoverKey_ = -1;
    hoverKeyRect_ = {};
    if (model_.resetsFileFormat) {
        GetHeader().customerName.clear();
        GetHeader().fileFormat = "00.05";
    }
    // The default destination of the panel loaded, never the one the editor showed before.
    rlppanel::AddDefaultKeys(model_, GetButtons(), GetDestButtons());
    if (model_.defaultDestination)
        ShowDefaultDestination();
}

void CRlpFamilyEditor::WriteConfigFile(CPanelFileWriter& out, const std::string& deviceName)
{
    if (model_.nodeIdFromStore)
        SetNodeIdFromStore();  // the flash fields take the roll call's over it
    // The controller model keeps the status records in the order the files written from it
    // left them: a later file starts from that order. Without a source on a direct key nothing
    // moves, and the run's model is not copied for it.
    std::optional<std::vector<int>> directSources;
    if (model_.moveDirectStatusFirst && GetSourceCustomStatus() == 1) {
        directSources = Panel().DirectSourceIndexes();
        if (!directSources->empty())
            MoveButtonStatusFirst(*directSources);
    }
    // A panel's file keeps about its size from one writing to the next: room for it at once
    // spares the copies of a growing text.
    out.Reserve(out.Bytes().size() + lastFileBytes_);
    const size_t start = out.Bytes().size();
    const panelfile::FlashVersionFields flash = FlashFields(deviceName);
    CRlpFileWriter(model_, FileData(), GetDestButtons(), std::move(directSources), SharedCatalogueViews())
        .Write(out, flash);
    lastFileBytes_ = out.Bytes().size() - start;
}

bool CRlpFamilyEditor::IsKnownSection(std::string_view header) const
{
    return CRlpFileReader::IsKnownSection(model_, header);
}

void CRlpFamilyEditor::ReadKnownSection(std::string_view header, CPanelFileReader& in)
{
    PanelData data = FileData();
    CRlpFileReader(model_, data, GetDestButtons(), named_, SharedCatalogueViews()).ReadSection(header, in);
    // The face shows what was read.
    if (header == panelfile::kMisc || header == panelfile::kLogicalToPhysical)
        UpdateLevelMapButton();
    else if (header == panelfile::kDirectDestination)
        ShowDefaultDestination();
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
