#include "controller/QX7PageModel.h"

#include <algorithm>
#include <bit>

#include "controller/ConfigTextScanner.h"
#include "controller/HostedEditor.h"
#include "controller/PortsEditDlg.h"
#include "controller/QX7TextMerge.h"
#include "controller/SalvoEditDlg.h"
#include "platform/Format.h"
#include "platform/ProgramLog.h"
#include "platform/Prompt.h"
#include "store/TsxDataStore.h"

namespace {

std::string FieldText(int value)
{
    return value == -1 ? std::string() : std::to_string(value);
}

unsigned LevelMaskOf(const CQX7Editor& model)
{
    unsigned mask = 0;
    LevelConfigData level;
    for (int row = 0; model.GetLevelAt(row, level) == 1; ++row)
        if (level.levelNumber >= 1 && level.levelNumber <= kControllerLevels)
            mask |= 1u << (level.levelNumber - 1);
    return mask;
}

// A source's status applies on every defined level; names of levels it did not apply on are
// cleared when a level is added.
void RebuildSourceStatusLevels(CQX7Editor& model, unsigned mask, bool clearUnusedNames)
{
    for (CustomStatus& row : model.SrcCustomStatus) {
        for (size_t i = 0; clearUnusedNames && i < row.levelFlags.size(); ++i) {
            if (row.levelFlags[i] <= -1) {
                row.names8[i].clear();
                row.names4[i].clear();
            }
        }
        row.levelFlags = CustomStatus::Unset();
        for (size_t i = 0; i < row.levelFlags.size(); ++i)
            if (mask & (1u << i))
                row.levelFlags[i] = 1;
        row.levelMask = static_cast<int32_t>(mask);
    }
}

void ResetDestinationStatusLevels(CQX7Editor& model, int levelCount)
{
    const size_t levels = static_cast<size_t>(levelCount);
    for (CustomStatus& row : model.DstCustomStatus) {
        row.levelFlags = CustomStatus::Unset();
        for (size_t i = 0; i < levels && i < row.levelFlags.size(); ++i)
            row.levelFlags[i] = 1;
    }
}

// A pool serves no level that is gone.
void KeepPoolLevels(CQX7Editor& model, unsigned mask)
{
    for (int row = 0; row < model.TiePools.GetCount(); ++row) {
        poolentry* pool = model.TiePools.GetPool(row);
        if (!pool || pool->name.empty())
            continue;
        pool->fromDstLevels &= static_cast<int32_t>(mask);
        pool->toSrcLevels &= static_cast<int32_t>(mask);
    }
}

}  // namespace

CQX7PageModel::CQX7PageModel(EditorContext context) : model_(std::move(context))
{
}

void CQX7PageModel::SetContext(const EditorContext& context)
{
    model_.SetContext(context);
}

// ---------------------------------------------------------------------------------------------
// Opening, loading and storing

void CQX7PageModel::OnInitDialog()
{
    Routers.LastEditedRouterName.clear();
    Changed = 0;
    LegacyFlag = 0;
}

int CQX7PageModel::LoadDevice(const std::string& name, int loadMode)
{
    deviceName_ = name;
    const int result = LoadIntoPage(loadMode, name);
    if (result == 0)
        velk::ShowMessage(velk::Format("Data could not be loaded for device %s", name.c_str()));
    return result;
}

int CQX7PageModel::LoadIntoPage(int loadMode, const std::string& name)
{
    // A device loaded under another name is not the tab's: the session is not its.
    if (session_ != nullptr && session_->Name() != name)
        session_ = nullptr;
    int result = 0;
    bool fromEditCopy = false;
    if (loadMode != CVelkEditor::kLoadStored && session_ != nullptr && Store() != nullptr) {
        // The edit copy first (it is used up), else the stored copy: a failure is reported only
        // when neither could be read, so the page never passes stale data off as loaded.
        fromEditCopy = session_->TakeEdits(*Store(), [this, &name](std::string_view edits) {
            model_.ParseConfigText(edits, name);
            return true;
        }) == CEditSession::Taken::kTaken;
        result = fromEditCopy ? 1 : 0;
    }
    if (!fromEditCopy)
        result = model_.LoadByName(name);
    if (result == 1 && loadMode != CVelkEditor::kLoadStored)
        TakeBackUnwrittenPlaces(name, fromEditCopy);
    FillFromModel();
    loadedLevelMask_ = LevelMaskOf(model_);
    if (!fromEditCopy && result == 1)
        StartSession(name);
    else if (fromEditCopy && BaseOf() == nullptr)
        TakeStoredAsBase(name);
    NoteUnwrittenPlaces();
    return result;
}

