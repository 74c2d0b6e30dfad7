/*
 * Configuration text moves from the data store into the editor's buffer or out to a file, taken
 * from the device's edit copy or its stored copy as the load mode says. Both ways share
 * ReadByMode, which also reports which copy was used, and both delete the edit copy only as their
 * last step, so a failure on the way loses no unsaved work.
 */
#include "controller/VelkEditor.h"

#include "controller/EditSessions.h"

#include "model/ModelNames.h"
#include "platform/Format.h"
#include "platform/ProgramLog.h"
#include "platform/Prompt.h"
#include "platform/TextFile.h"
#include "store/TsxDataStore.h"

CVelkEditor::CVelkEditor(EditorContext context) : context_(std::move(context))
{
    // The map has no initial values of its own, so it must be filled before anything reads it.
    ResetLevelMap();
}

void CVelkEditor::ResetLevelMap()
{
    for (int level = 0; level < kMapLevels; ++level)
        levelMap_[level] = level;
}

CVelkEditor::~CVelkEditor() = default;

void CVelkEditor::MakeEditCopyName(std::string& name)
{
    name = CModelNames::MakeEditCopyName(name);
}

int CVelkEditor::IsEditCopyName(const std::string& name)
{
    return CModelNames::IsEditCopyName(name) ? 1 : 0;
}

std::string CVelkEditor::GetTypeName(const std::string& model)
{
    return CModelNames::GetTypeName(model);
}

int CVelkEditor::GetTypeCode(const std::string& model)
{
    return CModelNames::GetTypeCode(model);
}

namespace {

// The object's data; nothing when it is missing or its data cannot be read.
std::optional<std::string> ReadObject(CTsxDataStore& store, const std::string& name)
{
    std::string data;
    bool unreadable = false;
    if (store.ReadDeviceData(name, data, &unreadable) != 1 || unreadable)
        return std::nullopt;
    return data;
}

}  // namespace

std::optional<CVelkEditor::StoredText> CVelkEditor::ReadByMode(int mode) const
{
    // Other modes, kLoadForSend among them, read nothing here.
    if (!context_.store || deviceName_.empty() || (mode != kLoadEditCopy && mode != kLoadStored))
        return std::nullopt;
    if (mode == kLoadEditCopy) {
        std::string data;
        bool unreadable = false;
        if (CEditSession(deviceName_).ReadEdits(*context_.store, data, unreadable) == 1) {
            // An edit copy that cannot be read is kept, not replaced by the stored copy.
            if (unreadable)
                return std::nullopt;
            return StoredText{std::move(data), true};
        }
    }
    // Reached in stored mode, and in edit-copy mode when the session gave no edits.
    std::optional<std::string> data = ReadObject(*context_.store, deviceName_);
    if (!data)
        return std::nullopt;
    return StoredText{std::move(*data), false};
}

int CVelkEditor::FillBuffer(const std::string& bytes)
{
    // A failed open leaves before anything is written, and the callers then keep the edit copy.
    if (textBuffer_.Open(CBufferMgr::kModeWrite) != 1)
        return 0;
    textBuffer_.PutString(bytes);
    textBuffer_.Close(false);
    return 1;
}

void CVelkEditor::DeleteEditCopy() const
{
    // The store is used without a check: callers come here only after ReadByMode has read from it.
    CEditSession(deviceName_).DiscardEdits(*context_.store);
}

int CVelkEditor::LoadNamedTextToBuffer(const std::string& deviceName)
{
    if (!context_.store || deviceName.empty())
        return 0;
    // The name is read as given, with no look at an edit copy and nothing deleted.
    std::optional<std::string> data = ReadObject(*context_.store, deviceName);
    return data ? FillBuffer(*data) : 0;
}

int CVelkEditor::LoadTextToBuffer(int mode)
{
    // ReadByMode would refuse an empty name, so the empty buffer for stored mode has to be made
    // here.
    if (deviceName_.empty())
        return mode == kLoadStored ? FillBuffer({}) : 0;
    std::optional<StoredText> text = ReadByMode(mode);
    if (!text || !FillBuffer(text->bytes))
        return 0;
    if (text->editCopy)
        DeleteEditCopy();
    return 1;
}

int CVelkEditor::ExportConfigToFile(int mode, const std::filesystem::path& path)
{
    std::optional<StoredText> text = ReadByMode(mode);
    if (!text || !velk::WriteTextFile(path, text->bytes))
        return 0;
    if (text->editCopy)
        DeleteEditCopy();
    return 1;
}

bool CVelkEditor::IsLevelMapUnchanged(const LevelMap& map)
{
    for (int level = 0; level < kMapLevels; ++level) {
        // A map of 0, -1, 2 and so on counts as unchanged; a 5 in entry 3 makes it changed.
        if (map[level] != level && map[level] != -1)
            return false;
    }
    return true;
}

void CVelkEditor::RequestAutomaticExport() const
{
    // Calling an empty std::function would throw.
    if (context_.requestAutomaticExport)
        context_.requestAutomaticExport();
}
