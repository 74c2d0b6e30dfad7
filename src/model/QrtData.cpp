/*
 * Keeps the header of one device and turns its model between two forms. SetModel splits a modular
 * panel's name into one stored text and a button-group mask, and GetModel joins the two again for
 * display. Both the mask and the node id travel behind the name in the 20-byte name block, which
 * the static functions read back out of a roll-call reply. Texts are cut by FieldText on their way
 * in, so the getters return them as they are kept.
 */
#include "model/QrtData.h"

#include <algorithm>
#include <utility>

#include "model/DeviceDiscovery.h"
#include "platform/NameBytes.h"

namespace {

// The header's texts are zero-terminated fields: a text ends at its first zero byte and is
// cut to the field's width, never inside a letter.
std::string FieldText(std::string_view text, size_t maxChars)
{
    // Without a zero byte find gives npos, and substr then keeps the whole text.
    return velk::NameCut(text.substr(0, text.find('\0')), maxChars);
}

// MKP models with a fixed face; everything else that begins with "MKP" is a modular panel.
constexpr std::string_view kNamedMkpModels[] = {
    "MKP-1",  "MKP-2",  "MKP-32", "MKP-36", "MKP-36-2", "MKP-48", "MKP-72", "MKP-72-2",
    "MKP-MX", "MKP-SX", "MKP-XY", "MKPDTA", "MKPDTB",   "MKPMMA", "MKPMMB", "MKPUMD",
};

// A modular panel of 16 x n keys has its n lowest mask bits set.
constexpr std::pair<std::string_view, uint16_t> kModularMasks[] = {
    {"MKP-16", 0x0001},  {"MKP-64", 0x000F},  {"MKP-80", 0x001F},  {"MKP-96", 0x003F},
    {"MKP-112", 0x007F}, {"MKP-128", 0x00FF}, {"MKP-144", 0x01FF}, {"MKP-160", 0x03FF},
    {"MKP-176", 0x07FF}, {"MKP-192", 0x0FFF}, {"MKP-208", 0x1FFF}, {"MKP-224", 0x3FFF},
    {"MKP-240", 0x7FFF}, {"MKP-256", 0xFFFF},
};

constexpr std::string_view kModularStoredModel = "MKP-64";

bool IsNamedMkpModel(std::string_view model)
{
    return std::find(std::begin(kNamedMkpModels), std::end(kNamedMkpModels), model) != std::end(kNamedMkpModels);
}

// A text outside the table gives 0, so an unlisted "MKP-99" is stored as "MKP-64" with no module
// bits.
uint16_t ModularMask(std::string_view model)
{
    for (const auto& [text, mask] : kModularMasks) {
        if (text == model) {
            return mask;
        }
    }
    return 0;
}

}  // namespace

void CQrtData::Reset()
{
    reserved_ = -1;
    deviceFamily_ = -1;
    deviceType_ = -1;
    // Clears the mask as well, since the empty text is no MKP model.
    SetModel("");
    address_.clear();
    port_ = 0;
    name_.clear();
    nodeId_ = 0;
}

void CQrtData::SetName(std::string_view name)
{
    name_ = FieldText(name, kNameChars);
}

void CQrtData::SetAddress(std::string_view address)
{
    address_ = FieldText(address, kAddressChars);
}

void CQrtData::SetButtonGroupMask(uint16_t mask)
{
    // Split by shifts, so the order is the same on every machine: 0x0FFF is kept as 0x0F, 0xFF.
    buttonGroupMask_[0] = static_cast<uint8_t>(mask >> 8);
    buttonGroupMask_[1] = static_cast<uint8_t>(mask);
}

uint16_t CQrtData::GetButtonGroupMask() const
{
    return static_cast<uint16_t>(buttonGroupMask_[0] << 8 | buttonGroupMask_[1]);
}

