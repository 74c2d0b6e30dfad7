#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "panels/framework/PanelData.h"
#include "panels/mkp_template/MkpTemplatePanel.h"

class CPanelFileReader;

// Reads a template panel's configuration file into its data: the names of the source rows
// (the model's first rows kept; "NOTHING" and names no used source has blanked where the model
// says so, the names as the rows gave them kept too), the primary-output rows (the first is the
// default destination; by position, row n is also key n's destination), the key functions with
// the devices their rows name and the source rows' offset, the two inherit lists and the source
// rows' auxiliary devices; then each source row's own source from its name. Damaged rows are
// passed over. Nothing is shown: the panel's owner shows what it read.
//
// The panel's data and the family data must remain live while the reader is in use. No copying.
class CMkpTemplateFileReader {
public:
    CMkpTemplateFileReader(PanelData& panel, MkpTemplateFileData& family);
    CMkpTemplateFileReader(const CMkpTemplateFileReader&) = delete;
    CMkpTemplateFileReader& operator=(const CMkpTemplateFileReader&) = delete;

    // The family's own sections.
    static bool IsKnownSection(std::string_view header);
    // What the family's sections fill, set back before a text is read.
    void Reset();
    // Reads one of the family's sections; its header has been read.
    void ReadSection(std::string_view header, CPanelFileReader& in);
    // After the sections: the source rows' own sources from the source-name list, where the
    // name is a catalogue's (rows that inherit from a template in use keep theirs).
    void ResolveSourceRows();
    // A whole file's text (panelfile::ReadPanelSections): the family's sections, the common
    // ones and the template section, whose name is kept when isListed takes it; then the
    // source rows resolved.
    void Read(std::string_view text, const std::function<bool(const std::string&)>& isListed);

private:
    void ReadSourceSection(CPanelFileReader& in);
    void ReadOutputsByKeys(CPanelFileReader& in);
    void ReadOutputsByPosition(CPanelFileReader& in);
    void ReadKeyFunctionSection(CPanelFileReader& in);
    void ReadButtonInheritList(CPanelFileReader& in);
    void ReadDestInheritList(CPanelFileReader& in);
    void ReadAuxButtonList(CPanelFileReader& in);

    PanelData& data_;
    MkpTemplateFileData& family_;
    mkptemplate::Rows& rows_;
};
