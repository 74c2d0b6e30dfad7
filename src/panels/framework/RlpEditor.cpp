/*
 * Loads a panel's stored text into the editor's state, renders that state back to text, and asks
 * before a store would replace content the user has not seen. LoadDevice resets the per-device
 * fields, builds the frame, attaches a controller catalogue and then reads the text, in that
 * order. Two pieces of state steer the questions before a store: storedCopyUnread_, and the
 * session's base, which keeps the stored bytes and their rendering. The catalogue may be borrowed
 * from a run or shared with the document, and EditController turns it into the editor's own copy
 * before a change.
 */
#include "panels/framework/RlpEditor.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

#include "controller/HostedEditor.h"
#include "model/ConfNameFormatter.h"
#include "model/ConfParse.h"
#include "model/DeviceDiscovery.h"
#include "model/ModelNames.h"
#include "model/QrtData.h"
#include "panels/framework/DeletionReplay.h"
#include "panels/framework/LogtoPhy.h"
#include "panels/framework/PanelScreenFace.h"
#include "platform/Format.h"
#include "platform/ProgramLog.h"
#include "platform/Prompt.h"
#include "store/TsxDataStore.h"

std::atomic<CRlpEditor::PaneMode> CRlpEditor::paneMode_{PaneMode::PanelKeys};
std::atomic<int> CRlpEditor::nextExcludeRow_{0};

namespace {

constexpr int kPanelDeviceType = 4;
constexpr int kRouterFamily = 1;
constexpr int kProgramBackupEvent = 2;

void ShowLoadFailure(const std::string& deviceName)
{
    velk::ShowMessage(velk::Format("Data could not be loaded for device %s", deviceName.c_str()));
}

void ShowStoreFailure(const std::string& deviceName)
{
    velk::ShowMessage(velk::Format("Data could not be stored for device %s", deviceName.c_str()));
}

}  // namespace

namespace {

// Throws instead of returning null, so row_ points at a panel model's row from construction on.
const CModelNames::Row& PanelRow(std::string_view model)
{
    const CModelNames::Row* row = CModelNames::Find(model);
    if (row == nullptr || !CModelNames::IsPanelModel(model))
        throw std::invalid_argument("not a panel model: " + std::string(model));
    return *row;
}

}  // namespace

// controller_ is built from the member context_, since the parameter has been moved from by then;
// context_ must therefore be declared before controller_.
CRlpEditor::CRlpEditor(std::string_view model, PanelEditorContext context)
    : CVelkEditor(context), row_(&PanelRow(model)), context_(std::move(context)), controller_(context_)
{
    fields_.header.fileFormat = "00.05";
    fields_.header.fileRevision = "1";
    fields_.header.nodeId = "0";
    // Both values are static and so shared by the editors of all panels: building an editor of
    // such a model resets them for the others too.
    if (row_->panelFile.resetsPaneMode) {
        paneMode_ = PaneMode::PanelKeys;
        nextExcludeRow_ = 0;
    }
}

CRlpEditor::~CRlpEditor() = default;

bool CRlpEditor::SelectModel(std::string_view model)
{
    const CModelNames::Row* row = CModelNames::Find(model);
    // A switch is possible only between panel models of the same editor class; on false the
    // present model stays.
    if (row == nullptr || row->editorClass != row_->editorClass || !CModelNames::IsPanelModel(model))
        return false;
    if (row != row_) {
        row_ = row;
        OnModelSelected();
    }
    return true;
}

// --- host contract -------------------------------------------------------------------------

