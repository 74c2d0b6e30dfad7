/*
 * Decides from two model tables whether one panel's stored configuration may go onto another, and
 * carries the paste out through two temporary editors. Both kinds of paste run the same course:
 * check the models, let LoadPair make and load the editors, merge in memory, store under the
 * target's name. The whole paste stores the source editor, the sources paste the target editor.
 * The storing call comes last, so a refused pair or a failed load returns before it. The
 * controller editor is shared by the loads that resolve names through it.
 */
#include "app/views/DevicePaste.h"

#include <algorithm>
#include <vector>

#include "app/PanelFamilies.h"
#include "panels/mkp_keypad/MkpKeypadEditor.h"
#include "panels/mkp_keypad/MkpKeypadPages.h"
#include "panels/mkp_template/MkpTemplateEditor.h"
#include "panels/rlp_vdp/CVdpEditor.h"
#include "store/TsxDataStore.h"

namespace {

constexpr int kLoadStored = CVelkEditor::kLoadStored;

using Form = CDevicePaste::LoadForm;
using List = CDevicePaste::SourceList;

// The 64-, 128- and 192-key panels share one configuration; so do the two variants of the
// 36- and 72-key panels. Every other panel takes only its own model's configuration.
constexpr CDevicePaste::PasteRow kPasteRows[] = {
    {{"MKP-64", "MKP-128", "MKP-192"}, false, Form::WithModel},
    {{"MKP-48"}, false, Form::WithModel},
    {{"MKP-32"}, false, Form::WithModel},
    {{"VDP", "JD"}, true, Form::OwnGrids},
    {{"RLP-2"}, false, Form::Plain},
    {{"RLP-XY/16"}, false, Form::Plain},
    {{"RLP-32"}, false, Form::Plain},
    {{"RLP-64/8"}, false, Form::Plain},
    {{"RLP-MX/16"}, false, Form::Plain},
    {{"RLP-SX/16"}, false, Form::Plain},
    {{"MKP-XY"}, false, Form::WithModel},
    {{"MKP-MX"}, false, Form::WithModel},
    {{"MKP-SX"}, false, Form::WithModel},
    {{"MKP-36", "MKP-36-2"}, false, Form::WithModel},
    {{"MKP-2"}, false, Form::WithModel},
    {{"MKPUMD"}, false, Form::WithModel},
    {{"MKP-72", "MKP-72-2"}, false, Form::WithModel},
    {{"RLP-SD16"}, false, Form::Plain},
    {{"MKPMMA"}, false, Form::WithModel},
    {{"MKPMMB"}, false, Form::WithModel},
    {{"MKPDTA"}, false, Form::WithModel},
    {{"MKPDTB"}, false, Form::WithModel},
    {{"MKP-1"}, false, Form::WithModel},
};

//                                                            any entry list              aux
constexpr CDevicePaste::SourcesRow kSourcesRows[] = {
    {{"MKP-64", "MKP-128", "MKP-192"}, true, List::Untouched, false},
    {{"MKP-48"}, false, List::EmptyNames, true},
    {{"MKP-32"}, false, List::EmptyNames, true},
    {{"MKPMMA"}, false, List::Copied, true},
    {{"MKPMMB"}, false, List::Copied, true},
    {{"MKPDTA"}, false, List::Copied, true},
    {{"MKPDTB"}, false, List::Copied, true},
};

bool Lists(const std::array<std::string_view, 3>& models, std::string_view model)
{
    // A row with fewer than three models leaves empty slots in its array, {"MKP-48"} two of them.
    // Without the first test an empty model name would match those slots.
    return !model.empty() && std::find(models.begin(), models.end(), model) != models.end();
}

bool BeginsWithOne(const std::array<std::string_view, 3>& prefixes, std::string_view model)
{
    // Every string starts with an empty prefix, so the unused slot of {"VDP", "JD"} must be
    // skipped. Otherwise that row would also catch the models listed after it, such as "RLP-2".
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [model](std::string_view prefix) { return !prefix.empty() && model.starts_with(prefix); });
}

