#include "panels/mkp_template/MkpLevelKeyEditor.h"

#include <stdexcept>

#include "controller/HostedEditor.h"

namespace {

const MkpLevelKeyModel& LevelKeyModelRow(std::string_view model)
{
    const MkpLevelKeyModel* row = MkpLevelKeyTable().Find(model);
    if (row == nullptr)
        throw std::invalid_argument("not a level-key panel model: " + std::string(model));
    return *row;
}

}  // namespace

CMkpLevelKeyEditor::CMkpLevelKeyEditor(std::string_view model, PanelEditorContext context)
    : CMkpPanelEditor(model, std::move(context)), model_(&LevelKeyModelRow(model))
{
}

void CMkpLevelKeyEditor::OnModelSelected()
{
    model_ = &LevelKeyModelRow(GetModel());
}

// --- the default panel ---------------------------------------------------------------------

void CMkpLevelKeyEditor::InitDefaultButtons()
{
    mkplevelkey::AddDefaultKeys(*model_, GetButtons());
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
