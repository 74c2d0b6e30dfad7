#pragma once

#include "panels/framework/PanelFamily.h"

// The family as the program registers it: every model of the VDP editor kind that has a row of the
// family's table (VdpFamilyTable.h), each made as the one VDP editor class (CVdpEditor). Only this
// source sees the editor's header, so that the panel files need no editor.
PanelFamily VdpFamily();
