#pragma once

#include "app/RefreshFlags.h"
#include "app/document/SettingsValues.h"

class DeviceManager;

// The parts of the program's shared state that a document works with, handed to it when it is
// made (the application object holds them: CVelkApp::DocumentParts). Each must outlive the
// document.
struct CDocumentParts {
    // Read and written by the document's settings file; the backups read their folder and events.
    velk::CSettingsValues& settings;
    // The document raises OpenEnabled and ExportPending; its backups take ExportPending down
    // after the automatic export; its send runs reset TemplateLoadDepth.
    CRefreshFlags& flags;
    // The transfer manager that the document's transfers are posted to, and whose falling idle
    // ends a send run's line.
    DeviceManager& transferManager;
};
