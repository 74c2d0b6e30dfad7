#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controller/EditSessions.h"
#include "controller/LevelRows.h"
#include "controller/QX7Editor.h"
#include "controller/RouterRows.h"

class CEditorHost;
class CTsxDataStore;

// What the controller page hands the tie-lines dialog: the page's model (its pool and tie-line
// tables are edited in place), the model's two tie-line limits (taken back on IDOK), the MX
// router's maximum inputs and outputs as the page shows them, and the page's level list.
struct TieLinesRequest {
    CQX7Editor& model;
    int maxTieLines = 0;
    int maxSearch = 0;
    int maxInputs = 0;
    int maxOutputs = 0;
    const CLevelRows& levels;
};
// Runs the tie-lines dialog; velk::IDOK or velk::IDCANCEL.
using TieLinesEditor = std::function<int(TieLinesRequest&)>;

// The controller page without its widgets: the seven parameter fields and the router and level
// rows are the working copy of the page's controller model, written into it only when the page
// is stored (Save, OK, leaving the tab). Loading, storing, the list commands with their side
// effects on the model, the OK question and the old-store upgrade are here; the page widget
// shows the fields and rows and calls these operations. Questions go through the prompt.
//
// A plain class used on the user-interface thread.
class CQX7PageModel {
public:
    enum Field { kMaxInputs, kMaxOutputs, kMaxLevels, kDiscInput, kMmDiscOutput, kPartylineOutputs, kPartylinePanels,
                 kFieldCount };
    // The control ids of the fields, in Field order.
    static constexpr std::array<int, kFieldCount> kFieldIds = {1107, 1108, 1109, 1110, 1090, 1091, 1092};
    static constexpr int kMaxRouters = 16;
    static constexpr int kMaxLevelRows = 16;
    // The code OK and Cancel close the controller's tab with.
    static constexpr int kControllerCode = 13;
    static constexpr const char* kControllerModel = "QX7-REV-02";

    explicit CQX7PageModel(EditorContext context = {});

    // The document's store and the automatic-export request, for the page and its model.
    void SetContext(const EditorContext& context);
    CTsxDataStore* Store() const { return model_.GetDataStore(); }
    CQX7Editor& Model() { return model_; }
    void SetView(CEditorHost* view) { view_ = view; }
    void SetTieLinesEditor(TieLinesEditor editor) { tieLinesEditor_ = std::move(editor); }
    const std::string& DeviceName() const { return deviceName_; }

    std::array<std::string, kFieldCount> Fields;
    CRouterRows Routers;
    CLevelRows Levels;
    int Changed = 0;
    int LegacyFlag = 0;

    // --- opening, loading and storing ---
    void OnInitDialog();
    // The page filled for the device; "Data could not be loaded for device %s" when it could
    // not be. The result of LoadIntoPage.
    int LoadDevice(const std::string& name, int loadMode);
    // 0xBEEF reads the stored copy; every other mode the edit copy when there is one (then
    // deleted), else the stored copy. 1 when one was read; 0 leaves the model as it was and
    // the page shows it.
    int LoadIntoPage(int loadMode, const std::string& name);
    void FillFromModel();
    void CopyPageToModel();
    // Save (1124): the page into the model, the level edits replayed, the model stored.
    int OnSave();
    // OK: the page stored, then its tab closed; velk::IDOK. velk::IDCANCEL when the level
    // question was not answered Yes (the page was cancelled). 0 when the store refused the
    // device's configuration: "Data could not be stored for device %s" is shown and the tab
    // stays open with the page's edits.
    int OnOK();
    void OnCancel();
    // Leaving the tab: the page into the model and the model into the device's edit copy. 1 when
    // stored, or when the page holds no edits (then no edit copy is left); a failure is logged
    // and shown.
    int SaveEditCopy(const std::string& name);
    // Yes to the save's question for the controller's session: the edit copy's text stored as
    // the device's configuration, merged over the session's base as the page's own store does,
    // its level edits replayed; the session's base becomes what was stored. 1 when stored.
    int StoreSessionEdits(CEditSession& session, const std::string& editCopy);

    // The session of the controller's tab (CHostedEditor::ShowSession): its edit copy, the
    // page's base and the level edits the page queued. A device loaded under another name leaves
    // it; a page with none keeps no edit copy and asks nothing about outside changes.
    void ShowSession(CEditSession* session);
    void ForgetSession(const CEditSession& session);

    // Asked when the page and another writer changed the same rows of the configuration: the
    // device, what the other writer did, the rows both changed.
    static constexpr const char* kConflictQuestion =
        "%s was changed outside its page while the page was open: %s. The page changed these too: %s. Yes "
        "stores the page's version of these over that change; No keeps that change and drops the page's "
        "edits to them.";

    // Said when the controller's tab closes (OK, Cancel, or otherwise) while the page holds places
    // of destinations in tie-line pools the stored configuration lacks: the device, the places.
    static constexpr const char* kPlacesDropped =
        "The tie-line pools deleted on the page of %s are not in its stored configuration: the places "
        "destinations held in them are dropped (%s).";

