#include "app/VelkApp.h"
#include "app/document/VelkDoc.h"
#include "app/Navigation.h"
#include "app/views/EditorRegistry.h"
#include "app/views/SystemDiagramView.h"
#include "controller/QX7EditDlg.h"
#include "srcdest/SrcDestEditor.h"
#include "srcdest/SrcDestQtDialogs.h"

namespace {

// The open document's data store and the automatic-export request, as editors meet them.
EditorContext DocumentContext()
{
    CVelkApp* app = CVelkApp::Instance();
    CVelkDoc* document = app ? app->GetDocument() : nullptr;
    return document ? document->GetEditorContext() : EditorContext{};
}

// The source/destination list editor reads the document open at each opening of its list.
SrcDestSettings ListEditorSettings(CVelkApp& app)
{
    SrcDestSettings settings;
    settings.context = &DocumentContext;
    settings.check4CharNames = [&app] { return app.Settings.Check4CharNames; };
    settings.setCheck4CharNames = [&app](int value) {
        app.Settings.Check4CharNames = value;
        if (CVelkDoc* document = app.GetDocument())
            document->SaveSettings();
    };
    settings.newGroupMessage = [&app] { return app.Settings.EnableAddGroupMessage; };
    settings.showTooltips = [&app] { return app.Settings.ShowDeviceTooltips; };
    settings.markModified = [&app] {
        if (CVelkDoc* document = app.GetDocument())
            document->SetModifiedFlag();
    };
    settings.statusText = [&app](const std::string& text) { emit app.Navigation.ShowStatusText(text); };
    settings.statusProgress = [&app](int position, int range) { emit app.Navigation.ShowStatusProgress(position, range); };
    settings.okInProgress = [&app] { return app.Flags.OkInProgress; };
    settings.cancelInProgress = [&app] { return app.Flags.CancelInProgress; };
    return settings;
}

}  // namespace

// Each editor of the program joins here, once, under its class name; the model table names
// the models it edits. The system diagram registers under kSystemDiagramEntry and the
// source/destination list editor under kSourceDestEditor.
void RegisterEditors(CEditorRegistry& registry, CVelkApp& app, CWorkingView& view)
{
    registry.Emplace<CSystemDiagramView>(std::string(kSystemDiagramEntry), app, view);
    auto& lists = registry.Emplace<CSrcDestEditor>(std::string(kSourceDestEditor), EditorContext{}, ListEditorSettings(app));
    lists.SetDialogs(std::make_unique<CSrcDestQtDialogs>(lists));
    registry.Emplace<CQX7EditDlg>("CQX7EditDlg", &DocumentContext).SetPrintRequestReset([&app] {
        app.ControllerPrint.Clear();
    });
}
