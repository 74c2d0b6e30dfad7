#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "controller/ControllerTextCache.h"
#include "controller/HostedEditor.h"
#include "model/BufferMgr.h"

class CTsxDataStore;

// What an editor reaches beyond its own members: the document's data store and the
// application's automatic-export flag. The application fills one at start-up and hands it to
// every editor it builds; the send runs hand the same one to their temporary editors. An
// editor without a store has nothing to load from or store into (those operations give 0).
struct EditorContext {
    CTsxDataStore* store = nullptr;
    // Sets the application's automatic-export flag (the next commit of the document runs the
    // automatic export). May be called on the scheduler's thread.
    std::function<void()> requestAutomaticExport;
    // The controller model last read from the store, shared by every copy of the context.
    std::shared_ptr<CControllerTextCache> controllerTexts = std::make_shared<CControllerTextCache>();
    // A configuration the user stored from a face (its OK, Save or Program, a paste) is a change
    // of the document, also after a save: a close asks before it puts the last save back. User-
    // interface thread only; empty where nothing is marked (imports and runs mark their own).
    std::function<void()> markModified = nullptr;
};

// The data face of every device editor's base: the device the editor works on, its
// configuration text in memory, and the rules by which a device's configuration is found,
// loaded and stored in the data store (edit copies, load modes, type names), plus the level
// map an editor sends its logical levels by. It touches no widget and no shared file, so any
// thread may use it; one editor object is used by one thread at a time.
//
// Edit copies: while a device is edited, its unsaved configuration lives in a second store
// object named by MakeEditCopyName ("CAM1" gives "CAM1___________$"), which the device's edit
// session (CEditSession) writes, reads and deletes.
//
// Every editor is also what the working view hosts (CHostedEditor): an editor overrides the
// host operations it offers.
class CVelkEditor : public CHostedEditor {
public:
    // Load modes of every editor's LoadDevice: the edit copy first (it is then deleted), the
    // stored copy only, and a temporary editor rendering a file for a send run (which reads the
    // stored copy).
    static constexpr int kLoadEditCopy = 0xFEED;
    static constexpr int kLoadStored = 0xBEEF;
    static constexpr int kLoadForSend = 2;
    static constexpr int kMapLevels = 16;
    using LevelMap = std::array<int32_t, kMapLevels>;

    explicit CVelkEditor(EditorContext context = {});
    ~CVelkEditor() override;
    CVelkEditor(const CVelkEditor&) = delete;
    CVelkEditor& operator=(const CVelkEditor&) = delete;

    const EditorContext& GetContext() const { return context_; }
    // An editor the working view holds for the program's life meets each document's store here.
    void SetContext(EditorContext context) { context_ = std::move(context); }
    CTsxDataStore* GetDataStore() const { return context_.store; }
    // The name under which the editor loads, exports and stores its configuration.
    const std::string& GetDeviceName() const { return deviceName_; }
    void SetDeviceName(const std::string& name) { deviceName_ = name; }

    // --- names in the data store (the model table of the model layer) ---
    static void MakeEditCopyName(std::string& name);
    static int IsEditCopyName(const std::string& name);
    // "RLP-64/8" gives "rlp64"; empty for a model outside the table (exact, case-sensitive).
    static std::string GetTypeName(const std::string& model);
    // The code an editor announces its model by; 0 outside the table.
    static int GetTypeCode(const std::string& model);

    // --- configuration text ---
    // The buffer's content replaced by the named device's stored data. 1 when the store gave
    // it; 0 for an empty name, a missing or unreadable object, or a buffer that cannot be
    // opened (the buffer then keeps what it held).
    int LoadNamedTextToBuffer(const std::string& deviceName);
    // The buffer filled for the editor's device by the mode (0xFEED, 0xBEEF). 1 when filled.
    // With an empty device name 0xBEEF leaves the buffer empty and gives 1, 0xFEED gives 0.
    // An edit copy that was read is deleted once its bytes are in the buffer.
    int LoadTextToBuffer(int mode);
    // The configuration chosen as by LoadTextToBuffer, written to a file in text mode (CR LF
    // on disk), whole or not at all. 1 when written; 0 for an empty device name (no file), a
    // missing object or a file that cannot be written. An edit copy that was used is deleted
    // only after the file was written.
    int ExportConfigToFile(int mode, const std::filesystem::path& path);
    CBufferMgr& GetTextBuffer() { return textBuffer_; }

    // --- level map: entry i is the physical level (from 0) logical level i+1 is sent to ---
    LevelMap& GetLevelMap() { return levelMap_; }
    const LevelMap& GetLevelMap() const { return levelMap_; }
    // Unchanged when every entry i is i or -1 (the strip's level-map button then shows so).
    static bool IsLevelMapUnchanged(const LevelMap& map);
    // Every logical level on its own physical level, as a new editor has it.
    void ResetLevelMap();

protected:
    // Sets the application's automatic-export flag, when the context gives a way to.
    void RequestAutomaticExport() const;

private:
    struct StoredText {
        std::string bytes;
        bool editCopy = false;  // the bytes are those of the edit copy
    };
    // The device's text by the mode, or nothing (missing object, unreadable data, other mode).
    std::optional<StoredText> ReadByMode(int mode) const;
    int FillBuffer(const std::string& bytes);
    // The edit copy that was read goes.
    void DeleteEditCopy() const;

    EditorContext context_;
    std::string deviceName_;
    LevelMap levelMap_;
    CBufferMgr textBuffer_;
};
