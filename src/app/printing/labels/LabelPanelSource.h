#pragma once

#include <optional>

#include "app/printing/labels/LabelPanel.h"

class CHostedEditor;

// The label panel of a panel editor the working view holds: its key list, its controller
// model's catalogues, its function catalogue (read now when the family reads it on demand), its
// device name and model, and what a model's labels read beyond them (the MKP-32's template
// sources). None for an editor that is no panel editor. The one place of the label code that
// knows the panel families. User-interface thread only.
std::optional<CLabelPanel> LabelPanelOf(CHostedEditor* editor);
