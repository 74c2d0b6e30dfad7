/*
 * Runs the document's import, export and settings commands and passes their outcome on to the
 * document and the application flags. WireCommands binds frame commands to the methods here, and
 * each method hands the work to an operation object or a dialog. The operations ask for a
 * controller model when they run, so a factory set later through SetModels still reaches them.
 * Imports that stored something go through StoreChanged; the two settings dialogs save the
 * settings instead and leave the document unmodified.
 */
#include "app/io/DocumentIo.h"

#include "app/VelkApp.h"
#include "app/document/VelkDoc.h"
#include "app/frame/MainFrame.h"
#include "app/frame/MainMenu.h"
#include "app/io/ExcludesDatatekDlg.h"
#include "app/io/ExportSettingsDlg.h"
#include "app/io/QX7ControllerModel.h"
#include "platform/Prompt.h"

namespace velk {

CDocumentIo::CDocumentIo(CVelkApp& app, CVelkDoc& document, ControllerModelFactory models)
    : app_(app),
      document_(document),
      configImport_(document.Store),
      // The operations reach the factory through this object, so SetModels reaches them all.
      exports_(app, document.Store, [this] { return models_ ? models_() : nullptr; }),
      datatek_(app, document.Store, [this] { return models_ ? models_() : nullptr; }),
      kdx_([this] { return models_ ? models_() : nullptr; })
{
    // The controller model of the controller layer unless a test brings its own.
    SetModels(models ? std::move(models)
                     : MakeQX7ModelFactory(document.Store, [&app] { app.Flags.ExportPending = true; }));
    // The callback holds this object, so it has to be taken back before the object goes; the
    // destructor does that.
    document_.SafetyCopy().SetAutomaticExport([this] { exports_.ExportSrcDestList(SrcDestExport::kAutomatic); });
}

CDocumentIo::~CDocumentIo()
{
    // The document outlives this object, and without the reset its next automatic export would
    // call into a destroyed exports_.
    document_.SafetyCopy().SetAutomaticExport({});
}

// An empty factory is kept as given, while the constructor puts the controller layer's in its
// place. The operations then receive a null model, which the KDX import answers with
// kNoController.
void CDocumentIo::SetModels(ControllerModelFactory models)
{
    models_ = std::move(models);
}

void CDocumentIo::WireCommands(CMainFrame& frame)
{
    frame.SetCommandHandler(ID_IMPORT_QX7_CONFIG, [this] { ImportQX7ConfigFile(); });
    frame.SetCommandHandler(ID_IMPORT_PANEL_CONFIG, [this] { ImportPanelConfigFile(); });
    frame.SetCommandHandler(ID_DATATEK_EXCLUDE_LIST, [this] { EditDatatekExcludeList(); });
    frame.SetCommandHandler(ID_IMPORT_DATATEK_CONFIG, [this] { ImportDatatekConfigFile(); });
    frame.SetCommandHandler(ID_LOAD_KDX_DEVICE_LIST, [this] { OnLoadKdxDeviceList(); });
    frame.SetCommandHandler(ID_EXPORT_SETTINGS, [this] { OnExportSettings(); });
    frame.SetCommandHandler(ID_EXPORT_SRC_DEST_LIST, [this] { ExportSrcDestList(SrcDestExport::kManual); });
    frame.SetCommandHandler(ID_EXPORT_SRC_DEST_CSV, [this] { ExportSrcDestCsv(); });
}

void CDocumentIo::StoreChanged()
{
    document_.SetModifiedFlag();
    app_.Flags.DevicesChangedFlag = true;
    app_.Flags.RedrawViewFlag = true;
}

int CDocumentIo::ImportQX7ConfigFile()
{
    const int stored = configImport_.ImportQX7ConfigFile();
    if (stored)
        StoreChanged();
    // The redraw is requested even when nothing was stored, unlike after a Datatek import.
    app_.Flags.RedrawViewFlag = true;
    return stored;
}

// The dialog edits its own copy, so Cancel leaves the application's list as it was. StoreTo has to
// come before the save, which would otherwise miss the new rows.
void CDocumentIo::EditDatatekExcludeList()
{
    CExcludesDatatekFile dialog;
    dialog.LoadFrom(app_);
    if (RunDialog(dialog) != IDOK)
        return;
    dialog.StoreTo(app_);
    document_.SaveExportSettings();
}

int CDocumentIo::ImportDatatekConfigFile()
{
    const int imported = datatek_.ImportDatatekConfigFile();
    if (imported)
        StoreChanged();
    return imported;
}

void CDocumentIo::OnLoadKdxDeviceList()
{
    const int result = kdx_.LoadKdxDeviceList();
    if (result == KdxImport::kImported)
        StoreChanged();
    else
        ShowMessage("Error loading KDX device file");
}

void CDocumentIo::OnExportSettings()
{
    CExportSettings dialog;
    dialog.LoadFrom(app_);
    if (RunDialog(dialog) != IDOK)
        return;
    dialog.StoreTo(app_);
    document_.SaveExportSettings();
}

}  // namespace velk
