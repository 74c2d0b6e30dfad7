// The controller model in the data store and as text: the controller's configuration is the
// data of its device object, the configuration text that the text writer renders and the text
// reader reads.
#include <cstdio>

#include "controller/QX7Editor.h"
#include "controller/QX7TextMerge.h"
#include "controller/QX7TextReader.h"
#include "controller/QX7TextWriter.h"
#include "model/BufferMgr.h"
#include "platform/Prompt.h"
#include "store/TsxDataStore.h"

namespace {

// FindControllerName takes a device for the controller only when both its type and its family
// match these.
constexpr int kControllerType = 1;
constexpr int kControllerFamily = 1;

}  // namespace

int CQX7Editor::RenderConfigText(CBufferMgr& buffer) const
{
    CQX7TextWriter(*this).Render(buffer);
    return 1;
}

namespace {

// Renders into a buffer of its own, closed after writing and opened again for reading to take the
// text out. The result is empty when either open fails or the buffer gives no data.
std::string RenderedText(const CQX7Editor& model, CQX7TextWriter::Places places)
{
    CBufferMgr buffer;
    if (buffer.Open(CBufferMgr::kModeWrite) != 1)
        return {};
    CQX7TextWriter(model, places).Render(buffer);
    buffer.Close(false);
    std::string text;
    if (buffer.Open(CBufferMgr::kModeRead) != 1)
        return {};
    if (const char* data = buffer.GetContiguousData())
        text.assign(data, buffer.GetLength());
    buffer.Close(true);
    return text;
}

}  // namespace

std::string CQX7Editor::RenderConfigText() const
{
    return RenderedText(*this, CQX7TextWriter::Places::kOfListedPools);
}

std::string CQX7Editor::RenderConfigTextWithEveryPlace() const
{
    return RenderedText(*this, CQX7TextWriter::Places::kAll);
}

void CQX7Editor::ParseConfigText(std::string_view text, const std::string& deviceName)
{
    CQX7TextReader(*this).Read(text, deviceName);
}

void CQX7Editor::WriteLevelRowToFile(FILE* file, int levelNumber, const std::string& name,
                                     const std::string& levelType, int signalType, int routerIndex,
                                     const std::string& followLevels, int discInput)
{
    const std::string row = CQX7TextWriter::LevelRow(levelNumber, name, LevelTypeToCode(levelType), signalType,
                                                     routerIndex, followLevels, discInput);
    std::fputs((row + '\n').c_str(), file);
}

int CQX7Editor::ParseConfigText(CBufferMgr& buffer)
{
    return ParseConfigText(buffer, GetDeviceName());
}

// Passes false for stored, so text handed in by a caller goes past the shared text cache; only the
// loads from the data store use it.
int CQX7Editor::ParseConfigText(CBufferMgr& buffer, const std::string& deviceName)
{
    return ReadBuffer(buffer, deviceName, false);
}

// Returns 0 when the buffer cannot be opened or gives no data, otherwise 1 once the text has been
// read. The buffer is closed with false here; a caller that owns it does the final close, as
// CopyConfigFrom does.
int CQX7Editor::ReadBuffer(CBufferMgr& buffer, const std::string& deviceName, bool stored)
{
    if (buffer.Open(CBufferMgr::kModeRead) != 1)
        return 0;
    const size_t length = buffer.GetLength();
    const char* text = buffer.GetContiguousData();
    if (!text) {
        buffer.Close(false);
        return 0;
    }
    // The cache is optional: without one, stored text is parsed directly like any other.
    CControllerTextCache* kept = stored ? GetContext().controllerTexts.get() : nullptr;
    if (kept)
        kept->Read(*this, std::string_view(text, length), deviceName);
    else
        CQX7TextReader(*this).Read(std::string_view(text, length), deviceName);
    // The reader works on a view into this data, so it is freed only after the read.
    buffer.FreeContiguousData();
    buffer.Close(false);
    return 1;
}

// Returns the first matching device in the store's order, or an empty name without a store or a
// match. Edit copies are passed over, since they can have the controller's type and family too.
std::string CQX7Editor::FindControllerName() const
{
    const CTsxDataStore* store = GetDataStore();
    if (!store)
        return {};
    std::string name;
    int slot = -1;
    // The device count bounds the walk, which starts from slot -1 and also ends early on a
    // negative slot.
    for (int step = 0, count = store->GetDeviceCount(); step < count; ++step) {
        slot = store->GetNextDevice(slot, name);
        if (slot < 0)
            break;
        if (!IsEditCopyName(name) && store->GetDeviceType(name) == kControllerType
            && store->GetDeviceFamily(name) == kControllerFamily)
            return name;
    }
    return {};
}

int CQX7Editor::LoadFromDataStore(int loadMode, const std::string& deviceName)
{
    if (deviceName.empty())
        return 0;
    // LoadTextToBuffer is given only the mode, so the name must be set before it. The name stays
    // set even if the load then fails.
    SetDeviceName(deviceName);
    if (LoadTextToBuffer(loadMode) != 1)
        return 0;
    return ReadBuffer(GetTextBuffer(), deviceName, true);
}