// --- the source-name list of the panels that have one ---
//
// The template panels (MKP-48, MKP-32) write their source section from their source rows and
// give the list anew at every write, so emptying it before the store changes nothing stored; it
// only gives the count of entries the auxiliary devices are copied over. The keypads' list is
// their source page list, which their file's source section is written from.

int SourceListSize(const CRlpEditor& editor)
{
    if (const auto* panel = dynamic_cast<const CMkpTemplateEditor*>(&editor))
        return static_cast<int>(panel->GetSourceNames().size());
    if (const auto* keypad = dynamic_cast<const CMkpKeypadEditor*>(&editor))
        return keypad->GetPages(kSourceKey).GetRowCount();
    // Other editors have no list. With a size of 0 the auxiliary device loop in CopySources, which
    // starts at kFirstAuxEntry, does not run.
    return 0;
}

// The target's page list becomes the source's, row by row (rows the source lacks are emptied).
void CopySourceList(const CRlpEditor& source, CRlpEditor& target)
{
    const auto* from = dynamic_cast<const CMkpKeypadEditor*>(&source);
    auto* to = dynamic_cast<CMkpKeypadEditor*>(&target);
    if (from == nullptr || to == nullptr)
        return;
    const CAuxGridTable& names = from->GetPages(kSourceKey);
    CAuxGridTable& pages = to->GetPages(kSourceKey);
    // Rows count from 1 and run over the target's list: a longer source list is cut off at the
    // target's length. With 3 source rows and 5 target rows, rows 1 to 3 are copied and rows 4 and
    // 5 become blanks.
    for (int row = 1; row <= pages.GetRowCount(); ++row) {
        if (row <= names.GetRowCount())
            SetMkpPageRow(pages, row, names.GetValue(row, 1), names.GetValue(row, 2));
        else
            SetMkpPageRow(pages, row, " ", " ");
    }
}

}  // namespace

const CDevicePaste::PasteRow* CDevicePaste::FindPasteRow(std::string_view copiedModel)
{
    // The first matching row wins. The pointer returned leads into the constant table, so it stays
    // valid after the call.
    for (const PasteRow& row : kPasteRows)
        if (row.byPrefix ? BeginsWithOne(row.models, copiedModel) : Lists(row.models, copiedModel))
            return &row;
    return nullptr;
}

const CDevicePaste::SourcesRow* CDevicePaste::FindSourcesRow(std::string_view copiedModel)
{
    for (const SourcesRow& row : kSourcesRows)
        if (Lists(row.models, copiedModel))
            return &row;
    return nullptr;
}

bool CDevicePaste::Accepts(const PasteRow& row, std::string_view copiedModel, std::string_view targetModel)
{
    // A prefix row only says that the copied model is covered; the target must then be the very
    // same model, so a "JD" model never goes onto a "VDP" one. In a list row any listed model will
    // do: "MKP-64" goes onto "MKP-192".
    return row.byPrefix ? targetModel == copiedModel : Lists(row.models, targetModel);
}

bool CDevicePaste::Accepts(const SourcesRow& row, std::string_view targetModel)
{
    return Lists(row.models, targetModel);
}

CDevicePaste::CDevicePaste(CTsxDataStore& store, MakeEditor make) : store_(store), make_(std::move(make))
{
}

bool CDevicePaste::IsListed(const std::string& name) const
{
    // A deleted device's slot keeps its header, where FindDeviceIndex still finds the name: only
    // a used slot lists it.
    CQrtData header;
    return !name.empty() && store_.FindDeviceIndex(name) != -1 && store_.GetDeviceData(name, header) == 1;
}

CDevicePaste::Result CDevicePaste::CheckPaste(const std::string& copied, const std::string& target) const
{
    if (!IsListed(copied))
        return Result::NotListed;
    const std::string copiedModel = store_.GetDeviceModel(copied);
    const PasteRow* row = FindPasteRow(copiedModel);
    // The editors are made from the model's CModelNames row, so a model without one is turned down
    // here already, with the same result LoadPair would give.
    if (row == nullptr || CModelNames::Find(copiedModel) == nullptr)
        return Result::NoRule;
    return Accepts(*row, copiedModel, store_.GetDeviceModel(target)) ? Result::Done : Result::Refused;
}

