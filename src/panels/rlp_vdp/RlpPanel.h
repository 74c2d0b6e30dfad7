#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "panels/framework/PanelKeys.h"
#include "panels/rlp_vdp/RlpFamilyTable.h"

class CButtonList;
class CControllerCatalogue;
class CSrcDestDeviceDef;
class CSrcDestDeviceList;

// The numbers an RLP panel's keys are read and changed by.
namespace rlpkeys {

// The sides of a key, a drag and a catalogue.
inline constexpr int kSources = 1;
inline constexpr int kDestinations = 2;
// The labels that carry a keypad key's groups, and the halves a key's devices are held in.
inline constexpr int kSourceGroupLabel = 2;
inline constexpr int kDestinationGroupLabel = 3;
inline constexpr int kUpperDevice = 1;
inline constexpr int kLowerDevice = 2;
// A blank group label: one space, as the face is built and a right click leaves it.
inline constexpr const char* kBlank = " ";
// The one key of the default-destination list, and the button number the file gives it.
inline constexpr int kDefaultDestinationKey = 0;
inline constexpr int kDefaultDestinationButton = 22;
// A position: a key's index, with the half bit for the lower half of a key of two halves.
inline constexpr int kLowerHalf = kHalfBit;
inline constexpr int kKeyMask = kKeyBits;

// A side as drags give it: 1 sources, anything else destinations.
constexpr int SideOf(int kind)
{
    return kind == kSources ? kSources : kDestinations;
}
constexpr int GroupLabel(int side)
{
    return side == kSources ? kSourceGroupLabel : kDestinationGroupLabel;
}

}  // namespace rlpkeys

// The catalogue of one side as the file's writers and readers walk it: its devices in slot order
// with their group, and its groups in order of first appearance with their devices.
struct RlpCatalogueView {
    struct Group {
        std::string name;
        std::vector<const CSrcDestDeviceDef*> devices;
    };
    // Each device with the position of its group in groups.
    std::vector<std::pair<const CSrcDestDeviceDef*, size_t>> devices;
    std::vector<Group> groups;
    std::unordered_map<std::string, size_t> byName;
    // The groups by name in the one filling of blanks a file's rows are compared in
    // (rlppanel::Aligned to 8 characters), the first group of such a name.
    std::unordered_map<std::string, size_t> byAlignedName;

    const Group* Find(const std::string& name) const;
    const Group* FindAligned(const std::string& alignedName) const;
};

struct RlpPanel;

// The views of both sides of one catalogue, each made when a panel first asks for it: the panels
// that read through one catalogue that does not change (each panel of a deletion's replay) walk
// it once between them. A panel over another catalogue starts the views afresh.
class RlpCatalogueViews {
public:
    std::shared_ptr<const RlpCatalogueView> Of(const RlpPanel& panel, int side);
    // The views made so far: at most one a side while the panels share a catalogue.
    int Made() const { return made_; }

private:
    const CControllerCatalogue* catalogues_ = nullptr;
    std::array<std::shared_ptr<const RlpCatalogueView>, 3> views_;
    int made_ = 0;
};

// An RLP panel as data, whoever holds it (an editor, a test): the keys of its model's face, its
// default destination (the one key of a second list, on the models that have one) and the
// controller's catalogue, by which its keys name devices and groups. A view that only reads
// them: what the panel's file and its assignment rules ask of the keys. The lists and the
// catalogue must remain live while it is used. The changes are the functions of rlppanel
// below, which take the list to change besides the view of it.
struct RlpPanel {
    const RlpModelRow& model;
    const CButtonList& keys;
    const CButtonList& defaultDestination;
    const CControllerCatalogue& catalogues;
    // Views of the catalogue shared with other panels over it, when it does not change while
    // they are kept; null: each view is made for this panel.
    RlpCatalogueViews* views = nullptr;

    const CSrcDestDeviceList& Catalogue(int side) const;

    // --- the keys (index order of the face) ---