int CRlpEditor::LoadDevice(const std::string& deviceName, int loadMode, bool loadController)
{
    // Checked before anything is reset, so a refused load leaves the editor with the panel it had.
    if (loadMode == kLoadEditCopy && EditCopyNameClashes(deviceName))
        return 0;
    loadMode_ = loadMode;
    ResetDeviceSettings();
    // A send on a model with exclude lists builds the controls alone. The other way, through
    // InitPanelFrame, also resets the node id, the file revision and the exclude lists.
    if (row_->panelFile.HasExcludeLists() && loadMode == kLoadForSend) {
        CreatePanelFrame();
    } else {
        if (row_->panelFile.HasExcludeLists()) {
            fields_.header.customerName.clear();
            fields_.header.fileFormat = "00.05";
        }
        InitPanelFrame();
    }
    AddDefaultButtons();
    SetDeviceName(deviceName);
    // The catalogue has to be in place before the text is read, because exclude names are checked
    // against it during the reading.
    if (loadController)
        LoadController();
    if (view_ != nullptr)
        view_->SetCurrentDevice(row_->typeCode, deviceName);
    // A device loaded without its tab (the view's editor used for another device) is not the
    // tab's: its edits and base are not the session's.
    if (session_ != nullptr && session_->Name() != deviceName)
        session_ = nullptr;
    const int loaded = LoadFromDataStore(loadMode);
    if (!loaded)
        ShowLoadFailure(deviceName);
    // Set after a failed load too. StoreEditCopy then finds the device open with storedCopyUnread_
    // set and tells the user that no edit copy is kept.
    openDeviceName_ = deviceName;
    return loaded;
}

int CRlpEditor::LoadDeviceWithController(const std::string& deviceName, int loadMode, CQX7Editor& controller)
{
    // Read through the run's model until the editor changes it (EditController): a copy for
    // each of a run's panels would cost more than the panel itself.
    storedController_.reset();
    // Borrowed, not owned: the run's model must stay alive until EditController has copied it or
    // another load has replaced the pointer.
    runController_ = &controller;
    return LoadDevice(deviceName, loadMode, false);
}

void CRlpEditor::LoadController()
{
    runController_ = nullptr;
    storedController_.reset();
    const std::string controllerName = controller_.FindControllerName();
    if (controllerName.empty())
        return;
    // Read through the model the document keeps for the stored text: each panel loaded (each of
    // a deletion's replay, say) would otherwise copy the whole catalogue.
    storedController_ = controller_.SharedStoredModel(controllerName);
    // runController_ points into the model that storedController_ keeps alive, so whoever drops
    // the one must also reset the other. Without a shared model the embedded controller_ loads the
    // stored text itself.
    if (storedController_)
        runController_ = storedController_.get();
    else
        controller_.LoadFromDataStore(kLoadStored, controllerName);
}

// Copy on first write: a borrowed or shared model is taken over into controller_ and both pointers
// are cleared, so a further call returns controller_ without copying again. Code that changes the
// catalogue must come through here, or it would change a model that others read.
CQX7Editor& CRlpEditor::EditController()
{
    // Tested first because runController_ is set as well when a shared stored model is in use.
    if (storedController_) {
        // What loading the stored text would have left in the embedded model.
        controller_.TakeReadModel(*storedController_);
        storedController_.reset();
    } else if (runController_ != nullptr) {
        controller_.CopyConfigFrom(*runController_);
    }
    runController_ = nullptr;
    return controller_;
}