CDevicePaste::Result CDevicePaste::CheckPasteSources(const std::string& copied, const std::string& target) const
{
    if (!IsListed(copied))
        return Result::NotListed;
    const SourcesRow* row = FindSourcesRow(store_.GetDeviceModel(copied));
    if (row == nullptr)
        return Result::NoRule;
    return Accepts(*row, store_.GetDeviceModel(target)) ? Result::Done : Result::Refused;
}

CQX7Editor& CDevicePaste::Controller()
{
    // The editor is kept even when no controller name was found, so the search and the load happen
    // once per object. It must outlive the loads that take it by reference, which is why the
    // object owns it.
    if (!controller_) {
        EditorContext context;
        context.store = &store_;
        controller_ = std::make_unique<CQX7Editor>(context);
        const std::string name = controller_->FindControllerName();
        if (!name.empty())
            controller_->LoadFromDataStore(kLoadStored, name);
    }
    return *controller_;
}

CDevicePaste::Result CDevicePaste::LoadPair(const std::string& copied, const std::string& target, LoadForm form,
                                            Pair& pair)
{
    const CModelNames::Row* row = CModelNames::Find(store_.GetDeviceModel(copied));
    if (row == nullptr || !make_)
        return Result::NoRule;
    // Both editors are made from the copied model's row, the target's too, so that the merge works
    // between editors of one kind. On a failure the pair may hold editors that are not loaded; the
    // callers return without using them.
    pair.source = make_(*row);
    pair.target = make_(*row);
    if (!pair.source || !pair.target)
        return Result::NoRule;
    const std::string targetModel = store_.GetDeviceModel(target);
    const auto load = [&](CRlpEditor& editor, const std::string& name) -> bool {
        switch (form) {
        case LoadForm::WithModel:
            // Both editors select the target's model, the one loading the copied device included,
            // and they do so before loading. Copying "MKP-64" onto "MKP-192" thus loads both
            // devices as "MKP-192". If the selection fails, no load is tried.
            return editor.SelectModel(targetModel) && editor.LoadDeviceWithController(name, kLoadStored, Controller()) == 1;
        case LoadForm::Plain:
            return editor.LoadDeviceWithController(name, kLoadStored, Controller()) == 1;
        case LoadForm::OwnGrids:
            // Only the VDP editor has this load. Any other editor under this form counts as not
            // loaded.
            if (auto* vdp = dynamic_cast<CVdpEditor*>(&editor))
                return vdp->LoadDeviceWithOwnGrids(name, kLoadStored) == 1;
            return false;
        }
        return false;
    };
    // The second load is not tried when the first failed: the user hears of one failure.
    if (!load(*pair.source, copied) || !load(*pair.target, target))
        return Result::NotLoaded;
    return Result::Done;
}

CDevicePaste::Result CDevicePaste::PasteDevice(const std::string& copied, const std::string& target)
{
    const Result check = CheckPaste(copied, target);
    if (check != Result::Done)
        return check;
    Pair pair;
    // The row is used without a null test: CheckPaste gives Done only after finding one for this
    // same model.
    if (const Result loaded = LoadPair(copied, target, FindPasteRow(store_.GetDeviceModel(copied))->form, pair);
        loaded != Result::Done)
        return loaded;
    // The direction is from target to source, because the source editor is the one stored. This
    // has to stand between load and store; without it the target would be stored with the copied
    // panel's node id and file details.
    CopyIdentityFields(*pair.target, *pair.source);
    return pair.source->StoreToDataStore(target) == 1 ? Result::Done : Result::NotStored;
}

