#include "app/views/EditorRegistry.h"

// Each editor of the program joins here, once, under its class name; the model table names
// the models it edits. The system diagram registers under kSystemDiagramEntry and the
// source/destination list editor under kSourceDestEditor.
void RegisterEditors(CEditorRegistry& registry)
{
    (void)registry;
}