// Reads the session's edit copy if there is one to take, else the copy handed over in givenCopy_,
// else the device's data in the store. On any return of 0 storedCopyUnread_ stays true, which
// makes the later store functions ask or decline.
int CRlpEditor::LoadFromDataStore(int loadMode)
{
    // Until a copy has been read, the panel is not the device's.
    storedCopyUnread_ = true;
    refusal_.clear();
    sendNotes_.clear();
    // Only the parameter changes; loadMode_ still says that this is a send, which the session
    // check further down relies on. For a model without this flag a send ends in the refusal
    // below.
    if (loadMode == kLoadForSend && row_->panelFile.mode2ReadsStored)
        loadMode = kLoadStored;
    if (context_.store == nullptr || GetDeviceName().empty() || (loadMode != kLoadEditCopy && loadMode != kLoadStored)) {
        refusal_ = kUnreadRefusal;
        return 0;
    }
    // Taken by this load whatever it reads.
    const std::optional<std::string_view> given = std::exchange(givenCopy_, std::nullopt);
    bool fromEditCopy = false;
    if (loadMode == kLoadEditCopy && session_ != nullptr) {
        // The tab's edit copy goes only once its content is in the editor.
        const CEditSession::Taken taken =
            session_->TakeEdits(*context_.store, [this](std::string_view edits) { return ReadStoredCopy(edits); });
        if (taken == CEditSession::Taken::kRefused)
            return 0;
        // After edits were taken the session base is left alone: it still describes the stored
        // bytes the tab began from, and outside changes are measured against those. If there was
        // nothing to take, the stored copy is read instead.
        fromEditCopy = taken == CEditSession::Taken::kTaken;
    }
    if (!fromEditCopy) {
        std::string bytes;
        std::string_view text = given.value_or(std::string_view());
        if (!given) {
            bool unreadable = false;
            if (context_.store->ReadDeviceData(GetDeviceName(), bytes, &unreadable) != 1) {
                refusal_ = kMissingRefusal;
                return 0;
            }
            // A read can succeed and still mark the data as unreadable, so this case has its own
            // test and its own refusal text.
            if (unreadable) {
                refusal_ = kDamagedRefusal;
                return 0;
            }
            // text is a view into bytes, so bytes must stay unchanged until the session base has
            // taken its copy.
            text = bytes;
        }
        if (!ReadStoredCopy(text))
            return 0;
        // The tab on screen starts from what is stored now; a send keeps no session.
        if (!given && session_ != nullptr && loadMode_ != kLoadForSend)
            TakeSessionBase(std::string(text));
    }
    storedCopyUnread_ = false;
    if (row_->panelFile.repaintAfterRead && view_ != nullptr)
        view_->RefreshView();
    return 1;
}

int CRlpEditor::StoreToDataStore(const std::string& deviceName)
{
    if (context_.store == nullptr || deviceName.empty())
        return 0;
    // The result is passed on as it is, but the document is marked as modified only for exactly 1.
    const int stored = context_.store->WriteDeviceData(deviceName, RenderConfigFile(deviceName));
    if (stored == 1 && context_.markModified)
        context_.markModified();
    return stored;
}

bool CRlpEditor::ReadStoredCopy(std::string_view text)
{
    // The structure is checked over the whole text before any of it is parsed, so a text refused
    // here has not changed the editor's fields.
    if (const std::string fault = FindStoredCopyFault(text); !fault.empty()) {
        refusal_ = velk::Format(kNotPanelFileRefusal, GetModel().c_str(), fault.c_str());
        velk::WriteProgramLog(velk::Format(kNotReadLog, GetDeviceName().c_str(), refusal_.c_str()));
        return false;
    }
    if (!ParseStoredText(text)) {
        refusal_ = kUnreadRefusal;
        return false;
    }
    return true;
}

// Returns an empty string when the text can be read, otherwise the reason why not. An empty text
// has no fault. A start marker followed by the end marker is accepted without any section between
// them, while a start marker with neither a known section nor an end marker counts as cut off.
// Unknown sections are passed over.
std::string CRlpEditor::FindStoredCopyFault(std::string_view text) const
{
    if (text.empty())
        return {};
    CPanelFileReader in(text);
    bool started = false;
    bool defined = false;
    std::string header;
    while (in.ReadSection(header) == 1) {
        if (header == panelfile::kConfigStart) {
            started = true;
        } else if (header == panelfile::kEndConfig) {
            // A file that ends its definitions there: with no section it is the default panel.
            return started ? std::string() : std::string(kNoStartFault);
        } else if (IsKnownSection(header)) {
            // A known section came before the start marker. If the marker is nowhere in the text
            // it is reported as missing, otherwise the section is reported as standing ahead of
            // it.
            if (!started)
                return text.find(panelfile::kConfigStart) == std::string_view::npos ? kNoStartFault : kBeforeStartFault;
            defined = true;
        }
    }
    if (!started)
        return kNoStartFault;
    // Without its end marker a file is read as far as it goes, once it gives a section.
    return defined ? std::string() : std::string(kCutFault);
}

