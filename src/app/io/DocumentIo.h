#pragma once

#include "app/io/ConfigFileImport.h"
#include "app/io/ControllerModel.h"
#include "app/io/DatatekImport.h"
#include "app/io/KdxImport.h"
#include "app/io/SrcDestExport.h"

class CMainFrame;
class CVelkApp;
class CVelkDoc;

namespace velk {

// The document's imports and exports and the main-frame commands that run them: the
// configuration-file imports (32782, 32803), the Datatek exclude list and import (32799,
// 32800), the KDX import (32780), the export settings (32794) and the two exports (32795,
// 32805). It also gives the backups the automatic export, which the next commit or revert of
// the store runs after a changed catalogue was stored. An import that changed the store marks
// the document modified.
//
// The operations that read or change the controller's catalogues work on a temporary
// controller model (CQX7Editor over the document's store, or the factory a test sets).
class CDocumentIo {
public:
    // app and document must outlive this object. Without models, the controller layer's.
    CDocumentIo(CVelkApp& app, CVelkDoc& document, ControllerModelFactory models = {});
    ~CDocumentIo();
    CDocumentIo(const CDocumentIo&) = delete;
    CDocumentIo& operator=(const CDocumentIo&) = delete;

    void SetModels(ControllerModelFactory models);

    // Hands the eight commands to the frame (whose enable rules say where they apply).
    void WireCommands(CMainFrame& frame);

    // The commands.
    int ImportQX7ConfigFile();
    int ImportPanelConfigFile() { return ImportQX7ConfigFile(); }
    void EditDatatekExcludeList();
    int ImportDatatekConfigFile();
    void OnLoadKdxDeviceList();
    void OnExportSettings();
    void ExportSrcDestList(int row) { exports_.ExportSrcDestList(row); }
    void ExportSrcDestCsv() { exports_.ExportSrcDestCsv(); }

    SrcDestExport& Exports() { return exports_; }
    DatatekImport& Datatek() { return datatek_; }

private:
    // An import changed the store: the document is modified and the views are redrawn.
    void StoreChanged();

    CVelkApp& app_;
    CVelkDoc& document_;
    ControllerModelFactory models_;
    ConfigFileImport configImport_;
    SrcDestExport exports_;
    DatatekImport datatek_;
    KdxImport kdx_;
};

}  // namespace velk