void CQrtData::SetModel(std::string_view model)
{
    const std::string text = FieldText(model, kModelChars);
    // "MKP-64" is not among the named models, so it takes the modular path and gets 0x000F. A
    // caller wanting another mask must set it after the model.
    if (!text.starts_with("MKP") || IsNamedMkpModel(text)) {
        model_ = text;
        SetButtonGroupMask(0);
        return;
    }
    model_ = kModularStoredModel;
    SetButtonGroupMask(ModularMask(text));
}

std::string CQrtData::GetModel() const
{
    if (model_ != kModularStoredModel) {
        return model_;
    }
    return ModelForButtonMask(model_, GetButtonGroupMask());
}

void CQrtData::CopyFrom(const CQrtData& other)
{
    deviceType_ = other.deviceType_;
    deviceFamily_ = other.deviceFamily_;
    name_ = other.name_;
    address_ = other.address_;
    // Only a modular panel's model changes on its way through the display form (its mask is
    // made one of the display form's); any other stored model is its own display form.
    if (other.model_ == kModularStoredModel) {
        // Example: "MKP-160" is stored with mask 0x03FF and displayed as "MKP-192", so the copy
        // gets mask 0x0FFF.
        SetModel(other.GetModel());
    } else {
        model_ = other.model_;
        SetButtonGroupMask(0);
    }
    nodeId_ = other.nodeId_;
    port_ = other.port_;
    reserved_ = other.reserved_;
}

int CQrtData::RefreshFromNetwork()
{
    CDeviceRecord record;
    // Searches with the present name, model and type, so it must come before the setters below
    // overwrite the last two.
    if (!velk::FindDeviceOfModel(GetName(), GetModel(), GetDeviceType(), record)) {
        return 0;
    }
    SetAddress(record.address);
    SetPort(record.port);
    SetDeviceFamily(record.deviceFamily);
    SetDeviceType(record.deviceType);
    SetModel(record.model);
    SetNodeId(record.nodeId);
    return 1;
}

CQrtData::NameBlock CQrtData::GetNameBlock() const
{
    NameBlock block{};
    // The block starts all zero, so the bytes between a shorter name and the node id stay zero.
    std::copy(name_.begin(), name_.end(), block.begin());
    block[17] = nodeId_;
    block[18] = buttonGroupMask_[0];
    block[19] = buttonGroupMask_[1];
    return block;
}

std::string CQrtData::ModelForButtonMask(std::string_view model, uint16_t mask)
{
    if (model == "MKP-64") {
        // One bit is enough for a nibble to count: 0x001F gives "MKP-128". The high nibble matters
        // only when both lower ones have a bit, so 0x0F0F stays "MKP-64", and 0xF000 is not looked
        // at.
        const bool low = (mask & 0x000F) != 0;
        const bool middle = (mask & 0x00F0) != 0;
        const bool high = (mask & 0x0F00) != 0;
        if (low && middle) {
            return high ? "MKP-192" : "MKP-128";
        }
        return "MKP-64";
    }
    if (model == "MKP-72") {
        return (mask & 0x0002) != 0 ? "MKP-72-2" : "MKP-72";
    }
    if (model == "MKP-36") {
        return (mask & 0x0002) != 0 ? "MKP-36-2" : "MKP-36";
    }
    return {};
}

int CQrtData::NodeIdOfNameField(const NameBlock& nameField)
{
    return nameField[17];
}

std::string CQrtData::NormaliseRollCallModel(std::string_view model, const NameBlock& nameField)
{
    // Other models must not reach ModelForButtonMask, which would answer them with the empty text.
    // Example: "MKP-72" with mask bytes 0x00, 0x02 is listed as "MKP-72-2".
    if (model == "MKP-64" || model == "MKP-72" || model == "MKP-36") {
        const uint16_t mask = static_cast<uint16_t>(nameField[18] << 8 | nameField[19]);
        return ModelForButtonMask(model, mask);
    }
    return std::string(model);
}
