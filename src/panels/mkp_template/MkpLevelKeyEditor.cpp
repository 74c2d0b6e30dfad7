#include "panels/mkp_template/MkpLevelKeyEditor.h"

#include <stdexcept>

#include "controller/HostedEditor.h"

namespace {

constexpr ColorValue kGrey = 0x808080;
constexpr ColorValue kWhite = 0xFFFFFF;
constexpr ColorValue kBlack = 0x000000;

// The keys of the face in index order. Keys 44 and up (the "-2" rows) are numbered from 100.
constexpr int kFirstLongRowKey = 44;
constexpr int kLongRowNumberOffset = 100 - kFirstLongRowKey;

struct DefaultKey {
    const char* upper;
    const char* lower;
    int group;
    int function;
};

// The fixed keys of the first two rows, by key index; every other key is assignable.
const DefaultKey* FixedKey(int index, bool pageKey)
{
    using E = CMkpLevelKeyEditor;
    static constexpr DefaultKey kLevel15{"Level 1", "Level 5", E::kLevelKey, 0};
    static constexpr DefaultKey kLevel37{"Level 3", "Level 7", E::kLevelKey, 2};
    static constexpr DefaultKey kShift{"Shift 1-4", "Shift 5-8", E::kPanelFunctionKey, 14};
    static constexpr DefaultKey kProtect{"Protect", "Lock", E::kProtectKey, 5};
    static constexpr DefaultKey kLevel26{"Level 2", "Level 6", E::kLevelKey, 1};
    static constexpr DefaultKey kLevel48{"Level 4", "Level 8", E::kLevelKey, 3};
    static constexpr DefaultKey kDestinationPair{" ", " ", kDestinationPairKey, -1};
    static constexpr DefaultKey kEmptyDestinationPair{"", "", kDestinationPairKey, -1};
    static constexpr DefaultKey kPage{"1-36", "37-72", E::kPanelFunctionKey, 15};
    switch (index) {
    case 0: return &kLevel15;
    case 1: return &kLevel37;
    case 2: return &kShift;
    case 3: return &kProtect;
    case 22: return &kLevel26;
    case 23: return &kLevel48;
    case 24: return &kDestinationPair;
    case 25: return pageKey ? &kPage : &kEmptyDestinationPair;
    default: return nullptr;
    }
}

const MkpLevelKeyModel& ModelRow(std::string_view model)
{
    const MkpLevelKeyModel* row = MkpLevelKeyTable().Find(model);
    if (row == nullptr)
        throw std::invalid_argument("not a level-key panel model: " + std::string(model));
    return *row;
}

}  // namespace

CMkpLevelKeyEditor::CMkpLevelKeyEditor(std::string_view model, PanelEditorContext context)
    : CMkpPanelEditor(model, std::move(context)), model_(&ModelRow(model))
{
}

void CMkpLevelKeyEditor::OnModelSelected()
{
    model_ = &ModelRow(GetModel());
}

// --- the default panel ---------------------------------------------------------------------

void CMkpLevelKeyEditor::InitDefaultButtons()
{
    CButtonList& keys = GetButtons();
    for (int index = 0; index < model_->keyCount; ++index) {
        const DefaultKey* fixed = FixedKey(index, model_->pageKey);
        // Keys keep their place on the face until the next paint lays them out again.
        const CButtonDef* slot = keys.GetButton(index);
        const ButtonRect rect = slot ? slot->GetRect() : ButtonRect{};
        const int key = fixed ? keys.AddButton(rect, fixed->upper, fixed->lower, kGrey, kGrey, kWhite)
                              : keys.AddButton(rect, "", "", kWhite, kWhite, kBlack);
        const int number = index < kFirstLongRowKey ? index : index + kLongRowNumberOffset;
        keys.SetButtonNumber(key, number);
        keys.SetOrdinal(key, number);
        keys.SetUpperDevice(key, -1);
        keys.SetLowerDevice(key, -1);
        keys.SetLabel(key, 3, "");
        if (fixed) {
            keys.SetFunctionNumber(key, fixed->function);
            keys.SetFunctionGroup(key, fixed->group);
        } else {
            keys.SetFunctionNumber(key, model_->sourcePairKeys ? -1 : key);
            keys.SetFunctionGroup(key, model_->sourcePairKeys ? kSourcePairKey : kSourceKey);
        }
    }
    // A panel whose copy cannot be read shows nothing of the device opened before it.
    ResetBeforeRead();
    info_ = CButtonDef();
    info_.SetInUse(0);
    info_.SetFunctionGroup(-1);
    infoKey_ = -1;

    // The catalogue is read again for every device; a run's editor reads it only if it asks.
    catalogueLoaded_ = false;
    if (CEditorHost* view = GetParentView(); view != nullptr && view->HoldsEditor(*this))
        RequestFunctionTreeRebuild(&GetCatalogue());
}

CFunctionFileMgr& CMkpLevelKeyEditor::GetCatalogue()
{
    if (!catalogueLoaded_) {
        catalogueLoaded_ = true;
        catalogue_.LoadFunctionFile();
    }
    return catalogue_;
}