// The note goes to the program log and is also collected until the next LoadFromDataStore clears
// the list.
void CRlpEditor::AddSendNote(const std::string& text)
{
    velk::WriteProgramLog(text);
    sendNotes_.push_back(text);
}

// True means that the store may go on. After a successful read no question is asked.
bool CRlpEditor::ConfirmStoreOverUnreadCopy()
{
    if (!storedCopyUnread_)
        return true;
    return velk::AskYesNo(velk::Format(kStoreOverUnreadQuestion, GetDeviceName().c_str()));
}

void CRlpEditor::StoreEditCopy()
{
    CTsxDataStore* store = context_.store;
    // session_ must belong to the device that was opened last, or the edits of one panel would be
    // kept under another's name. A name clash has already been reported to the user by the check
    // itself.
    if (store == nullptr || session_ == nullptr || session_->Name() != openDeviceName_ ||
        EditCopyNameClashes(openDeviceName_))
        return;
    // The editor may hold mere defaults here, and keeping them as edits would let a later save put
    // them over the device's real data.
    if (storedCopyUnread_) {
        velk::ShowMessage(velk::Format(kNoEditCopyMessage, openDeviceName_.c_str()));
        return;
    }
    const std::string bytes = RenderConfigFile(openDeviceName_);
    // Compared with the base's rendering and not with its stored bytes: a stored text that the
    // writer lays out differently would otherwise count as edited.
    if (session_->GetBase() && panelfile::SameButFileDate(session_->GetBase()->rendered, bytes)) {
        // Nothing edited (the file's date alone may differ from the stored bytes): no copy that a
        // save would ask about, or write back over a change made outside the tab.
        session_->DiscardEdits(*store);
        return;
    }
    session_->KeepEdits(*store, GetModel(), bytes);
}

int CRlpEditor::OnOK(int)
{
    if (!ConfirmStoreOverUnreadCopy())
        return 0;
    // A No to the outside-change question skips the store, yet the method goes on to OnCancel and
    // returns 1. A failed store returns 0 with the session's base still in place.
    if (ConfirmStoreOverOutsideChange(session_) && !StoreToDataStore(GetDeviceName())) {
        ShowStoreFailure(GetDeviceName());
        return 0;
    }
    storedCopyUnread_ = false;
    OnCancel();
    return 1;
}

int CRlpEditor::StoreSessionEdits(const CEditSession& session, const std::string& editCopy)
{
    if (context_.store == nullptr)
        return 0;
    // Declining counts as done: the stored data stays as it is and the caller gets 1.
    if (!ConfirmStoreOverOutsideChange(&session))
        return 1;
    return context_.store->WriteDeviceData(session.Name(), editCopy);
}

void CRlpEditor::ShowSession(CEditSession* session)
{
    session_ = session;
}

void CRlpEditor::ForgetSession(const CEditSession& session)
{
    // Another session's end must not detach the one in use, so the address is compared first.
    if (session_ == &session)
        session_ = nullptr;
}

void CRlpEditor::TakeSessionBase(const std::string& stored)
{
    if (session_ == nullptr)
        return;  // no tab shows the device
    const size_t mark = context_.store ? context_.store->ChangeNotes().Mark() : 0;
    // The base joins three things of the same moment: the stored bytes, what the editor renders
    // from them, and the position in the change notes after which outside changes are looked up.
    // It must be taken after the text has been read, or the rendering would not match the bytes.
    session_->TakeBase({stored, RenderConfigFile(GetDeviceName()), mark});
}

bool CRlpEditor::ConfirmStoreOverOutsideChange(const CEditSession* session, const char* question) const
{
    // Without a base there is nothing to compare with, so the store goes on unasked.
    if (session == nullptr || !session->GetBase() || context_.store == nullptr)
        return true;
    const std::string& deviceName = session->Name();
    const CEditSession::Base& base = *session->GetBase();
    std::string stored;
    context_.store->ReadDeviceData(deviceName, stored);
    // The bytes are compared whole, FILE_DATE lines included, unlike in StoreEditCopy: a rewrite
    // on another day counts as a change here.
    if (stored == base.stored)
        return true;
    std::string change = context_.store->ChangeNotes().Since(deviceName, base.noteMark);
    // The bytes differ but no note tells why, so the question uses a general wording.
    if (change.empty())
        change = kUnknownOutsideChange;
    return velk::AskYesNo(velk::Format(question, deviceName.c_str(), change.c_str()));
}

