#pragma once

#include "panels/framework/PanelData.h"
#include "panels/mkp_template/MkpLevelKeyPanel.h"

class CPanelFileWriter;

// Writes the configuration file of a level-key panel from its data: the title block, the
// flash-version and logical-to-physical sections, the source rows of the devices on source keys,
// the primary-output rows (the default destination first, then the devices on destination keys),
// one key-function row per key that names its devices by row, and the end marker. The rows it
// writes are left in the family data's row lists, which the key-function rows point into.
//
// The panel's data and the family data must remain live while the writer is in use. No copying.
class CMkpLevelKeyFileWriter {
public:
    CMkpLevelKeyFileWriter(const PanelData& panel, MkpLevelKeyFileData& family);
    CMkpLevelKeyFileWriter(const CMkpLevelKeyFileWriter&) = delete;
    CMkpLevelKeyFileWriter& operator=(const CMkpLevelKeyFileWriter&) = delete;

    // The whole file, title block to end marker, with the flash-version fields given.
    void Write(CPanelFileWriter& out, const panelfile::FlashVersionFields& flash);

private:
    void WriteSourceSection(CPanelFileWriter& out);
    void WriteOutputSection(CPanelFileWriter& out);
    void WriteKeyFunctionSection(CPanelFileWriter& out) const;

    const PanelData& data_;
    MkpLevelKeyFileData& family_;
};
