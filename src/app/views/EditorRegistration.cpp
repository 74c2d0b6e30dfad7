#include "app/VelkApp.h"
#include "app/document/VelkDoc.h"
#include "app/views/EditorRegistry.h"
#include "controller/QX7EditDlg.h"

namespace {

// The open document's data store and the automatic-export request, as editors meet them.
EditorContext DocumentContext()
{
    CVelkApp* app = CVelkApp::Instance();
    CVelkDoc* document = app ? app->GetDocument() : nullptr;
    return EditorContext{document ? &document->Store : nullptr, [app] {
                             if (app)
                                 app->ExportPending = 1;
                         }};
}

}  // namespace

// Each editor of the program joins here, once, under its class name; the model table names
// the models it edits. The system diagram registers under kSystemDiagramEntry and the
// source/destination list editor under kSourceDestEditor.
void RegisterEditors(CEditorRegistry& registry)
{
    registry.Emplace<CQX7EditDlg>("CQX7EditDlg", &DocumentContext).SetPrintRequestReset([] {
        if (CVelkApp* app = CVelkApp::Instance())
            app->ControllerPrintKind = -1;
    });
}