void CRlpEditor::OnCancel()
{
    // The tab's session ends: the next one starts from what is stored then.
    if (session_ != nullptr)
        session_->DropBase();
    using CancelFace = CModelNames::PanelFile::CancelFace;
    switch (row_->panelFile.cancelFace) {
    case CancelFace::None:
        break;
    case CancelFace::HideStrip:
        HideStandardButtons();
        break;
    case CancelFace::ClearDefaultDestination:
        // Falls through to the repaint so that the view shows the cleared destination.
        OnClearDefaultDestination();
        [[fallthrough]];
    case CancelFace::Repaint:
        if (view_ != nullptr)
            view_->RefreshView();
        break;
    }
    OnCancelFace();
}

void CRlpEditor::OnProgram()
{
    // Both questions come before the store, and a No to either ends the command with nothing
    // stored, backed up or programmed.
    if (!ConfirmStoreOverUnreadCopy() ||
        !ConfirmStoreOverOutsideChange(session_, kOutsideChangeProgramQuestion))
        return;
    if (!StoreToDataStore(GetDeviceName())) {
        ShowStoreFailure(GetDeviceName());
        return;
    }
    storedCopyUnread_ = false;
    // The tab goes on from what it stored: a later OK or save compares with that, not with the
    // configuration the tab first read.
    if (session_ != nullptr && session_->GetBase() && context_.store != nullptr) {
        std::string stored;
        // The base takes the bytes as the store returns them, since the next outside-change check
        // compares against another such read.
        context_.store->ReadDeviceData(GetDeviceName(), stored);
        TakeSessionBase(stored);
    }
    // Backup and programming follow the store, so they start from the panel as just stored.
    // Programming gets only the device name, not the text.
    if (context_.backupOnEvent)
        context_.backupOnEvent(kProgramBackupEvent);
    if (context_.programDevice)
        context_.programDevice(GetDeviceName());
}

int CRlpEditor::ApplyDeviceDeletions(const std::string& deviceName, CDeletionReplay* replay)
{
    CTsxDataStore* store = context_.store;
    // With no messages queued the panel is not even loaded, and the step counts as successful.
    if (store == nullptr || store->GetEditMessageCount(1) < 1)
        return 1;
    // The replay's shared views are the family's only while this step runs.
    replay_ = replay;
    // The destructor clears replay_ on every way out, including the early return after a failed
    // load.
    struct EndStep {
        CDeletionReplay*& replay;
        ~EndStep() { replay = nullptr; }
    } endStep{replay_};
    // A fresh face and the controller's catalogue: what the stored copy does not name stays
    // at its default, and labels are checked against the catalogue as it now is.
    loadMode_ = kLoadStored;
    InitPanelFrame();
    AddDefaultButtons();
    SetDeviceName(deviceName);
    // A replay over several panels can supply the catalogue once; sharing it here saves looking it
    // up again for this panel.
    if (replay != nullptr && replay->Controller()) {
        storedController_ = replay->Controller();
        runController_ = storedController_.get();
    } else {
        LoadController();
    }
    // What a failed load means for the replay depends on the model. Either way the unread panel is
    // not stored.
    if (!LoadFromDataStore(kLoadStored))
        return row_->panelFile.replayLoadFailureResult;
    int cleared = 0;
    const int count = store->GetEditMessageCount(1);
    for (int position = 0; position < count; ++position) {
        edit_message message;
        if (!store->GetEditMessage(1, position, message))
            continue;
        // Other message kinds are passed over. The sum of what was cleared decides below whether
        // the panel is written at all.
        if (message.kind == CEditMessageQueues::kSourceDeleted || message.kind == CEditMessageQueues::kDestinationDeleted)
            cleared += ClearDeletedDevice(message);
    }
    // A panel nothing was cleared on keeps its stored copy as it is.
    if (cleared > 0)
        StoreToDataStore(deviceName);
    return 1;
}