// Unlike LoadFromDataStore, this does not call SetDeviceName; the name only picks the text and
// goes to the reader.
int CQX7Editor::LoadByName(const std::string& deviceName)
{
    if (deviceName.empty() || LoadNamedTextToBuffer(deviceName) != 1)
        return 0;
    return ReadBuffer(GetTextBuffer(), deviceName, true);
}

// Hands out the cache's model for the text stored at this moment, leaving this editor untouched.
// Null when there is no store, cache or name, or the text cannot be read.
std::shared_ptr<const CQX7Editor> CQX7Editor::SharedStoredModel(const std::string& deviceName) const
{
    CTsxDataStore* store = GetDataStore();
    CControllerTextCache* kept = GetContext().controllerTexts.get();
    std::string text;
    bool unreadable = false;
    if (!store || !kept || deviceName.empty() || store->ReadDeviceData(deviceName, text, &unreadable) != 1 || unreadable)
        return nullptr;
    return kept->Shared(text, deviceName);
}

int CQX7Editor::SaveToDataStore(const std::string& deviceName)
{
    CTsxDataStore* store = GetDataStore();
    CBufferMgr buffer;
    if (!store || buffer.Open(CBufferMgr::kModeWrite) != 1)
        return 0;
    // Must run before rendering, so that the dropped rows are missing from the stored text as well
    // as from this model.
    DropRowsOfMissingDevices();
    RenderConfigText(buffer);
    buffer.Close(false);
    if (buffer.Open(CBufferMgr::kModeRead) != 1)
        return 0;
    const size_t length = buffer.GetLength();
    const char* text = buffer.GetContiguousData();
    const int stored = text ? store->WriteDeviceData(deviceName, std::string_view(text, length)) : 0;
    buffer.Close(true);
    return stored;
}

// Works out where devices went by comparing the stored controller with this model, and applies
// that map before saving. If nothing stored can be loaded, the map stays empty.
int CQX7Editor::SaveToDataStore(const std::string& deviceName, const std::string& writer)
{
    DeviceIndexMap moved;
    if (CQX7Editor stored(GetContext()); stored.LoadByName(deviceName) == 1)
        moved = MapOfReplacedDevices(stored, *this);
    ApplyIndexMap(moved);
    return SaveToDataStore(deviceName, writer, moved);
}

// Saves and leaves a change note under the writer's name. The old text has to be read before the
// save replaces it. With source 3 moved to 5, the old row 3 is compared with the new row 5, so it
// is not reported as deleted.
int CQX7Editor::SaveToDataStore(const std::string& deviceName, const std::string& writer, const DeviceIndexMap& moved)
{
    CTsxDataStore* store = GetDataStore();
    std::string before;
    if (store)
        store->ReadDeviceData(deviceName, before);
    const int stored = SaveToDataStore(deviceName);
    std::string after;
    // A result of 1 implies a store, so the pointer is not tested again. Moved devices are noted
    // even if the text is the same. When only lines without data differ, such as "#" lines, the
    // description is empty and the writer's name is left out.
    if (stored == 1 && store->ReadDeviceData(deviceName, after) == 1 && (after != before || !moved.Empty())) {
        const std::string change = CQX7TextMerge::DescribeChanges(before, after, moved);
        store->ChangeNotes().Note(deviceName, change.empty() ? std::string() : writer + " " + change, moved);
    }
    return stored;
}

// Copies by way of the configuration text, so only what the text carries comes across. The text is
// read under this editor's own device name.
void CQX7Editor::CopyConfigFrom(const CQX7Editor& other)
{
    CBufferMgr buffer;
    if (buffer.Open(CBufferMgr::kModeWrite) != 1)
        return;
    other.RenderConfigText(buffer);
    buffer.Close(false);
    ParseConfigText(buffer);
    buffer.Close(true);
}

// Replaces only the sources, destinations and groups; levels and routers stay this model's own.
void CQX7Editor::TakeCataloguesOf(const CQX7Editor& other)
{
    Sources = other.Sources;
    Destinations = other.Destinations;
    groups_ = other.groups_;
}

// Asks only when the old-data flag is 1, and any answer but yes leaves the levels alone.
void CQX7Editor::MoveRouterDiscInputToLevels()
{
    if (legacyDiscInputFlag_ != 1)
        return;
    if (velk::ShowMessage("You are Reading an old datastore. Do you want to put the Router disc. input into its levels?",
                          velk::MB_YESNO)
        != velk::IDYES)
        return;
    bool moved = false;
    for (LevelConfigData& level : levels_) {
        if (level.routerIndex.empty())
            continue;
        // Levels on the same router all get its value: two levels with router index "2" both take
        // router 2's disc input. An index that is not a decimal number is looked up as -1.
        level.discInput = GetRouterDiscInput(conftext::DecimalOr(level.routerIndex, -1));
        moved = true;
    }
    if (moved)
        RequestAutomaticExport();
}
