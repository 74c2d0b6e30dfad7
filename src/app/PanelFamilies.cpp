/*
 * Wires the panel editors to the document and the main frame, and lists the panel families for
 * registration. The context holds callbacks on the live document, so an editor gets the edit
 * sessions as they are when it asks.
 */
#include "app/PanelFamilies.h"

#include <QMetaObject>

#include "app/VelkApp.h"
#include "app/document/LocalClock.h"
#include "app/document/VelkDoc.h"
#include "app/frame/MainFrame.h"
#include "app/Navigation.h"
#include "panels/mkp_keypad/MkpKeypadClasses.h"
#include "panels/mkp_keypad/MkpUmdClasses.h"
#include "panels/mkp_template/MkpLevelKeyClasses.h"
#include "panels/mkp_template/MkpTemplateClasses.h"
#include "panels/mkp_small/MkpSmallClasses.h"
#include "panels/rlp_vdp/RlpClasses.h"
#include "panels/rlp_vdp/VdpClasses.h"

PanelEditorContext MakePanelEditorContext(CVelkApp& app, CVelkDoc& document)
{
    PanelEditorContext context;
    // Fills only the base part; the members a panel editor adds are set one by one below.
    static_cast<EditorContext&>(context) = document.GetEditorContext();
    context.localTime = [] { return velk::LocalNow(); };
    context.openEditSessions = [&document] { return document.EditSessions.GetSessions(); };
    context.editSessions = &document.EditSessions;
    context.backupOnEvent = [&document](int event) { document.BackupOnEvent(event); };
    // The editor has made the "On Program" backup already; the driver refuses while a send
    // run holds the document.
    context.programDevice = [&document](const std::string& name) { document.ProgramDevice(name); };
    // The frame is looked up when the callback runs, and without one the request is dropped. The
    // rebuild waits for the frame's event loop and carries the bare pointer, so the catalogue must
    // outlive the queued call; if the frame is destroyed first, Qt discards the call.
    context.rebuildFunctionTree = [&app](CFunctionFileMgr* catalogue) {
        if (CMainFrame* frame = app.Navigation.MainFrame)
            QMetaObject::invokeMethod(
                frame, [frame, catalogue] { frame->OnRebuildFunctionTree(*catalogue); }, Qt::QueuedConnection);
    };
    return context;
}

std::vector<PanelFamily> PanelFamilies()
{
    // Each panel family adds its entry here as it comes.
    return {MkpLevelKeyFamily(), MkpTemplateFamily(), MkpSmallFamily(), RlpFamily(),
            MkpDisplayFamily(),  VdpFamily(),         MkpKeypadFamily()};
}

void RegisterPanelFamilies(CPanelFamilyRegistrar& registrar)
{
    for (const PanelFamily& family : PanelFamilies())
        registrar.RegisterPanelFamily(family);
}
