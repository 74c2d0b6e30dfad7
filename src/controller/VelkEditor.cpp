#include "controller/VelkEditor.h"

#include "model/ModelNames.h"
#include "platform/Format.h"
#include "platform/ProgramLog.h"
#include "platform/Prompt.h"
#include "platform/TextFile.h"
#include "store/TsxDataStore.h"

CVelkEditor::CVelkEditor(EditorContext context) : context_(std::move(context))
{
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

int CVelkEditor::KeepEditCopy(CTsxDataStore* store, const std::string& deviceName, const std::string& model,
                              const std::function<int(const std::string& copyName)>& write)
{
    const std::string copyName = CModelNames::MakeEditCopyName(deviceName);
    int kept = 0;
    if (store) {
        // An existing copy keeps its header: only its data is replaced.
        if (store->CreateDevice(copyName, model) != 2) {
            store->SetDeviceType(copyName, store->GetDeviceType(deviceName));
            store->SetDeviceFamily(copyName, store->GetDeviceFamily(deviceName));
            store->SetDeviceModel(copyName, store->GetDeviceModel(deviceName));
        }
        kept = write(copyName) == 1 ? 1 : 0;
    }
    if (!kept) {
        const std::string text =
            velk::Format("The edits of device %s could not be kept in its edit copy", deviceName.c_str());
        velk::WriteProgramLog(text);
        velk::ShowMessage(text, velk::MB_OK | velk::MB_ICONWARNING);
    }
    return kept;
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
    if (!context_.store || deviceName_.empty() || (mode != kLoadEditCopy && mode != kLoadStored))
        return std::nullopt;
    if (mode == kLoadEditCopy) {
        const std::string editCopyName = CModelNames::MakeEditCopyName(deviceName_);
        std::string data;
        bool unreadable = false;
        if (context_.store->ReadDeviceData(editCopyName, data, &unreadable) == 1) {
            // An edit copy that cannot be read is kept, not replaced by the stored copy.
            if (unreadable)
                return std::nullopt;
            return StoredText{std::move(data), editCopyName};
        }
    }
    std::optional<std::string> data = ReadObject(*context_.store, deviceName_);
    if (!data)
        return std::nullopt;
    return StoredText{std::move(*data), {}};
}

int CVelkEditor::FillBuffer(const std::string& bytes)
{
    if (textBuffer_.Open(CBufferMgr::kModeWrite) != 1)
        return 0;
    textBuffer_.PutString(bytes);
    textBuffer_.Close(false);
    return 1;
}

void CVelkEditor::DeleteEditCopy(const std::string& editCopyName) const
{
    context_.store->AcquireDevice(editCopyName);
    context_.store->DeleteDevice(editCopyName);
}

int CVelkEditor::LoadNamedTextToBuffer(const std::string& deviceName)
{
    if (!context_.store || deviceName.empty())
        return 0;
    std::optional<std::string> data = ReadObject(*context_.store, deviceName);
    return data ? FillBuffer(*data) : 0;
}

int CVelkEditor::LoadTextToBuffer(int mode)
{
    if (deviceName_.empty())
        return mode == kLoadStored ? FillBuffer({}) : 0;
    std::optional<StoredText> text = ReadByMode(mode);
    if (!text || !FillBuffer(text->bytes))
        return 0;
    if (!text->editCopyName.empty())
        DeleteEditCopy(text->editCopyName);
    return 1;
}

int CVelkEditor::ExportConfigToFile(int mode, const std::filesystem::path& path)
{
    std::optional<StoredText> text = ReadByMode(mode);
    if (!text || !velk::WriteTextFile(path, text->bytes))
        return 0;
    if (!text->editCopyName.empty())
        DeleteEditCopy(text->editCopyName);
    return 1;
}

bool CVelkEditor::IsLevelMapUnchanged(const LevelMap& map)
{
    for (int level = 0; level < kMapLevels; ++level) {
        if (map[level] != level && map[level] != -1)
            return false;
    }
    return true;
}

void CVelkEditor::RequestAutomaticExport() const
{
    if (context_.requestAutomaticExport)
        context_.requestAutomaticExport();
}
