#pragma once

#include <vector>

#include "panels/framework/PanelEditorContext.h"
#include "panels/framework/PanelFamily.h"

class CVelkApp;
class CVelkDoc;

// The program's one panel editor context: the document's store and automatic export, the local
// clock FILE_DATE is written from, the document's edit sessions, its "On Program" backup and its
// programming of one device, and the function pane's rebuild queued to the main frame. The
// application and the document must outlive every editor made with it.
PanelEditorContext MakePanelEditorContext(CVelkApp& app, CVelkDoc& document);

// The program's panel families, one entry a family: the one list that start-up registers and
// that a paste makes its temporary editors from.
std::vector<PanelFamily> PanelFamilies();

// The one place where the panel families join the program: every family of PanelFamilies.
// Called once at start-up, before the worker threads start.
void RegisterPanelFamilies(CPanelFamilyRegistrar& registrar);
