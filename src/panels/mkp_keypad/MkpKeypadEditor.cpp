#include "panels/mkp_keypad/MkpKeypadEditor.h"

#include <stdexcept>

#include "controller/HostedEditor.h"
#include "model/SrcDestDeviceList.h"
#include "panels/mkp_keypad/MkpKeypadCatalogue.h"

namespace {

// The default destination's record as a load leaves it.
constexpr int kDefaultDestinationNumber = 22;

const MkpKeypadModel& ModelRow(std::string_view model)
{
    const MkpKeypadModel* row = MkpKeypadTable().Find(model);
    if (row == nullptr)
        throw std::invalid_argument("not a keypad panel model: " + std::string(model));
    return *row;
}

}  // namespace

CMkpKeypadEditor::CMkpKeypadEditor(std::string_view model, PanelEditorContext context)
    : CMkpPanelEditor(model, std::move(context)), model_(&ModelRow(model))
{
}

CMkpKeypadEditor::~CMkpKeypadEditor() = default;

void CMkpKeypadEditor::OnModelSelected()
{
    model_ = &ModelRow(GetModel());
}

const CSrcDestDeviceList& CMkpKeypadEditor::Catalogue(int kind) const
{
    return kind == kSourceKey ? GetController().Sources : GetController().Destinations;
}

// --- the default panel ---------------------------------------------------------------------

void CMkpKeypadEditor::InitDefaultButtons()
{
    mkpkeypad::AddDefaultKeys(*model_, GetButtons());

    // A new record holds no device and no function.
    defaultDestination_ = CButtonDef();
    defaultDestination_.SetFunctionGroup(kDestinationKey);
    defaultDestination_.SetButtonNumber(kDefaultDestinationNumber);
    SetCurrentButton(0);
    hover_ = CButtonDef();
    hoverRect_ = QRect();
    hoverGroup_ = -1;
    hoverKey_ = -1;
    mouseOutside_ = true;

    // A load reads the controller model again: the look-up tables of the last are forgotten.
    indexes_.Forget();
    // A panel whose copy cannot be read shows nothing of the device opened before it.
    ResetBeforeRead();
    TakePageLists();

    // The catalogue is read again for every device; a run's editor reads it only if it asks.
    catalogueLoaded_ = false;
    if (CEditorHost* view = GetParentView(); view != nullptr && view->HoldsEditor(*this))
        RequestFunctionTreeRebuild(&GetCatalogue());
}

CFunctionFileMgr& CMkpKeypadEditor::GetCatalogue()
{
    if (!catalogueLoaded_) {
        catalogueLoaded_ = true;
        catalogue_.LoadFunctionFile();
    }
    return catalogue_;
}

// --- page lists ----------------------------------------------------------------------------

void CMkpKeypadEditor::TakePageLists()
{
    CEditorHost* view = GetParentView();
    const bool build = view != nullptr && GetLoadMode() == kLoadForSend;
    for (int kind : {kSourceKey, kDestinationKey}) {
        const MkpPageList& list = kind == kSourceKey ? kMkpSourcePages : kMkpDestinationPages;
        const int side = Side(kind);
        CAuxGridTable* pages = build ? view->GetAuxGrid(list.grid, kLoadForSend) : handed_[side];
        // Without a view (or grids) of its own to read and write, the editor keeps its own pair,
        // never the screen's: no view shows it.
        const bool own = pages == nullptr;
        if (own) {
            if (!ownPages_[side])
                ownPages_[side] = std::make_unique<CAuxGridTable>(list.grid);
            pages = ownPages_[side].get();
        }
        InitMkpPageList(*pages, list, !own);
        side_[side].pages = pages;
    }
}

CAuxGridTable& CMkpKeypadEditor::GetPages(int kind)
{
    SideState& side = side_[Side(kind)];
    if (side.pages == nullptr)
        TakePageLists();
    return *side.pages;
}

const CAuxGridTable& CMkpKeypadEditor::GetPages(int kind) const
{
    // Before the first load the editor's own pair is made and set up on first use.
    return const_cast<CMkpKeypadEditor*>(this)->GetPages(kind);
}
