// The display panel's data face: the new panel's sections, the assignment rules (drop, right
// click, destination double click, the section dialog), the blink and the deletion replay.
#include "panels/mkp_keypad/MkpUmdEditor.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "model/ConfNameFormatter.h"
#include "model/EditMessage.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/PanelFileReader.h"
#include "panels/mkp_keypad/UmdSectionDlg.h"
#include "platform/Format.h"
#include "platform/Prompt.h"

namespace {

constexpr int kNone = CUmdSectionTable::kNone;

const MkpUmdModel& UmdModelRow(std::string_view model)
{
    const MkpUmdModel* row = MkpUmdTable().Find(model);
    if (row == nullptr)
        throw std::invalid_argument("not a display panel model: " + std::string(model));
    return *row;
}

// The dialog's colour texts by colour code; any other code shows as red.
const char* ColourText(int colour)
{
    switch (colour) {
    case CUmdCell::kGreen: return "Green";
    case CUmdCell::kOrange: return "Orange";
    default: return "Red";
    }
}

int ColourCode(const std::string& text)
{
    if (text == "Green")
        return CUmdCell::kGreen;
    if (text == "Orange")
        return CUmdCell::kOrange;
    return CUmdCell::kRed;
}

std::string UpperCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The new panel's two sections of a row: cells 1-10 and 11-20, empty labels, LED bars off.
void SetDefaultSections(CUmdSectionTable& table, int firstColour, int secondColour)
{
    table.Clear();
    const int colours[] = {firstColour, secondColour};
    for (int slot = 0; slot < 2; ++slot) {
        table.SetRange(slot, slot * 10, slot * 10 + 9);
        CUmdSection& section = *table.Section(slot);
        section.enable = false;
        section.label.clear();
        section.kind = CUmdSection::kLabel;
        section.flashing = 0;
        section.colour = colours[slot];
    }
}

}  // namespace

CMkpUmdEditor::CMkpUmdEditor(PanelEditorContext context, std::string_view model)
    : CMkpPanelEditor(model, std::move(context)), model_(&UmdModelRow(model))
{
    ResetDisplay();
}

void CMkpUmdEditor::ResetDisplay()
{
    SetDefaultSections(display_, CUmdCell::kRed, CUmdCell::kGreen);
    SetDefaultSections(tally_, CUmdCell::kRed, CUmdCell::kRed);
}

void CMkpUmdEditor::InitDefaultButtons()
{
    // The display panel has no keys: its button list stays empty.
    ResetDisplay();
    lastAssigned_ = -1;
    unknownDeviceRows_.clear();
}

// --- assignment ----------------------------------------------------------------------------

void CMkpUmdEditor::AssignDestination(int slot, const CSrcDestDeviceDef& destination)
{
    CUmdSection& section = *display_.Section(slot);
    section.deviceIndex = destination.deviceIndex;
    section.deviceName = destination.name8;
    section.kind = CUmdSection::kDevice;
    RepaintSection(display_, slot);
}

void CMkpUmdEditor::DropOnSection(int slot, const DeviceDrag& drag)
{
    if (drag.kind != DeviceDrag::Kind::Destinations)
        return;
    lastAssigned_ = -1;
    const CSrcDestDeviceList& destinations = GetController().Destinations;
    // One name a section, from the one dropped on to the last: names beyond it are left over.
    for (size_t k = 0; k < drag.names.size() && display_.InUse(slot + static_cast<int>(k)); ++k) {
        const int target = slot + static_cast<int>(k);
        if (const CSrcDestDeviceDef* destination = destinations.GetDeviceByName(drag.names[k])) {
            AssignDestination(target, *destination);
            lastAssigned_ = target;
        }
        RepaintArea(displayCaptions_);
    }
}

void CMkpUmdEditor::ClearSection(int slot)
{
    CUmdSection* section = display_.InUse(slot);
    if (section == nullptr)
        return;
    section->deviceIndex = -1;
    section->deviceName.clear();
    section->kind = CUmdSection::kDevice;
    RepaintSection(display_, slot);
}

void CMkpUmdEditor::OnDestinationDblClk(const std::string& deviceName)
{
    if (lastAssigned_ != 0 || !display_.InUse(1))
        return;
    const CSrcDestDeviceDef* destination = GetController().Destinations.GetDeviceByName(deviceName);
    if (destination == nullptr)
        return;
    lastAssigned_ = 1;
    AssignDestination(1, *destination);
}

std::string CMkpUmdEditor::RefuseDestinationName(const std::string& name) const
{
    if (TrimBlanks(name).empty())
        return {};
    std::string name8 = name;
    CConfNameFormatter::PadRight(name8, 8);
    if (GetController().Destinations.GetDeviceByName(name8) != nullptr)
        return {};
    return velk::Format(kUnknownDestination, name.c_str());
}