int CRlpEditor::CreatePanelDevice(const std::string& deviceName, const std::string& model)
{
    if (context_.store == nullptr)
        return 0;
    CQrtData header;
    header.SetDeviceType(kPanelDeviceType);
    header.SetDeviceFamily(kRouterFamily);
    header.SetName(deviceName);
    header.SetModel(model);
    const int added = context_.store->AddDevice(header, model);
    // The device is linked into the logical source and destination lists only once it has been
    // added; the return value is that of AddDevice.
    if (added) {
        context_.store->LinkObjects(header.GetName(), kLogicalSourceDevices);
        context_.store->LinkObjects(header.GetName(), kLogicalDestDevices);
    }
    return added;
}

// Loads the device into this editor first, which replaces the panel it held. No value means that
// the load failed, so a caller can tell that from a rendered text.
std::optional<std::string> CRlpEditor::BuildConfigFile(const std::string& deviceName, CQX7Editor* runController)
{
    const int loaded = runController ? LoadDeviceWithController(deviceName, kLoadStored, *runController)
                                     : LoadDevice(deviceName, kLoadStored);
    if (!loaded)
        return std::nullopt;
    return RenderConfigFile(deviceName);
}

// Stores, edit copies and session bases all render through here, which is what makes their texts
// comparable.
std::string CRlpEditor::RenderConfigFile(const std::string& deviceName)
{
    CPanelFileWriter out;
    WriteConfigFile(out, deviceName);
    return out.Release();
}

void CRlpEditor::ParseConfigFile(std::string_view text)
{
    // The text ends at a byte 0xFF; one that more bytes follow is logged.
    const size_t end = CConfParse::EndOfInput(text, "Panel configuration of " + GetDeviceName());
    // IsKnownSection is the same test that FindStoredCopyFault applies, so a section counted there
    // is one that is read here.
    panelfile::ReadPanelSections(
        text.substr(0, end), [this](std::string_view header) { return IsKnownSection(header); },
        [this](std::string_view header, CPanelFileReader& in) { ReadKnownSection(header, in); });
}

// The list pointers come from ExcludeList, which picks the view's grid or the editor's own, so
// this should be asked for anew after a change of view or load mode.
PanelData CRlpEditor::FileData()
{
    return {row_->panelFile,
            buttons_,
            fields_,
            GetLevelMap(),
            &ExcludeList(AuxGrid::SourceExclude),
            &ExcludeList(AuxGrid::DestinationExclude),
            GetController()};
}

// --- face set-up ---------------------------------------------------------------------------

// The view holds one editor for every device of its models: what a panel file sets goes back
// to a new editor's values first, so that a file without those sections (a new panel's) does
// not show, and store, the previous device's.
void CRlpEditor::ResetDeviceSettings()
{
    ResetLevelMap();
    fields_.sourceCustomStatus = 0;
    fields_.destCustomStatus = 0;
    fields_.keypadOrientation = "TELE";
    fields_.keypadStyle = "HEXSTYLE";
    fields_.passCodeEnabled = 0;
    fields_.passCode.clear();
}

void CRlpEditor::InitPanelFrame()
{
    ResetHeaderFields();
    CreatePanelFrame();
}

void CRlpEditor::CreatePanelFrame()
{
    CreateEditorControls(row_->stripMask);
}

void CRlpEditor::ResetHeaderFields()
{
    fields_.header.nodeId = "0";
    ResetExcludeLists();
}

void CRlpEditor::ResetExcludeLists()
{
    panelfile::BlankExcludeList(GetSourceExcludeList());
    panelfile::BlankExcludeList(GetDestExcludeList());
    // The file revision is reset along with the lists, so clearing the lists also changes the
    // header.
    fields_.header.fileRevision = "1";
}

