#pragma once

#include "panels/framework/PanelFamily.h"

// The editor column of the family's table (MkpLevelKeyTable.h): the class that edits each model
// (the model table's editor class), kept apart from the format rows so that the panel files need no
// editor. Only this column's source sees the editors' headers.
const PanelClassTable& MkpLevelKeyClasses();
// The family as the program registers it: every model of the level-key kind that has a row of the
// family's table, each made as the class this column names.
PanelFamily MkpLevelKeyFamily();