void CQX7PageModel::NoteUnwrittenPlaces()
{
    const CEditSession::Base* base = BaseOf();
    const size_t mark = base ? base->noteMark : Store() ? Store()->ChangeNotes().Mark() : 0;
    // A place in a pool the page added again is written in its edit copy, but the stored copy,
    // which lacks the pool, carries it no more than one in a pool the page lacks: both are held
    // for the page's next read of the stored copy (a No to the save's question, for one).
    if (base == nullptr) {
        unwritten_ = {deviceName_, model_.UnwrittenPlaces(), mark};
        return;
    }
    unwritten_ = {deviceName_, model_.UnwrittenPlaces(&ModelOfBase(*base)->TiePools), mark};
}

std::unique_ptr<CQX7Editor> CQX7PageModel::ModelOfBase(const CEditSession::Base& base) const
{
    auto model = std::make_unique<CQX7Editor>(model_.GetContext());
    model->ParseConfigText(base.stored, deviceName_);
    return model;
}

std::vector<std::string> CQX7PageModel::PlacesTheStoreLacks(const CEditSession::Base& base) const
{
    const std::unique_ptr<CQX7Editor> model = ModelOfBase(base);
    const CQX7Editor& stored = *model;
    std::vector<std::string> places;
    for (const DestTiePool& row : model_.GetDestTiePools()) {
        const CSrcDestDeviceDef* destination = row.destIndex >= 0 ? stored.Destinations.GetDevice(row.destIndex) : nullptr;
        if (destination == nullptr)
            continue;
        for (size_t place = 0; place < row.values.size(); ++place) {
            const int32_t pool = row.values[place];
            const auto at = row.values.begin() + static_cast<std::ptrdiff_t>(place);
            if (pool < 0 || stored.TiePools.FindPool(pool) || std::find(row.values.begin(), at, pool) != at)
                continue;
            places.push_back(velk::Format("tie pool %d of destination %d (%s)", pool, row.destIndex,
                                          conftext::ShownName(destination->name8).c_str()));
        }
    }
    return places;
}

void CQX7PageModel::TakeBackUnwrittenPlaces(const std::string& name, bool fromEditCopy)
{
    if (unwritten_.device != name || unwritten_.rows.empty())
        return;
    std::vector<DestTiePool> rows = unwritten_.rows;
    if (!fromEditCopy && Store()) {
        // The stored copy names the devices as others left them: the places follow their devices.
        const DeviceIndexMap moved = Store()->ChangeNotes().MovedSince(name, unwritten_.noteMark);
        std::erase_if(rows, [&moved](DestTiePool& row) {
            row.destIndex = moved.Destination(row.destIndex);
            return row.destIndex == DeviceIndexMap::kGone;
        });
    }
    // A destination whose pools another writer changed meanwhile keeps that change, made to the
    // places as written then, as the page's merge keeps it.
    model_.KeepUnwrittenPlaces(rows, fromEditCopy);
}

std::string CQX7PageModel::RenderAsPageStoresIt()
{
    // The page writes its fields and rows back in its own form (signal types from level types,
    // for one): an unchanged page renders as its base only when the base went the same way.
    const int changed = Changed;
    CopyPageToModel();
    Changed = changed;
    return model_.RenderConfigText();
}

void CQX7PageModel::StartSession(const std::string& name)
{
    // A page read from the stored copy has no edits yet: level edits queued by a page that was
    // left without being stored must not be replayed by this one.
    if (CTsxDataStore* store = Store(); store && session_)
        session_->DropQueuedEdits(*store);
    TakeStoredAsBase(name);
}

std::string CQX7PageModel::StoredAsPageStoresIt(const std::string& name) const
{
    CQX7PageModel stored(model_.GetContext());
    if (stored.model_.LoadByName(name) != 1)
        return {};
    stored.FillFromModel();
    return stored.RenderAsPageStoresIt();
}

void CQX7PageModel::TakeStoredAsBase(const std::string& name)
{
    TakeAsBase(StoredAsPageStoresIt(name));
}

void CQX7PageModel::ShowSession(CEditSession* session)
{
    session_ = session;
}

