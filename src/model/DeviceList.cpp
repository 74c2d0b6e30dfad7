#include "model/DeviceList.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace {

constexpr int32_t kSelectionMargin = 10;
// Six integers and three texts of at least their length byte: a device with an empty address
// and model and a one-character name takes 28.
constexpr size_t kMinRecordBytes = 6 * 4 + 3;

// One counter for the whole program, so that two lists share a generation only when one is
// a copy of the other.
uint64_t NextGeneration()
{
    static std::atomic<uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

CDeviceList::CDeviceList()
{
    Grow();
    Changed();
}

void CDeviceList::Changed()
{
    generation_ = NextGeneration();
}

void CDeviceList::Grow()
{
    const int first = GetSize();
    slots_.resize(slots_.size() + kSlotBlock);
    for (int slot = first; slot < GetSize(); ++slot) {
        slotsByName_.Add(slots_[slot].header.GetName(), slot);
    }
}

void CDeviceList::SetSlotHeader(int slot, const CQrtData& header)
{
    CQrtData& held = slots_[slot].header;
    if (held.GetName() != header.GetName()) {
        slotsByName_.Remove(held.GetName(), slot);
        slotsByName_.Add(header.GetName(), slot);
    }
    held.CopyFrom(header);
}

int CDeviceList::AddDevice(CQrtData& header)
{
    if (FindByName(header.GetName()) >= 0) {
        return 2;
    }
    int slot = firstFree_;
    while (slot < GetSize() && slots_[slot].inUse) {
        ++slot;
    }
    Place(header, slot);
    return 1;
}

// Lists the header in the first free slot; the slot one past the last grows the list by a block.
void CDeviceList::Place(CQrtData& header, int slot)
{
    if (retype_) {
        retype_(header.GetName(), header.GetModel());
    }
    header.RefreshFromNetwork();
    if (slot == GetSize()) {
        Grow();
    }
    slots_[slot].inUse = true;
    SetSlotHeader(slot, header);
    ++count_;
    firstFree_ = slot + 1;
    Changed();
}

int CDeviceList::RemoveDevice(const std::string& name)
{
    const int slot = FindByName(name);
    if (slot < 0) {
        return 0;
    }
    slots_[slot].inUse = false;
    --count_;
    firstFree_ = std::min(firstFree_, slot);
    Changed();
    return 1;
}

void CDeviceList::Clear(int firstSlot)
{
    const int first = std::max(firstSlot, 0);
    for (int slot = first; slot < GetSize(); ++slot) {
        slots_[slot].OnNewDocument();
    }
    count_ = 0;
    for (const CDevice& device : slots_) {
        count_ += device.inUse ? 1 : 0;
    }
    firstFree_ = std::min(firstFree_, first);
    Changed();
}

int CDeviceList::FindByName(const std::string& name) const
{
    if (const CDeviceNameIndex::Holders* holders = slotsByName_.Find(name)) {
        for (int slot : *holders) {
            if (slots_[slot].inUse) {
                return slot;
            }
        }
    }
    return -1;
}

int CDeviceList::FindSlotByNameChars(const std::string& name) const
{
    const CDeviceNameIndex::Holders* holders = slotsByName_.Find(name);
    return holders == nullptr ? -1 : holders->front();
}

CDevice* CDeviceList::FindDevice(const std::string& name)
{
    const int slot = FindByName(name);
    return slot < 0 ? nullptr : &slots_[slot];
}

const CDevice* CDeviceList::FindDevice(const std::string& name) const
{
    const int slot = FindByName(name);
    return slot < 0 ? nullptr : &slots_[slot];
}

int CDeviceList::GetDeviceData(const std::string& name, CQrtData& header) const
{
    const CDevice* device = FindDevice(name);
    if (device == nullptr) {
        return 0;
    }
    header.CopyFrom(device->header);
    return 1;
}

int CDeviceList::SetDeviceData(const std::string& name, const CQrtData& header)
{
    const int slot = FindByName(name);
    if (slot < 0) {
        return 0;
    }
    SetSlotHeader(slot, header);
    Changed();
    return 1;
}

CQrtData* CDeviceList::GetDeviceHeader(const std::string& name)
{
    CDevice* device = FindDevice(name);
    if (device == nullptr) {
        return nullptr;
    }
    // The caller may set any field but the name.
    Changed();
    return &device->header;
}

const CQrtData* CDeviceList::GetDeviceHeader(const std::string& name) const
{
    const CDevice* device = FindDevice(name);
    return device == nullptr ? nullptr : &device->header;
}

bool CDeviceList::IsSlotUsed(int slot) const
{
    return IsSlotIndex(slot) && slots_[slot].inUse;
}

int CDeviceList::GetDeviceName(int slot, std::string& name) const
{
    if (!IsSlotIndex(slot)) {
        return 0;
    }
    if (!slots_[slot].inUse) {
        name.clear();
        return 0;
    }
    name = slots_[slot].header.GetName();
    return 1;
}

int CDeviceList::GetNextDevice(int slot, std::string& name) const
{
    for (int next = std::max(slot + 1, 0); next < GetSize(); ++next) {
        if (slots_[next].inUse) {
            name = slots_[next].header.GetName();
            return next;
        }
    }
    name.clear();
    return -1;
}

int CDeviceList::GetDeviceRect(const std::string& name, DeviceRect& rect) const
{
    const CDevice* device = FindDevice(name);
    if (device == nullptr) {
        return 0;
    }
    rect = device->rect;
    return 1;
}

int CDeviceList::SetDeviceRect(const std::string& name, const DeviceRect& rect)
{
    CDevice* device = FindDevice(name);
    if (device == nullptr) {
        return 0;
    }
    device->rect = rect;
    return 1;
}

int CDeviceList::HitTest(int32_t x, int32_t y) const
{
    for (int slot = 0; slot < GetSize(); ++slot) {
        if (slots_[slot].inUse && slots_[slot].rect.Contains(x, y)) {
            return slot;
        }
    }
    return -1;
}

int CDeviceList::RefreshDevice(const std::string& name)
{
    CDevice* device = FindDevice(name);
    if (device == nullptr || !device->header.RefreshFromNetwork()) {
        return 0;
    }
    Changed();
    return 1;
}

int CDeviceList::SelectDevice(int slot, DeviceRect& newRect, DeviceRect& oldRect)
{
    if (!IsSlotIndex(slot)) {
        return 0;
    }
    CDevice& device = slots_[slot];
    device.header.RefreshFromNetwork();
    device.selected = true;
    newRect = device.rect.Inflated(kSelectionMargin);
    oldRect = DeviceRect{};
    for (int other = 0; other < GetSize(); ++other) {
        if (other != slot && slots_[other].selected) {
            slots_[other].selected = false;
            oldRect = slots_[other].rect.Inflated(kSelectionMargin);
        }
    }
    Changed();
    return 1;
}

bool CDeviceList::IsDeviceSelected(int slot) const
{
    return IsSlotIndex(slot) && slots_[slot].selected;
}

void CDeviceList::OnNewDocument()
{
    Clear(0);
}

void CDeviceList::Store(velk::ArchiveWriter& archive) const
{
    archive.WriteLong(count_);
    for (const CDevice& device : slots_) {
        if (!device.inUse) {
            continue;
        }
        const CQrtData& header = device.header;
        archive.WriteLong(1);
        archive.WriteLong(header.GetDeviceType());
        archive.WriteLong(header.GetDeviceFamily());
        archive.WriteString(header.GetAddress());
        archive.WriteString(header.GetModel());
        archive.WriteString(header.GetName());
        archive.WriteLong(header.GetPort());
        archive.WriteLong(header.GetReserved());
        archive.WriteLong(header.GetNodeId());
    }
}

bool CDeviceList::Load(velk::ArchiveReader& archive)
{
    // Read the whole section before touching the list, so a damaged document changes
    // nothing and retypes no store object.
    std::vector<CQrtData> headers;
    if (!ReadSection(archive, headers)) {
        return false;
    }
    // The devices are listed first and their store objects retyped after, in the same order: a
    // retype reads its object's header from the disk, and the store reads all of them together
    // when it is handed the whole list.
    Clear(0);
    ListLoaded(headers);
    if (retypeListed_) {
        std::vector<ListedDevice> devices;
        devices.reserve(static_cast<size_t>(count_));
        for (int slot = 0; slot < count_; ++slot) {
            const CQrtData& listed = slots_[slot].header;
            devices.push_back({listed.GetName(), listed.GetModel()});
        }
        retypeListed_(devices);
    } else if (retype_) {
        for (int slot = 0; slot < count_; ++slot) {
            const CQrtData& listed = slots_[slot].header;
            retype_(listed.GetName(), listed.GetModel());
        }
    }
    return true;
}

// After Clear every slot is free: the k-th new name takes slot k, a name seen before is dropped,
// as AddDevice would list them one by one. Every slot a load fills changes its name, so the
// index of names is made anew as the slots fill, and the slots left free join it at the end.
void CDeviceList::ListLoaded(std::vector<CQrtData>& headers)
{
    // The slots grow a block at a time as before; the room for them is taken once (an
    // 8000-device document would otherwise move its slots some twenty times).
    const size_t blocks = (headers.size() + kSlotBlock) / kSlotBlock;
    slots_.reserve(std::max(slots_.size(), blocks * kSlotBlock));
    CDeviceNameIndex names;
    names.Reserve(headers.size() + kSlotBlock);
    int slot = 0;
    for (CQrtData& header : headers) {
        if (!names.AddFirst(header.GetName(), slot)) {
            continue;
        }
        header.RefreshFromNetwork();
        if (slot == GetSize()) {
            slots_.resize(slots_.size() + kSlotBlock);
        }
        CDevice& device = slots_[static_cast<size_t>(slot++)];
        device.inUse = true;
        device.header.CopyFrom(header);
    }
    for (int free = slot; free < GetSize(); ++free) {
        names.Add(slots_[static_cast<size_t>(free)].header.GetName(), free);
    }
    slotsByName_ = std::move(names);
    count_ = slot;
    firstFree_ = slot;
    Changed();
}

template <class Counted, class Take>
bool CDeviceList::WalkSection(velk::ArchiveReader& archive, const Counted& counted, const Take& take)
{
    int32_t count = 0;
    if (!archive.ReadLong(count) || count < 0 || static_cast<size_t>(count) > archive.Remaining() / kMinRecordBytes) {
        return false;
    }
    counted(static_cast<size_t>(count));
    for (size_t at = 0; at < static_cast<size_t>(count); ++at) {
        SectionRecord record;
        if (!archive.ReadLong(record.inUse) || !archive.ReadLong(record.type) || !archive.ReadLong(record.family) ||
            !archive.ReadString(record.address, CQrtData::kAddressChars) ||
            !archive.ReadString(record.model, CQrtData::kModelChars) ||
            !archive.ReadString(record.name, CQrtData::kNameChars) || !archive.ReadLong(record.port) ||
            !archive.ReadLong(record.reserved) || !archive.ReadLong(record.nodeId)) {
            return false;
        }
        take(at, record);
    }
    return true;
}

bool CDeviceList::ReadSection(velk::ArchiveReader& archive, std::vector<CQrtData>& headers)
{
    return WalkSection(
        archive, [&headers](size_t count) { headers.assign(count, CQrtData()); },
        [&headers](size_t at, const SectionRecord& record) {
            CQrtData& header = headers[at];
            header.SetDeviceType(record.type);
            header.SetDeviceFamily(record.family);
            header.SetAddress(record.address);
            header.SetModel(record.model);
            header.SetName(record.name);
            header.SetPort(record.port);
            header.SetReserved(record.reserved);
            header.SetNodeId(record.nodeId);
        });
}

bool CDeviceList::CheckSection(velk::ArchiveReader& archive)
{
    return WalkSection(archive, [](size_t) {}, [](size_t, const SectionRecord&) {});
}
