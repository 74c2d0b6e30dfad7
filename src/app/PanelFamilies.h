#pragma once

#include "panels/framework/PanelFamily.h"

class CVelkApp;
class CVelkDoc;

// The program's one panel editor context: the document's store and automatic export, the local
// clock FILE_DATE is written from, the document's edit sessions, its "On Program" backup and its
// programming of one device, and the function pane's rebuild queued to the main frame. The
// application and the document must outlive every editor made with it.
PanelEditorContext MakePanelEditorContext(CVelkApp& app, CVelkDoc& document);

// The one place where the panel families join the program: one RegisterPanelFamily call a
// family. Called once at start-up, before the worker threads start.
void RegisterPanelFamilies(CPanelFamilyRegistrar& registrar);