void CQX7PageModel::ForgetSession(const CEditSession& session)
{
    if (session_ != &session)
        return;
    // The tab closes (its OK stored the page): a place held for a pool the stored configuration
    // lacks goes with it, and is said.
    if (const std::optional<CEditSession::Base>& base = session.GetBase(); base && deviceName_ == session.Name())
        if (const std::vector<std::string> lost = PlacesTheStoreLacks(*base); !lost.empty())
            velk::ShowMessage(velk::Format(kPlacesDropped, deviceName_.c_str(), velk::ListInWords(lost).c_str()));
    session_ = nullptr;
    unwritten_ = {};
}

const CEditSession::Base* CQX7PageModel::BaseOf() const
{
    return session_ && session_->GetBase() ? &*session_->GetBase() : nullptr;
}

CEditSession::Base CQX7PageModel::BaseFrom(const std::string& text) const
{
    return {text, text, Store() ? Store()->ChangeNotes().Mark() : 0};
}

void CQX7PageModel::TakeAsBase(const std::string& text)
{
    if (session_ == nullptr)
        return;  // no tab shows the device
    session_->TakeBase(BaseFrom(text));
}

std::string CQX7PageModel::OutsideChange(const std::string& theirs, const CEditSession::Base& base,
                                         const std::string& name, const DeviceIndexMap& moved) const
{
    std::string change = Store() ? Store()->ChangeNotes().Since(name, base.noteMark) : std::string();
    if (change.empty())
        change = "another editor " + CQX7TextMerge::DescribeChanges(base.stored, theirs, moved);
    return change;
}

void CQX7PageModel::IntoFrameOf(CQX7Editor& model, const DeviceIndexMap& moved, const CQX7Editor& stored,
                               unsigned before, unsigned after)
{
    model.ApplyIndexMap(moved);
    model.TakeCataloguesOf(stored);
    FollowLevelTable(model, before, after);
}

void CQX7PageModel::HoldPlaces(const std::vector<DestTiePool>& held, CQX7Editor& base, CQX7Editor& stored)
{
    for (const DestTiePool& row : held) {
        DestTiePool was, now;
        const int inBase = base.GetDestTiePool(row.destIndex, was);
        if (inBase == stored.GetDestTiePool(row.destIndex, now) && (inBase == 0 || was.values == now.values))
            stored.SetDestTiePool(row);
        base.SetDestTiePool(row);
    }
}

void CQX7PageModel::MergeStoredChanges(CQX7Editor& edited, const std::string& name, const CEditSession::Base* base)
{
    // A level added or deleted on the page is an operation on the rows that name levels (custom
    // status, pools): made on every side before the sides are compared, so that it counts as no
    // edit of those rows and keeps what another writer changed in them.
    const unsigned before = LevelMaskBefore(base);
    const unsigned after = LevelMaskOf(edited);
    FollowLevelTable(edited, before, after);
    if (base == nullptr)
        return;
    // Both sides in the page's own form, so that only real changes count as changes.
    const std::string theirs = StoredAsPageStoresIt(name);
    if (theirs.empty() || theirs == base->stored)
        return;
    // The three sides in one frame before they are compared: the base and the page's rows follow
    // the devices the other writers moved or took away, and all three name the devices as the
    // stored catalogues do (the page edits no device). A row then differs only where a person
    // changed it: a take that followed its device, a status row at a device's new index, a pool
    // the list gave a device added at a freed index are no edit of the page's.
    const DeviceIndexMap moved = Store() ? Store()->ChangeNotes().MovedSince(name, base->noteMark) : DeviceIndexMap{};
    CQX7Editor stored(model_.GetContext());
    stored.ParseConfigText(theirs, name);
    CQX7Editor baseModel(model_.GetContext());
    baseModel.ParseConfigText(base->stored, name);
    IntoFrameOf(baseModel, moved, stored, before, after);
    IntoFrameOf(edited, moved, stored, after, after);
    // The places the page holds that no stored text carries (a pool its table or the base's
    // lacks) are the page's rows as they were, not its edits: the base holds them, and so does
    // the stored side where its writer left the destination's row as it was; the sides are then
    // compared with every place written. A destination whose pools the other writer changed
    // takes that change, made to the places as written then.
    HoldPlaces(edited.UnwrittenPlaces(&baseModel.TiePools), baseModel, stored);
    FollowLevelTable(stored, before, after);
    const CQX7TextMerge merge(baseModel.RenderConfigTextWithEveryPlace(), edited.RenderConfigTextWithEveryPlace(),
                              stored.RenderConfigTextWithEveryPlace());
    bool mineWins = false;
    if (!merge.Conflicts().empty()) {
        std::string parts;
        for (const std::string& part : merge.Conflicts())
            parts += (parts.empty() ? "" : ", ") + part;
        const std::string change = OutsideChange(theirs, *base, name, moved);
        mineWins = velk::ShowMessage(velk::Format(kConflictQuestion, name.c_str(), change.c_str(), parts.c_str()),
                                     velk::MB_YESNO) == velk::IDYES;
    }
    edited.ParseConfigText(merge.Merged(mineWins), name);
}

