/*
 * Collects from an open panel editor what the label code needs. LabelPanelOf accepts the hosted
 * editor only if it is a CRlpEditor, reads the common values from it and leaves the rest to two
 * helpers that test its concrete class at run time. The lists are passed as pointers into the
 * editor, not copied, so the editor must outlive the result.
 */
#include "app/printing/labels/LabelPanelSource.h"

#include "panels/framework/RlpEditor.h"
#include "panels/mkp_keypad/MkpKeypadEditor.h"
#include "panels/mkp_small/MkpSmallEditor.h"
#include "panels/mkp_template/Mkp64Editor.h"
#include "panels/mkp_template/MkpLevelKeyEditor.h"
#include "panels/mkp_template/MkpTemplateEditor.h"

namespace {

constexpr int kTemplateSources = 32;

// The casts are tried in turn and the first match wins. An editor class without a branch here
// gives nullptr, so a new family with a catalogue needs its own.
const CFunctionList* FunctionsOf(CRlpEditor& editor)
{
    if (auto* small = dynamic_cast<CMkpSmallEditor*>(&editor))
        return &small->GetFunctionCatalogue().FunctionList;
    if (auto* levelKeys = dynamic_cast<CMkpLevelKeyEditor*>(&editor))
        return &levelKeys->GetCatalogue().FunctionList;
    if (auto* keypad = dynamic_cast<CMkpKeypadEditor*>(&editor))
        return &keypad->GetCatalogue().FunctionList;
    if (auto* templatePanel = dynamic_cast<CMkpTemplateEditor*>(&editor))
        return &templatePanel->GetCatalogue().FunctionList;
    if (auto* modules = dynamic_cast<CMkp64Editor*>(&editor))
        return &modules->GetCatalogue().FunctionList;
    return nullptr;
}

// Source row j is entry 16 + j of the key list; while it inherits from a template in use the
// template panel's source-name list names it.
std::vector<std::string> TemplateSourcesOf(const CRlpEditor& editor)
{
    const auto* panel = dynamic_cast<const CMkpTemplateEditor*>(&editor);
    if (!panel)
        return {};
    const CMkpTemplateEditor* templatePanel = panel->GetTemplateEditor();
    std::vector<std::string> names;
    for (int j = 0; j < kTemplateSources; ++j) {
        // Without a template editor the row keeps its own name, and the inheritance flag is not
        // asked.
        const bool inherits = templatePanel && panel->GetButtons().IsInherited(CMkpTemplateEditor::kKeys + j);
        names.push_back((inherits ? templatePanel : panel)->GetSourceName(j));
    }
    return names;
}

}  // namespace

std::optional<CLabelPanel> LabelPanelOf(CHostedEditor* hosted)
{
    auto* editor = dynamic_cast<CRlpEditor*>(hosted);
    // A null hosted ends here too, since dynamic_cast of a null pointer gives null.
    if (!editor)
        return std::nullopt;
    CLabelPanel panel;
    panel.model = editor->GetModel();
    panel.deviceName = editor->GetOpenDeviceName();
    panel.buttons = &editor->GetButtons();
    panel.sources = &editor->GetController().Sources;
    panel.destinations = &editor->GetController().Destinations;
    panel.functions = FunctionsOf(*editor);
    panel.templateSources = TemplateSourcesOf(*editor);
    return panel;
}
