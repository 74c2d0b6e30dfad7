#include "app/views/EditorRegistry.h"

#include "app/views/SystemDiagramView.h"

// Each editor of the program joins here, once, under its class name; the model table names
// the models it edits. The system diagram registers under kSystemDiagramEntry and the
// source/destination list editor under kSourceDestEditor.
void RegisterEditors(CEditorRegistry& registry, CVelkApp& app, CWorkingView& view)
{
    registry.Emplace<CSystemDiagramView>(std::string(kSystemDiagramEntry), app, view);
}