void CRlpEditor::UpdateNodeIdFromNetwork()
{
    if (context_.store == nullptr)
        return;
    CDeviceRecord record;
    const std::string& name = GetDeviceName();
    // If the device is not found, the node id keeps its earlier value. A found id is padded to
    // three digits: 7 becomes "007".
    if (velk::FindDeviceOfModel(name, context_.store->GetDeviceModel(name), context_.store->GetDeviceType(name), record))
        fields_.header.nodeId = velk::Format("%03d", record.nodeId);
}

void CRlpEditor::SetNodeIdFromStore()
{
    const int nodeId = context_.store ? context_.store->GetDeviceNodeId(GetDeviceName()) : 0;
    // Written without padding, unlike the id found on the network: 7 stays "7". Without a store it
    // is "0".
    fields_.header.nodeId = velk::Format("%d", nodeId);
}

// --- common sections -----------------------------------------------------------------------

panelfile::FlashVersionFields CRlpEditor::FlashFields(const std::string& deviceName)
{
    // This updates the editor's own header as a side effect, so it has to run before the copy is
    // made.
    UpdateNodeIdFromNetwork();
    // A copy, so that the system name and the day of writing go into the file and not into the
    // editor's state. With namedFlash a device "P1" of model "M" is written as "P1.M".
    panelfile::FlashVersionFields fields = fields_.header;
    if (row_->panelFile.namedFlash)
        fields.systemName = deviceName + "." + GetModel();
    fields.fileDate = panelfile::FormatFileDate(LocalTime());
    return fields;
}

void CRlpEditor::ReadFlashVersionSection(CPanelFileReader& in)
{
    panelfile::ReadFlashVersionSection(in, fields_.header);
}

void CRlpEditor::WriteLogicalToPhysicalSection(CPanelFileWriter& out) const
{
    panelfile::WriteLogicalToPhysicalSection(out, GetLevelMap());
}

void CRlpEditor::ReadLogicalToPhysicalSection(CPanelFileReader& in)
{
    panelfile::ReadLogicalToPhysicalSection(in, GetLevelMap());
    UpdateLevelMapButton();
}

int CRlpEditor::UpdateLevelMapButton()
{
    ShowStateOnStrip();
    return panelfile::IsLevelMapUnchanged(GetLevelMap()) ? 1 : 0;
}

void CRlpEditor::EditLevelMapping(int eightLevels)
{
    CLogtoPhy dialog;
    GetController().GetLogicalLevelNames(dialog.LogicalNames);
    std::copy(GetLevelMap().begin(), GetLevelMap().end(), dialog.LevelMap.begin());
    // Only the value 1 gives eight levels. The dialog works on a copy of the map, so Cancel
    // changes nothing.
    dialog.LevelCount = eightLevels == 1 ? 8 : panelfile::kLevels;
    if (velk::RunDialog(dialog) == velk::IDOK)
        std::copy(dialog.LevelMap.begin(), dialog.LevelMap.end(), GetLevelMap().begin());
    UpdateLevelMapButton();
}

void CRlpEditor::MoveButtonStatusFirst(const std::vector<int>& deviceIndexes)
{
    // Reordering changes the catalogue, hence EditController. With wanted records at positions 2
    // and 5, those are swapped with positions 0 and 1, and the displaced records land at 2 and 5.
    if (fields_.sourceCustomStatus == 1)
        panelfile::MoveStatusRecordsFirst(EditController().SrcCustomStatus, deviceIndexes);
}

void CRlpEditor::ReadMiscSection(CPanelFileReader& in)
{
    panelfile::ReadMiscSection(in, fields_.sourceCustomStatus, fields_.destCustomStatus);
    ShowStateOnStrip();
}

void CRlpEditor::ToggleCustomStatus(int which)
{
    // 1 picks the source flag, any other value the destination flag.
    int& flag = which == 1 ? fields_.sourceCustomStatus : fields_.destCustomStatus;
    flag = flag == 1 ? 0 : 1;
    ShowStateOnStrip();
}

