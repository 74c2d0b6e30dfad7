#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The fixed-layout header of one device of the configuration: its name, how it is found on
// the network (node id, address, port), what it is (type, family, model) and, for the
// modular MKP panels, which 16-key button modules it has.
//
// A model has two forms. Stored, every modular MKP panel is "MKP-64" plus a button-group
// mask; displayed, such a panel is "MKP-64", "MKP-128" or "MKP-192" by its mask. SetModel
// takes either form and GetModel gives the display form.
class CQrtData {
public:
    static constexpr size_t kNameChars = 16;
    static constexpr size_t kModelChars = 19;
    static constexpr size_t kAddressChars = 19;
    // 17 name bytes, the node id, the button-group mask high byte first: the layout a
    // roll-call reply has from its name field on.
    static constexpr size_t kNameBlockSize = 20;
    using NameBlock = std::array<uint8_t, kNameBlockSize>;

    CQrtData() { Reset(); }

    // Reserved -1, family -1, type -1, model, address and name empty, port 0, node id 0, mask 0.
    void Reset();

    void SetName(std::string_view name);  // cut to 16 characters
    const std::string& GetName() const { return name_; }
    void SetAddress(std::string_view address);  // cut to 19 characters
    const std::string& GetAddress() const { return address_; }
    void SetDeviceType(int type) { deviceType_ = static_cast<int16_t>(type); }
    int GetDeviceType() const { return deviceType_; }
    void SetDeviceFamily(int family) { deviceFamily_ = static_cast<int16_t>(family); }
    int GetDeviceFamily() const { return deviceFamily_; }
    void SetPort(int32_t port) { port_ = port; }
    int32_t GetPort() const { return port_; }
    void SetReserved(int32_t reserved) { reserved_ = reserved; }
    int32_t GetReserved() const { return reserved_; }
    void SetNodeId(int nodeId) { nodeId_ = static_cast<uint8_t>(nodeId); }
    int GetNodeId() const { return nodeId_; }
    void SetButtonGroupMask(uint16_t mask);
    uint16_t GetButtonGroupMask() const;

    // Stores the model in its stored form and always sets the mask (0 for every model that
    // is not a modular MKP panel).
    void SetModel(std::string_view model);
    // The display form.
    std::string GetModel() const;
    // The stored form, as kept in the header ("MKP-64" for every modular panel).
    const std::string& GetStoredModel() const { return model_; }

    // Type, family, name, address, model, node id, port and reserved. The model goes through
    // the display form, so a modular panel's mask comes out as 0x000F, 0x00FF or 0x0FFF.
    void CopyFrom(const CQrtData& other);

    // 1 when the roll call lists a device of this name with this display model and type,
    // after taking its address, port, family, type, model and node id; else 0, unchanged.
    int RefreshFromNetwork();

    NameBlock GetNameBlock() const;

    // The model the editors know for a reported model and mask: "MKP-64" becomes "MKP-192"
    // or "MKP-128" by its module nibbles, "MKP-72" and "MKP-36" their "-2" variants when
    // bit 0x0002 is set; any other model gives the empty text.
    static std::string ModelForButtonMask(std::string_view model, uint16_t mask);
    // The node id out of the 20 bytes of a roll-call reply from its name field on.
    static int NodeIdOfNameField(const NameBlock& nameField);
    // The model to list for a roll-call reply: "MKP-64", "MKP-72" and "MKP-36" named by the
    // reply's button-group mask; every other model unchanged.
    static std::string NormaliseRollCallModel(std::string_view model, const NameBlock& nameField);

private:
    int32_t reserved_ = -1;
    int16_t deviceFamily_ = -1;
    int16_t deviceType_ = -1;
    std::string model_;
    std::string address_;
    int32_t port_ = 0;
    std::string name_;
    uint8_t nodeId_ = 0;
    std::array<uint8_t, 2> buttonGroupMask_{};  // high byte first
};