int CQX7PageModel::StorePage()
{
    CopyPageToModel();
    StoreChangedFlag();
    // Changes stored meanwhile by the lists, the imports or a save are kept: the page stores
    // only what it changed, and the level edits are replayed on the catalogues as they are now.
    MergeStoredChanges(model_, deviceName_, BaseOf());
    FillFromModel();
    ApplyLevelEdits(model_, session_);
    const int stored = model_.SaveToDataStore(deviceName_);
    if (stored == 1) {
        TakeAsBase(model_.RenderConfigText());
        NoteUnwrittenPlaces();
        if (model_.GetContext().markModified)
            model_.GetContext().markModified();
    }
    return stored;
}

int CQX7PageModel::StoreSessionEdits(CEditSession& session, const std::string& editCopy)
{
    const std::string& name = session.Name();
    const CEditSession::Base* base = session.GetBase() ? &*session.GetBase() : nullptr;
    CQX7Editor edited(model_.GetContext());
    edited.ParseConfigText(editCopy, name);
    // The page's own edit copy: what the page noted that the copy cannot carry goes with it.
    const bool pages = &session == session_ && unwritten_.device == name;
    if (pages)
        edited.KeepUnwrittenPlaces(unwritten_.rows);
    MergeStoredChanges(edited, name, base);
    ApplyLevelEdits(edited, &session);
    const int stored = edited.SaveToDataStore(name);
    if (stored == 1 && base != nullptr) {
        session.TakeBase(BaseFrom(edited.RenderConfigText()));
        if (pages)
            unwritten_ = {name, edited.UnwrittenPlaces(), session.GetBase()->noteMark};
    }
    return stored;
}

void CQX7PageModel::FillFromModel()
{
    Fields[kMaxInputs] = FieldText(model_.GetMaxInputs());
    Fields[kMaxOutputs] = FieldText(model_.GetMaxOutputs());
    Fields[kMaxLevels] = FieldText(model_.GetMaxLevels());
    Fields[kDiscInput] = FieldText(model_.GetDiscInput());
    Fields[kMmDiscOutput] = FieldText(model_.GetMmDiscOutput());
    Fields[kPartylineOutputs] = FieldText(model_.GetPartylineOutputs());
    Fields[kPartylinePanels] = FieldText(model_.GetPartylinePanels());
    Routers.DeleteAllRows();
    Levels.DeleteAllRows();
    RouterConfigData router;
    for (int i = 0; model_.GetRouterAt(i, router) == 1; ++i)
        Routers.InsertRouterRow(router);
    LevelConfigData level;
    for (int i = 0; model_.GetLevelAt(i, level) == 1; ++i) {
        int routerIndex = 0;
        const std::string routerName =
            conftext::ParseDecimal(level.routerIndex, routerIndex) ? model_.GetRouterName(routerIndex) : std::string();
        Levels.InsertLevelRow(level.levelNumber, level.name, level.levelType, routerName, level.followLevels,
                              level.discInput < -1 ? -1 : level.discInput);
    }
}

void CQX7PageModel::CopyPageToModel()
{
    auto value = [this](Field field) { return conftext::DecimalOr(Fields[field], -1); };
    if (value(kMaxInputs) != model_.GetMaxInputs() || value(kMaxOutputs) != model_.GetMaxOutputs()
        || value(kMaxLevels) != model_.GetMaxLevels())
        Changed = 1;
    model_.SetMaxInputs(value(kMaxInputs));
    model_.SetMaxOutputs(value(kMaxOutputs));
    model_.SetMaxLevels(value(kMaxLevels));
    model_.SetDiscInput(value(kDiscInput));
    model_.SetMmDiscOutput(value(kMmDiscOutput));
    model_.SetPartylineOutputs(value(kPartylineOutputs));
    model_.SetPartylinePanels(value(kPartylinePanels));
    model_.ClearRouters();
    model_.ClearLevels();
    RouterConfigData router;
    for (int row = 0; row < Routers.GetCount(); ++row)
        if (Routers.ReadRouterRow(row, router))
            model_.AddRouter(router);
    LevelConfigData level;
    std::string routerName;
    for (int row = 0; row < Levels.GetCount(); ++row) {
        if (!Levels.ReadLevelRow(row, level, routerName))
            continue;
        level.routerIndex = std::to_string(model_.FindRouterIndex(routerName));
        model_.AddLevel(level);
    }
}