void CRlpEditor::ReadSourceExcludeSection(CPanelFileReader& in)
{
    // Built once for the whole section rather than for each name. Kind 0 stands for sources, 1 for
    // destinations.
    const panelfile::CExcludeNames names(GetController(), 0);
    panelfile::ReadExcludeSection(in, GetSourceExcludeList(), [&names](const std::string& name) { return names.Knows(name); });
}

void CRlpEditor::ReadOutputExcludeSection(CPanelFileReader& in)
{
    const panelfile::CExcludeNames names(GetController(), 1);
    panelfile::ReadExcludeSection(in, GetDestExcludeList(), [&names](const std::string& name) { return names.Knows(name); });
}

int CRlpEditor::IsKnownExcludeName(int kind, const std::string& name) const
{
    return panelfile::IsKnownExcludeName(GetController(), kind, name) ? 1 : 0;
}

int CRlpEditor::ReadTemplateSection(CPanelFileReader& in, std::string_view header)
{
    CTsxDataStore* store = context_.store;
    std::string unlisted;
    const int read = panelfile::ReadTemplateSection(
        in, header,
        [store, &unlisted](const std::string& name) {
            // Without a store no name counts as listed. The first name refused is remembered for
            // the note below, which is added only if no template name came out of the section.
            const bool listed = store && store->FindDeviceIndex(name) != -1;
            if (!listed && unlisted.empty())
                unlisted = name;
            return listed;
        },
        fields_.templateName);
    // The panel keeps its inherit marks, but inherits nothing.
    if (read == 1 && fields_.templateName.empty() && !unlisted.empty())
        AddSendNote(velk::Format(kTemplateMissingLog, GetDeviceName().c_str(), unlisted.c_str()));
    ShowStateOnStrip();
    return read;
}

// --- exclude lists, hooks, helpers ---------------------------------------------------------

CAuxGridTable& CRlpEditor::ExcludeList(AuxGrid grid) const
{
    // The view's grid is preferred, so that what is read appears on screen. Without one the editor
    // uses its own grid, created on first use even though the method is const.
    if (view_ != nullptr) {
        if (CAuxGridTable* shown = view_->GetAuxGrid(grid, loadMode_))
            return *shown;
    }
    CAuxGridTable* own = ownGrids_.Get(grid);
    return own ? *own : ownGrids_.Create(grid);
}

void CRlpEditor::RequestFunctionTreeRebuild(CFunctionFileMgr* catalogue) const
{
    // Only the editor the working view holds asks, for either load of its tab (0xBEEF opens a
    // new tab, 0xFEED comes back to one): a build's or a paste's temporary editor is gone
    // before the queued call would read its catalogue.
    const bool tabLoad = loadMode_ == kLoadEditCopy || loadMode_ == kLoadStored;
    if (view_ != nullptr && tabLoad && view_->HoldsEditor(*this) && context_.rebuildFunctionTree)
        context_.rebuildFunctionTree(catalogue);
}

// Two device names can lead to the same edit-copy name, and the edits of one would then replace
// the other's. The user is told here, so callers just give up on true.
bool CRlpEditor::EditCopyNameClashes(const std::string& deviceName) const
{
    if (!context_.openEditSessions)
        return false;
    const std::string copyName = CModelNames::MakeEditCopyName(deviceName);
    for (const std::string& other : context_.openEditSessions()) {
        if (other != deviceName && CModelNames::MakeEditCopyName(other) == copyName) {
            velk::ShowMessage(velk::Format(
                "Device %s cannot be edited while device %s is open: the unsaved edits of both would be kept "
                "under the same name %s. Close %s first.",
                deviceName.c_str(), other.c_str(), copyName.c_str(), other.c_str()));
            return true;
        }
    }
    return false;
}

std::tm CRlpEditor::LocalTime() const
{
    // A clock supplied by the context takes precedence, which lets the caller fix the date written
    // to the file.
    if (context_.localTime)
        return context_.localTime();
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}