    // Function for an index outside the face.
    RlpKeyRole KeyRole(int key) const;
    // A key of two halves (a source key or the destination key).
    bool HasHalves(int key) const;
    // A key of two halves on a model whose halves hold catalogue indexes.
    bool HoldsIndexes(int key) const;
    // The catalogue device a direct key's half (rlpkeys::kUpperDevice or kLowerDevice) holds;
    // null for none or one the catalogue does not hold.
    const CSrcDestDeviceDef* HeldDevice(int key, int half, int side) const;
    // Whether a half holds something at all (a name, or an index other than -1).
    bool HalfHolds(int key, int half) const;
    // The 8-character name of the device a direct key holds, on its lower half when asked: as
    // the key holds it, or for a half that holds an index the catalogue's name of that index
    // (empty when the catalogue has no device there). Empty for none.
    std::string HalfDevice(int key, bool lower) const;
    // The keypad unit of a key, -1 for any other key; the key of a unit, -1 for none.
    int KeyUnit(int key) const;
    int KeyOfUnit(int unit) const;
    // The next key after this one that has its role, in index order; -1 when none follows.
    int NextKeyOfRole(int key) const;
    // The group a keypad key carries for a side (1 sources: lower label, 2 destinations: third
    // label), as stored.
    std::string KeypadGroup(int key, int side) const;
    // The groups of the keypad keys of a side, trimmed, in unit order 0 to 19, empty ones passed
    // over.
    std::vector<std::string> KeypadGroups(int side) const;
    // A direct key of the side (for destinations also a key of two halves).
    bool IsDirectKeyOfSide(int key, int side) const;
    // The first key after this one that is a direct key of the side; -1 for none.
    int NextDirectKeyOfSide(int key, int side) const;
    // A keypad key or a direct key of the side.
    bool IsKeyOfSide(int key, int side) const;
    // The position a drop goes on with after this one: the lower half of a key of two halves
    // after its upper half, else the next key of the role; -1 when none follows.
    int NextPosition(int position) const;
    // The devices the direct keys of a side hold, in key order (upper half before lower half).
    std::vector<std::string> DirectDeviceNames(int side) const;
    // The catalogue indexes of the sources on the direct source keys' upper halves, in key order.
    std::vector<int> DirectSourceIndexes() const;

    // --- groups and names ---

    // True when the group name of a device (its name and 8-character group id) equals exactly
    // the group that some keypad key carries for the side.
    bool IsGroupOnKeypad(const std::string& deviceName, int groupId, int side) const;
    // The catalogue of a side walked once: its devices and their groups (the shared views'
    // when the panel has them).
    std::shared_ptr<const RlpCatalogueView> ViewCatalogue(int side) const;
    // The catalogue device a file names: its 8-character name as read, or the same name in
    // another filling of blanks; nullptr when the catalogue does not hold it.
    const CSrcDestDeviceDef* FindFileName(int side, const std::string& field) const;

    // --- the default destination (models with one) ---

    // The destination's 8-character name; empty for none.
    std::string DefaultDestination() const;
};

namespace rlppanel {

// A name in the one filling of blanks the writers give it: trimmed, its number re-aligned to
// the width, filled with blanks on the right.
std::string Aligned(std::string text, int width);

// The model's face as a fresh key list, and (on a model with one) a default-destination list
// without a destination: nothing of a panel shown before stays.
void AddDefaultKeys(const RlpModelRow& model, CButtonList& keys, CButtonList& defaultDestination);
// A device put on a position of a role that takes it: a direct key's half (its name, or its
// index on the models whose halves hold indexes), or a keypad key's group of the side as the
// controller splits the device's name. False for any other position. keys is the panel's key list.
bool PlaceDevice(const RlpPanel& panel, CButtonList& keys, int position, const CSrcDestDeviceDef& device, int side);
// A direct key's half emptied.
void ClearHalf(const RlpPanel& panel, CButtonList& keys, int key, int half);
// The name becomes the default destination; a name the destination catalogue does not hold
// leaves none. Nothing on a model without one.
void SetDefaultDestination(const RlpPanel& panel, CButtonList& defaultDestination, const std::string& name);

}  // namespace rlppanel
