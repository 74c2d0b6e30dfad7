#pragma once

#include "panels/framework/PanelFamily.h"

// The family as the program registers it: every model of the display kind that has a row of the
// family's table (MkpUmdTable.h), each made as the one display-panel class (CMkpUmdEditor). Only
// this source sees the editor's header, so that the panel files need no editor.
PanelFamily MkpDisplayFamily();