int CMkpUmdEditor::EditSection(int mode, int slot)
{
    const bool tally = mode == CMkpUmdCharSegmentDlg::kTallyMode;
    CUmdSectionTable& table = tally ? tally_ : display_;
    const CUmdSection* section = table.InUse(slot);
    if (section == nullptr)
        return 0;
    CMkpUmdCharSegmentDlg dialog;
    dialog.Mode = tally ? CMkpUmdCharSegmentDlg::kTallyMode : CMkpUmdCharSegmentDlg::kSectionMode;
    dialog.ColourText = tally ? ColourText(CUmdCell::kRed) : ColourText(section->colour);
    dialog.ConstantLabel = section->kind != CUmdSection::kDevice ? 1 : 0;
    dialog.Label = section->label;
    dialog.DeviceName = section->deviceName;
    dialog.CellCount = CUmdSectionTable::kCells;
    dialog.BeginCell = section->Begin() + 1;
    dialog.EndCell = section->End() + 1;
    dialog.Flashing = section->flashing;
    dialog.Enable = section->enable ? 1 : 0;
    if (!tally)
        dialog.CheckDeviceName = [this](const std::string& name) { return RefuseDestinationName(name); };
    if (velk::RunDialog(dialog) != velk::IDOK)
        return 0;
    // The window refuses such a name itself; this holds for every way the dialog is answered.
    if (!tally && dialog.ConstantLabel == CMkpUmdCharSegmentDlg::kDestinationDevice) {
        const std::string refusal = RefuseDestinationName(dialog.DeviceName);
        if (!refusal.empty()) {
            velk::ShowMessage(refusal);
            return 0;
        }
    }
    ApplySectionDialog(table, slot, dialog);
    return 1;
}

void CMkpUmdEditor::ApplySectionDialog(CUmdSectionTable& table, int slot, const CMkpUmdCharSegmentDlg& dialog)
{
    CUmdSection& section = *table.Section(slot);
    const bool constantLabel = dialog.ConstantLabel == CMkpUmdCharSegmentDlg::kConstantLabel;
    section.flashing = dialog.Flashing;
    section.colour = ColourCode(dialog.ColourText);
    if (&table == &display_) {
        if (constantLabel) {
            section.kind = CUmdSection::kLabel;
            section.label = UpperCase(dialog.Label);
        } else {
            section.kind = CUmdSection::kDevice;
            section.deviceName = dialog.DeviceName;
        }
        std::string name8 = dialog.DeviceName;
        CConfNameFormatter::PadRight(name8, 8);
        const CSrcDestDeviceDef* destination =
            TrimBlanks(name8).empty() ? nullptr : GetController().Destinations.GetDeviceByName(name8);
        if (destination != nullptr) {
            section.deviceIndex = destination->deviceIndex;
            section.deviceName = destination->name8;
        } else if (!constantLabel) {
            // An empty name: the section has no device, as after a right click.
            section.deviceIndex = -1;
            section.deviceName.clear();
        }
    } else {
        section.label = UpperCase(dialog.Label);
        section.kind = constantLabel ? CUmdSection::kLabel : CUmdSection::kDevice;
    }
    const int at = table.SetRange(slot, dialog.BeginCell - 1, dialog.EndCell - 1);
    table.Section(at == kNone ? slot : at)->enable = dialog.Enable != 0;
    RepaintTable(table);
}

// --- the blink -----------------------------------------------------------------------------

std::vector<QRect> CMkpUmdEditor::BlinkStep()
{
    blinkCounter_ = blinkCounter_ >= kBlinkFirst && blinkCounter_ < kBlinkLast ? blinkCounter_ + 1 : kBlinkFirst;
    blinkState_ = blinkCounter_ > 0 ? 1 : 0;
    std::vector<QRect> areas;
    if (blinkState_ == previousBlinkState_)
        return areas;
    previousBlinkState_ = blinkState_;
    // Only the characters change: backgrounds and LED bars stay as they are.
    for (const CUmdSectionTable* table : {&display_, &tally_})
        for (int slot = table->NextSection(kNone); slot != kNone; slot = table->NextSection(slot))
            if (table->Section(slot)->flashing != 0)
                if (const QRect area = table->SectionCharacters(slot); !area.isEmpty())
                    areas.push_back(area);
    return areas;
}

void CMkpUmdEditor::OnBlinkTimer()
{
    for (const QRect& area : BlinkStep())
        RepaintArea(area);
}

// --- deletion replay -----------------------------------------------------------------------

// Sections hold destinations by index: a deleted destination is found by the index its name
// resolves to (the catalogue keeps a removed device's slot until it is reused), so that no
// section later names whichever device takes that index. A device row whose name the catalogue
// no longer held was read as an empty section; counting it stores the copy without that row.
int CMkpUmdEditor::ClearDeletedDevice(const edit_message& message)
{
    if (message.kind != CEditMessageQueues::kDestinationDeleted)
        return 0;
    int cleared = static_cast<int>(std::count(unknownDeviceRows_.begin(), unknownDeviceRows_.end(), message.name));
    const int device = GetController().Destinations.LookupIndexByName(message.name);
    if (device == -1)
        return cleared;
    for (int slot = display_.NextSection(kNone); slot != kNone; slot = display_.NextSection(slot)) {
        CUmdSection& section = *display_.Section(slot);
        if (section.kind == CUmdSection::kDevice && section.deviceIndex == device) {
            section.deviceIndex = -1;
            section.deviceName.clear();
            ++cleared;
        }
    }
    return cleared;
}

// --- repaints ------------------------------------------------------------------------------

void CMkpUmdEditor::RepaintSection(const CUmdSectionTable& table, int slot) const
{
    RepaintArea(table.SectionArea(slot));
}

void CMkpUmdEditor::RepaintTable(const CUmdSectionTable& table) const
{
    QRect area = &table == &display_ ? displayCaptions_ : tallyCaptions_;
    for (int cell = 0; cell < CUmdSectionTable::kCells; ++cell)
        area |= table.Cell(cell).characterRect | table.Cell(cell).ledRect;
    RepaintArea(area);
}

void CMkpUmdEditor::RepaintFace() const
{
    RepaintTable(display_);
    RepaintTable(tally_);
}