    // --- list commands ---
    void OnAddRouter();
    void OnDeleteRouter();
    void OnEditRouter();
    void RefreshLevelRouters();
    void OnAddLevel();
    void OnDeleteLevel();
    void OnEditLevel();
    // The rows whose router column is empty; the first one's name when asked.
    int CountLevelsWithoutRouter(std::string* firstName = nullptr) const;

    // --- the doors ---
    void OnTieLines();
    void OnSalvos();
    void OnSerialPorts();

    // After a load through the tab: offers to put the routers' old disconnect inputs into
    // their levels.
    void OfferDiscInputUpgrade();

    // A new controller device of type 1, family 1 and model "QX7-REV-02". 1 when created.
    static int CreateControllerDevice(CTsxDataStore& store, const std::string& name);

private:
    // The base of the tab's session; nullptr when it has none.
    const CEditSession::Base* BaseOf() const;
    // The base a session takes from what the page stored or read, marked now.
    CEditSession::Base BaseFrom(const std::string& text) const;
    // The page's session starts from the stored text: its base, and an empty level-edit queue.
    void StartSession(const std::string& name);
    void TakeStoredAsBase(const std::string& name);
    // The page's base becomes what it just stored.
    void TakeAsBase(const std::string& text);
    // What other writers did to the device since the base, in a person's words; moved is the
    // index map of their changes, which the merge took from the change notes.
    std::string OutsideChange(const std::string& theirs, const CEditSession::Base& base, const std::string& name,
                              const DeviceIndexMap& moved) const;
    // The page's fields and rows written into the model as its store does, the model rendered.
    std::string RenderAsPageStoresIt();
    // The device's stored configuration so rendered; empty when it cannot be read.
    std::string StoredAsPageStoresIt(const std::string& name) const;
    // The edited model made the stored configuration as it is now with the parts the page
    // changed since the base; parts changed on both sides are asked about. Without a base only
    // the page's level change is made on the model's rows.
    void MergeStoredChanges(CQX7Editor& edited, const std::string& name, const CEditSession::Base* base);
    // Save and OK: the page merged into the stored configuration and stored; 1 when stored.
    int StorePage();
    // The model's unwritten places (CQX7Editor::UnwrittenPlaces) noted for the page's next read
    // of the device, in the frame of the page's base.
    void NoteUnwrittenPlaces();
    // The places noted put back into the model just read for the device: as they are when it
    // read the page's own edit copy, after others' moves of the devices since when it read the
    // stored copy.
    void TakeBackUnwrittenPlaces(const std::string& name, bool fromEditCopy);
    void StoreChangedFlag();
    // The level edits replayed on the model's catalogues; the session's queue is used up.
    void ApplyLevelEdits(CQX7Editor& model, const CEditSession* session) const;
    void ShowLevelCount();
    // The stored controller's catalogues both hold a device; else the message is shown.
    bool CataloguesConfigured(const char* message) const;
    // The levels defined before the page's edits: the base's, else the model's as loaded.
    unsigned LevelMaskBefore(const CEditSession::Base* base) const;
    // The levels defined before (a mask) become those after: the custom status rows' level
    // flags and the pools' level masks follow.
    static void FollowLevelTable(CQX7Editor& model, unsigned before, unsigned after);
    // The model's rows moved by the map, its catalogues the stored ones, its rows made to follow
    // the level change.
    static void IntoFrameOf(CQX7Editor& model, const DeviceIndexMap& moved, const CQX7Editor& stored,
                            unsigned before, unsigned after);
    // The page's held rows (in the frame of both models) given to the base, and to the stored
    // side where its row of the destination is still the base's.
    static void HoldPlaces(const std::vector<DestTiePool>& held, CQX7Editor& base, CQX7Editor& stored);
    // The configuration the base holds, read from its text.
    std::unique_ptr<CQX7Editor> ModelOfBase(const CEditSession::Base& base) const;
    // The model's places in pools the base's pool table lacks, of destinations the base holds, in
    // a person's words ("tie pool 5 of destination 1 (MON)").
    std::vector<std::string> PlacesTheStoreLacks(const CEditSession::Base& base) const;

    CQX7Editor model_;
    std::string deviceName_;
    // The tab's session, which holds the page's base (the stored text, rendered as the page
    // stores it, and the change-note mark from which on other writers' changes count).
    CEditSession* session_ = nullptr;
    CEditorHost* view_ = nullptr;
    TieLinesEditor tieLinesEditor_;
    unsigned loadedLevelMask_ = 0;
    // What the page's model holds that no text carries, a destination's place in a pool the
    // pool table lacks: kept while the tab is open, across the texts the page reads back (its
    // edit copy, what it stored), so that the pool added back at its index has its places again.
    // The device, the rows, and the change-note mark from which on others' moves count for them.
    struct UnwrittenPlaces {
        std::string device;
        std::vector<DestTiePool> rows;
        size_t noteMark = 0;
    };
    UnwrittenPlaces unwritten_;
};
