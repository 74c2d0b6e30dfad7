#pragma once

#include <string>

#include "panels/framework/PanelData.h"
#include "panels/mkp_template/MkpTemplatePanel.h"

class CPanelFileWriter;

// Writes a template panel's configuration file from its data, in either form: the common
// sections (the stored form with the template section and the two inherit lists), the source
// section (a row for each source of a key, exactly one for each source row up to the last
// that holds a source), the primary-output section (by keys or by position, as the model's row
// says), the key-function rows naming devices by those rows, and in the stored form the source
// rows' auxiliary devices. The rows it writes are left in the family data's rows, which the
// key-function rows point into.
//
// The panel's data and the family data must remain live while the writer is in use. No copying.
class CMkpTemplateFileWriter {
public:
    CMkpTemplateFileWriter(const PanelData& panel, MkpTemplateFileData& family);
    CMkpTemplateFileWriter(const CMkpTemplateFileWriter&) = delete;
    CMkpTemplateFileWriter& operator=(const CMkpTemplateFileWriter&) = delete;

    // The whole file, title block to end marker, with the flash-version fields given.
    void Write(CPanelFileWriter& out, const panelfile::FlashVersionFields& flash, mkptemplate::Form form);

private:
    void WriteSourceSection(CPanelFileWriter& out, mkptemplate::Form form);
    void WriteOutputsByKeys(CPanelFileWriter& out, mkptemplate::Form form);
    void WriteOutputsByPosition(CPanelFileWriter& out, mkptemplate::Form form);
    void WriteKeyFunctionSection(CPanelFileWriter& out, mkptemplate::Form form) const;
    void WriteAuxButtonList(CPanelFileWriter& out) const;
    // 1 + the highest entry that holds a source in the form, 0 when none.
    int SourceExtent(mkptemplate::Form form) const;
    const CButtonDef* EntryFor(mkptemplate::Form form, int index) const { return family_.EntryFor(data_.keys, form, index); }

    const PanelData& data_;
    MkpTemplateFileData& family_;
    mkptemplate::Rows& rows_;
};