void CQX7PageModel::StoreChangedFlag()
{
    if (Changed && model_.GetContext().requestAutomaticExport)
        model_.GetContext().requestAutomaticExport();
    Changed = 0;
}

void CQX7PageModel::ApplyLevelEdits(CQX7Editor& model, const CEditSession* session) const
{
    const auto apply = [&model] {
        model.ApplyLevelEditsToSources();
        model.ApplyLevelEditsToDestinations();
    };
    // The session's queued edits are used up by the store they went into.
    if (CTsxDataStore* store = Store(); store && session)
        session->UseQueuedEdits(*store, apply);
    else
        apply();
}

int CQX7PageModel::OnSave()
{
    return StorePage();
}

int CQX7PageModel::OnOK()
{
    std::string firstName;
    const int withoutRouter = CountLevelsWithoutRouter(&firstName);
    if (withoutRouter > 0) {
        const std::string question =
            withoutRouter == 1
                ? velk::Format("Level %s doesn't have a router assigned. Do you want to save it anyway?", firstName.c_str())
                : velk::Format(" %d Levels don't have a router assigned. Do you want to save them anyway?", withoutRouter);
        if (velk::ShowMessage(question, velk::MB_YESNO) != velk::IDYES) {
            OnCancel();
            return velk::IDCANCEL;
        }
    }
    // Stored first: a refused store keeps the tab and the page's edits, to be stored again.
    if (StorePage() != 1) {
        velk::ShowMessage(velk::Format("Data could not be stored for device %s", deviceName_.c_str()));
        return 0;
    }
    unwritten_ = {};
    if (view_)
        view_->OnEditorCancel(kControllerCode, deviceName_);
    return velk::IDOK;
}

void CQX7PageModel::OnCancel()
{
    unwritten_ = {};
    // The session's queued edits go before its tab closes and the session with it.
    if (CTsxDataStore* store = Store(); store && session_)
        session_->DropQueuedEdits(*store);
    if (view_)
        view_->OnEditorCancel(kControllerCode, deviceName_);
}

int CQX7PageModel::SaveEditCopy(const std::string& name)
{
    CopyPageToModel();
    StoreChangedFlag();
    NoteUnwrittenPlaces();
    CTsxDataStore* store = Store();
    if (store == nullptr || session_ == nullptr || session_->Name() != name)
        return 0;  // no tab holds the page's edits
    if (const CEditSession::Base* base = BaseOf(); base && model_.RenderConfigText() == base->stored) {
        // Nothing edited: no copy that a save would later write back over others' changes.
        session_->DiscardEdits(*store);
        return 1;
    }
    return session_->KeepEdits(*store, store->GetDeviceModel(name),
                               [this](const std::string& copyName) { return model_.SaveToDataStore(copyName); });
}

// ---------------------------------------------------------------------------------------------
// List commands

void CQX7PageModel::OnAddRouter()
{
    if (Routers.GetCount() >= kMaxRouters) {
        velk::ShowMessage(velk::Format("Already reach the maximum number of routers ( %d )", kMaxRouters));
        return;
    }
    Routers.AddRouter();
    Changed = 1;
}

void CQX7PageModel::OnDeleteRouter()
{
    if (Routers.DeleteRouter() > 0) {
        Changed = 1;
        RefreshLevelRouters();
    }
}

void CQX7PageModel::OnEditRouter()
{
    if (Routers.EditRouter() == 1)
        RefreshLevelRouters();
}

void CQX7PageModel::RefreshLevelRouters()
{
    Levels.RefreshRouterNames(Routers.GetRouterNames(), Routers.LastEditedRouterName);
    Changed = 1;
}

void CQX7PageModel::OnAddLevel()
{
    if (Levels.GetCount() >= kMaxLevelRows) {
        velk::ShowMessage(velk::Format("Already reach the maximum number of levels ( %d )", kMaxLevelRows));
        return;
    }
    Levels.AddLevel(Routers.GetRouterNames());
    Changed = 1;
    ShowLevelCount();
}

