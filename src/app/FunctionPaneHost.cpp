/*
 * Joins the function pane to the application object: the pane's selection and drag go into the
 * shared drag state, and its questions are answered from the drag state, the navigation, the
 * document and the connector thread. A key-function drag takes two calls: SetDraggedFunctions
 * fills in what is carried, StartFunctionDrag raises the cursor and the capture. The document, the
 * connector thread and the working view are fetched anew at each call, and each may be null.
 */
#include "app/FunctionPaneHost.h"

#include "app/DeviceDrag.h"
#include "app/VelkApp.h"
#include "app/document/VelkDoc.h"
#include "app/Navigation.h"
#include "app/views/EditorRegistry.h"
#include "app/views/WorkingView.h"
#include "transfer/TSConnectorThread.h"

std::string CAppFunctionPaneHost::CurrentViewName() const
{
    return app_.Navigation.CurrentViewName;
}

void CAppFunctionPaneHost::SetSelectedFunctionGroup(const std::string& group)
{
    app_.Drag.SelectedFunctionName = group;
}

void CAppFunctionPaneHost::FunctionDblClk(const std::string& viewName, const std::string& function,
                                          const std::string& group)
{
    // Editors() is null without a strip, so the strip is asked for first; a view without an editor
    // ignores the double-click.
    if (app_.Navigation.HasStrip())
        if (CHostedEditor* editor = app_.Navigation.Editors()->ForView(viewName))
            editor->OnFunctionDblClk(function, group);
}

void CAppFunctionPaneHost::SetDraggedFunctions(const std::vector<std::string>& names,
                                               const std::vector<std::string>& groups, const std::string& dragName)
{
    app_.Drag.DraggedFunctionNames.assign(names.begin(), names.end());
    app_.Drag.DraggedGroupNames.assign(groups.begin(), groups.end());
    app_.Drag.DragSourceText = dragName;
}

void CAppFunctionPaneHost::StartFunctionDrag()
{
    // Without a working view the drag has no capture, and the drag watch cancels it at the next
    // left release over a widget.
    BeginDeviceDrag(app_.Drag, DeviceDrag::Kind::Functions, app_.GetWorkingView());
}

bool CAppFunctionPaneHost::IsDragging() const
{
    return app_.Drag.DragInProgress != 0;
}

void CAppFunctionPaneHost::EndDrag()
{
    EndDeviceDrag(app_.Drag);
}

std::string CAppFunctionPaneHost::GetDragName() const
{
    return app_.Drag.DragSourceText;
}

CTsxDataStore* CAppFunctionPaneHost::GetDataStore()
{
    CVelkDoc* document = app_.GetDocument();
    return document ? &document->Store : nullptr;
}

bool CAppFunctionPaneHost::FindDiscoveredDevice(const std::string& name, CDeviceRecord& record)
{
    TSConnectorThread* rollCall = app_.GetConnectorThread();
    return rollCall && rollCall->FindDevice(name, record);
}

void CAppFunctionPaneHost::SetDocumentModified()
{
    if (CVelkDoc* document = app_.GetDocument())
        document->SetModifiedFlag();
}

void CAppFunctionPaneHost::RefreshWorkingView(const std::string& viewName)
{
    if (CWorkingView* view = app_.GetWorkingView())
        view->RefreshView(viewName);
}