CDevicePaste::Result CDevicePaste::PasteSources(const std::string& copied, const std::string& target)
{
    const Result check = CheckPasteSources(copied, target);
    if (check != Result::Done)
        return check;
    Pair pair;
    // The form is fixed because every model in the sources table loads WithModel in the paste
    // table as well. A model added there with another form would need its form looked up.
    if (const Result loaded = LoadPair(copied, target, LoadForm::WithModel, pair); loaded != Result::Done)
        return loaded;
    // Here the target editor is changed and stored, so whatever CopySources leaves alone remains
    // the target's. The row exists, since CheckPasteSources has just found it.
    CopySources(*FindSourcesRow(store_.GetDeviceModel(copied)), *pair.source, *pair.target);
    return pair.target->StoreToDataStore(target) == 1 ? Result::Done : Result::NotStored;
}

void CDevicePaste::CopyIdentityFields(const CRlpEditor& from, CRlpEditor& to)
{
    const panelfile::FlashVersionFields& identity = from.GetHeader();
    panelfile::FlashVersionFields& header = to.GetHeader();
    // Only these six fields are assigned; the other header fields keep what the receiving editor
    // loaded.
    header.fileFormat = identity.fileFormat;
    header.customerName = identity.customerName;
    header.systemName = identity.systemName;
    header.fileDate = identity.fileDate;
    header.fileRevision = identity.fileRevision;
    header.nodeId = identity.nodeId;
}

void CDevicePaste::CopySources(const SourcesRow& row, const CRlpEditor& source, CRlpEditor& target)
{
    const CButtonList& from = source.GetButtons();
    CButtonList& to = target.GetButtons();
    const int targetEntries = to.GetButtonCount();
    // Clearing runs over all of the target's entries, not just the shared ones. With 40 source and
    // 60 target entries, entries 40 to 59 lose their source keys and get none back.
    for (int entry = 0; entry < targetEntries; ++entry) {
        if (to.GetFunctionGroup(entry) != kSourceKeyGroup)
            continue;
        to.SetFunctionNumber(entry, -1);
        // Group -1 marks the entry as unassigned, which the copying loop below tests. Clearing
        // must therefore be finished before copying starts.
        to.SetFunctionGroup(entry, -1);
        to.SetUpperLabel(entry, "");
        to.SetLowerLabel(entry, "");
    }
    // Entry i goes to entry i: only entries both panels have.
    const int shared = std::min(from.GetButtonCount(), targetEntries);
    CButtonDef key;
    for (int entry = 0; entry < shared; ++entry) {
        if (from.GetFunctionGroup(entry) != kSourceKeyGroup)
            continue;
        // Suppose the target had a source key at entry 4 and a key of group 3 at entry 5, and the
        // source has source keys at both. Entry 4 is now -1 and takes the copy; entry 5 is
        // overwritten only if replaceAnyEntry is set.
        if (!row.replaceAnyEntry && to.GetFunctionGroup(entry) != -1)
            continue;
        if (from.CopyButtonTo(entry, key) == 1)
            to.CopyButtonFrom(entry, key);
    }
    // Only Copied does anything here; Untouched and EmptyNames both leave the list as loaded.
    if (row.list == SourceList::Copied)
        CopySourceList(source, target);
    if (row.auxDevices) {
        // The list may hold far more names (700 after a read) than either panel has entries.
        const int last = std::min(SourceListSize(source), shared);
        // With 700 names and 48 shared entries this covers entries 16 to 47. If last is 16 or
        // less, no auxiliary device is copied.
        for (int entry = kFirstAuxEntry; entry < last; ++entry)
            to.SetAuxDevice(entry, from.GetAuxDevice(entry));
    }
}

CDevicePaste::MakeEditor PanelEditorMaker(PanelEditorContext context)
{
    // The families and the context are captured by value, so the maker can be kept after this
    // function returns, as CDevicePaste does.
    return [families = PanelFamilies(), context = std::move(context)](
               const CModelNames::Row& row) -> std::unique_ptr<CRlpEditor> {
        for (const PanelFamily& family : families)
            if (family.kind == row.editor && family.make)
                return family.make(row, context);
        return nullptr;
    };
}
