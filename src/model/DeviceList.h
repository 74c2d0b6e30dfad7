#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Device.h"
#include "model/DeviceNameIndex.h"
#include "platform/Archive.h"

// The devices placed in the configuration, in reusable slots. Slot indexes stay put while a
// device is listed (the diagram's hit test and selection keep them); the list only grows.
// No two used slots hold the same name (exact comparison). A freed slot keeps its header, so
// a name may still be found in free slots (FindSlotByNameChars). Names are found through an
// index of every slot by name, so a look-up costs the same at 8000 devices as at 8. Not
// locked: its owner keeps operations from overlapping.
class CDeviceList {
public:
    static constexpr int kSlotBlock = 30;

    // Brings a device's store object to the type of a model: (device name, display model).
    using RetypeHandler = std::function<void(const std::string& name, const std::string& model)>;

    CDeviceList();

    // A device a load listed: its name (viewing the list's header) and its display model.
    struct ListedDevice {
        std::string_view name;
        std::string model;
    };
    // Brings the store objects of the devices a load listed to their models' types, in slot
    // order.
    using RetypeListedHandler = std::function<void(const std::vector<ListedDevice>& devices)>;

    // The data-store front end that owns the list retypes each added device's object.
    void SetRetypeHandler(RetypeHandler handler) { retype_ = std::move(handler); }
    // A load hands all its devices to it at once (so that the store reads their objects
    // together); without one, each goes through the retype handler.
    void SetRetypeListedHandler(RetypeListedHandler handler) { retypeListed_ = std::move(handler); }

    // 2 when the name is listed (nothing else happens). Else the device's store object is
    // retyped, the caller's header refreshed from the roll call, and a copy of it put in the
    // first free slot (the list grows by 30 when none is free); 1.
    int AddDevice(CQrtData& header);
    // 1 and the slot freed when listed; else 0.
    int RemoveDevice(const std::string& name);
    // Frees every slot from the given one on.
    void Clear(int firstSlot = 0);
    // The used slot holding the name, or -1.
    int FindByName(const std::string& name) const;
    // The first slot, used or free, whose header holds the name, or -1.
    int FindSlotByNameChars(const std::string& name) const;
    // 1 and a copy (CQrtData::CopyFrom) of the listed device's header; else 0.
    int GetDeviceData(const std::string& name, CQrtData& header) const;
    // 1 and the listed device's header becomes a copy of the given one; else 0.
    int SetDeviceData(const std::string& name, const CQrtData& header);
    // The listed device's own header, for reading and setting single fields; nullptr when
    // the name is not listed. Its name must not be changed through it (the index would not
    // know); SetDeviceData renames. The non-const form counts as a change (GetGeneration).
    CQrtData* GetDeviceHeader(const std::string& name);
    const CQrtData* GetDeviceHeader(const std::string& name) const;

    int GetCount() const { return count_; }
    int GetSize() const { return static_cast<int>(slots_.size()); }
    bool IsSlotUsed(int slot) const;
    // 1 and the name of a used slot; 0 and the name emptied for a free slot; 0 and the name
    // untouched for an index outside the slots.
    int GetDeviceName(int slot, std::string& name) const;
    // The next used slot after the given one (-1 to begin) with its name; -1 and the name
    // emptied at the end.
    int GetNextDevice(int slot, std::string& name) const;

    int GetDeviceRect(const std::string& name, DeviceRect& rect) const;
    int SetDeviceRect(const std::string& name, const DeviceRect& rect);
    // The first used slot, in slot order, whose box holds the point; -1 when none.
    int HitTest(int32_t x, int32_t y) const;

    // When listed, the result of refreshing its header from the roll call; else 0.
    int RefreshDevice(const std::string& name);
    // 0 for an index outside the slots. Else the slot is refreshed and selected, newRect is
    // its box grown by 10, every other selected slot is deselected and oldRect is the box
    // (grown by 10) of the last of them in slot order, empty when there was none; 1.
    int SelectDevice(int slot, DeviceRect& newRect, DeviceRect& oldRect);
    bool IsDeviceSelected(int slot) const;

    // Every slot free.
    void OnNewDocument();

    // Changes with every change of the list that its readers can see (devices added, removed
    // or renamed, headers, selection), not with the devices' boxes, which the diagram writes
    // back from what it drew. A copy has the generation of its original until either changes;
    // no two lists otherwise ever have the same one, so a reader that kept the generation of
    // what it last read knows whether that is still the list's content.
    uint64_t GetGeneration() const { return generation_; }

    // The list's section of the .vlk document. Store writes the used slots in slot order.
    void Store(velk::ArchiveWriter& archive) const;
    // Reads a section and lists its devices in the order of the file through AddDevice (a
    // repeated name is dropped); their objects are retyped once all are listed, in that order. The document is outside input: on truncated data, an absurd
    // count or a text longer than its field, false and the list is left as it was.
    bool Load(velk::ArchiveReader& archive);
    // Reads a section's headers without listing them: what Load checks before it lists.
    static bool ReadSection(velk::ArchiveReader& archive, std::vector<CQrtData>& headers);
    // Whether a section reads as ReadSection would read it, without making its headers.
    static bool CheckSection(velk::ArchiveReader& archive);

private:
    // One record of a section as read, its texts viewing the archive's bytes.
    struct SectionRecord {
        int32_t inUse = 0, type = 0, family = 0, port = 0, reserved = 0, nodeId = 0;
        std::string_view address, model, name;
    };
    // The section's record count, checked against what is left of the archive; then each
    // record read into take. False on truncated data, an absurd count or a text longer than
    // its field.
    template <class Counted, class Take>
    static bool WalkSection(velk::ArchiveReader& archive, const Counted& counted, const Take& take);

    void Place(CQrtData& header, int slot);
    void ListLoaded(std::vector<CQrtData>& headers);
    void Grow();
    // Copies a header into a slot, keeping the index of names.
    void SetSlotHeader(int slot, const CQrtData& header);
    void Changed();
    CDevice* FindDevice(const std::string& name);
    const CDevice* FindDevice(const std::string& name) const;
    bool IsSlotIndex(int slot) const { return slot >= 0 && slot < GetSize(); }

    std::vector<CDevice> slots_;
    int count_ = 0;
    // Every slot below it is used.
    int firstFree_ = 0;
    // Every slot, used or free, under the name its header holds.
    CDeviceNameIndex slotsByName_;
    uint64_t generation_ = 0;
    RetypeHandler retype_;
    RetypeListedHandler retypeListed_;
};