void CQX7PageModel::OnDeleteLevel()
{
    const int level = Levels.DeleteLevel(Store());
    if (level == -1)
        return;
    Changed = 1;
    Levels.DropFollowLevel(level);
    ShowLevelCount();
}

void CQX7PageModel::OnEditLevel()
{
    Levels.EditLevel(Routers.GetRouterNames());
    Changed = 1;
}

int CQX7PageModel::CountLevelsWithoutRouter(std::string* firstName) const
{
    int count = 0;
    for (int row = 0; row < Levels.GetCount(); ++row) {
        if (!Levels.At(row)[CLevelRows::kRouter].empty())
            continue;
        if (count == 0 && firstName)
            *firstName = Levels.At(row)[CLevelRows::kName];
        ++count;
    }
    return count;
}

unsigned CQX7PageModel::LevelMaskBefore(const CEditSession::Base* base) const
{
    if (base == nullptr)
        return loadedLevelMask_;
    CQX7Editor before(model_.GetContext());
    before.ParseConfigText(base->stored, deviceName_);
    return LevelMaskOf(before);
}

void CQX7PageModel::FollowLevelTable(CQX7Editor& model, unsigned before, unsigned after)
{
    if (after == before)
        return;
    RebuildSourceStatusLevels(model, after, (after & ~before) != 0);
    if ((before & ~after) != 0) {
        ResetDestinationStatusLevels(model, std::popcount(after));
        KeepPoolLevels(model, after);
    }
}

void CQX7PageModel::ShowLevelCount()
{
    Fields[kMaxLevels] = std::to_string(Levels.GetCount());
}

// ---------------------------------------------------------------------------------------------
// The doors

bool CQX7PageModel::CataloguesConfigured(const char* message) const
{
    CQX7Editor stored(model_.GetContext());
    const std::string controller = stored.FindControllerName();
    if (controller.empty())
        return false;
    stored.LoadByName(controller);
    if (stored.Sources.GetDeviceCount() == 0 || stored.Destinations.GetDeviceCount() == 0) {
        velk::ShowMessage(message);
        return false;
    }
    return true;
}

void CQX7PageModel::OnTieLines()
{
    if (!CataloguesConfigured("Please Configure Sources and Destinations before trying to configure Tielines"))
        return;
    if (!tieLinesEditor_)
        return;
    TieLinesRequest request{model_,
                            model_.GetMaxTieLines(),
                            model_.GetMaxSearch(),
                            conftext::DecimalOr(Fields[kMaxInputs], 0),
                            conftext::DecimalOr(Fields[kMaxOutputs], 0),
                            Levels};
    if (tieLinesEditor_(request) != velk::IDOK)
        return;
    model_.SetMaxTieLines(request.maxTieLines);
    model_.SetMaxSearch(request.maxSearch);
}

void CQX7PageModel::OnSalvos()
{
    if (!CataloguesConfigured("Please Configure Sources and Destinations before trying to configure Salvos"))
        return;
    CSalvoEditDlg dialog(model_.GetContext(), Levels, model_.Salvos);
    velk::RunDialog(dialog);
}

void CQX7PageModel::OnSerialPorts()
{
    CPortsEditDlg dialog;
    dialog.Ports = &model_.SerialPorts;
    velk::RunDialog(dialog);
}

void CQX7PageModel::OfferDiscInputUpgrade()
{
    LegacyFlag = model_.GetLegacyDiscInputFlag();
    if (LegacyFlag != 1)
        return;
    if (velk::ShowMessage("You are Reading an old datastore. Do you want to put the Router disc. input into its levels?",
                          velk::MB_YESNO)
        != velk::IDYES)
        return;
    for (int row = 0; row < Levels.GetCount(); ++row) {
        const std::string& router = Levels.At(row)[CLevelRows::kRouter];
        if (router.empty())
            continue;
        const int disc = model_.GetRouterDiscInput(model_.FindRouterIndex(router));
        Levels.SetDiscInput(row, disc < 0 ? std::string() : std::to_string(disc));
        Changed = 1;
    }
}

int CQX7PageModel::CreateControllerDevice(CTsxDataStore& store, const std::string& name)
{
    if (store.CreateDeviceWithModel(name, 1, 1, kControllerModel) != 1)
        return 0;
    return store.SetDeviceModel(name, kControllerModel);
}
