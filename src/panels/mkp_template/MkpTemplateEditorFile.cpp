// The template panels' file: the editor's entry points, which hand the panel's data to the
// file's writer and reader.
#include <string_view>

#include "panels/framework/PanelFileReader.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/mkp_template/MkpTemplateEditor.h"
#include "panels/mkp_template/MkpTemplateFileReader.h"
#include "panels/mkp_template/MkpTemplateFileWriter.h"

PanelData CMkpTemplateEditor::PanelFileData()
{
    // A template editor's names resolve through its owner's controller model.
    const PanelData own = FileData();
    // The values are positional, so they must stay in the order PanelData expects.
    return {own.file, own.keys, own.fields, own.levelMap, own.sourceExclude, own.destinationExclude, Catalogues()};
}

// With no template in use both template pointers are null. Otherwise they point into the template
// editor, so the result must not be kept past DropTemplate().
MkpTemplateFileData CMkpTemplateEditor::FamilyData()
{
    const CMkpTemplateEditor* templatePanel = GetTemplateEditor();
    return {*model_, defaultDestination_, templatePanel ? &templatePanel->GetButtons() : nullptr,
            templatePanel ? &templatePanel->GetDefaultDestinationRecord() : nullptr, rows_};
}

// --- writing ---------------------------------------------------------------------------------

void CMkpTemplateEditor::WriteForm(CPanelFileWriter& out, const std::string& deviceName, MkpFileForm form)
{
    const panelfile::FlashVersionFields flash = MkpFlashFields(deviceName);
    // A write also leaves its source and destination names in rows_, which the family data
    // carries.
    MkpTemplateFileData family = FamilyData();
    CMkpTemplateFileWriter(PanelFileData(), family).Write(out, flash, form);
}

// --- reading -------------------------------------------------------------------------------

void CMkpTemplateEditor::ResetBeforeRead()
{
    // InitDefaultButtons drops the template first, so the family data has no template here.
    PanelData data = PanelFileData();
    MkpTemplateFileData family = FamilyData();
    CMkpTemplateFileReader(data, family).Reset();
}

bool CMkpTemplateEditor::IsMkpSection(std::string_view header) const
{
    return CMkpTemplateFileReader::IsKnownSection(header);
}

bool CMkpTemplateEditor::ReadFreeStandingSection(std::string_view header, CPanelFileReader& in)
{
    // Any result other than 1 counts as a section not read here.
    return ReadTemplateSection(in, header) == 1;
}

void CMkpTemplateEditor::ReadMkpSection(std::string_view header, CPanelFileReader& in)
{
    // Each section gets a new reader, so what must last between sections lives in the editor's own
    // data.
    PanelData data = PanelFileData();
    MkpTemplateFileData family = FamilyData();
    CMkpTemplateFileReader(data, family).ReadSection(header, in);
}

// AfterRead calls this once the template is loaded, because a template in use decides which rows
// keep their source, and before it fills the grid from the result.
void CMkpTemplateEditor::ResolveSourceRows()
{
    PanelData data = PanelFileData();
    MkpTemplateFileData family = FamilyData();
    CMkpTemplateFileReader(data, family).ResolveSourceRows();
}
