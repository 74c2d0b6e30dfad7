// The display panel's file: the editor's entry points, which hand its data to the file's writer
// and reader.
#include "panels/framework/PanelFileReader.h"
#include "panels/framework/PanelFileWriter.h"
#include "panels/mkp_keypad/MkpUmdEditor.h"
#include "panels/mkp_keypad/MkpUmdFileReader.h"
#include "panels/mkp_keypad/MkpUmdFileWriter.h"

MkpUmdFileData CMkpUmdEditor::FamilyData()
{
    return {*model_, display_, tally_, unknownDeviceRows_};
}

void CMkpUmdEditor::WriteConfigFile(CPanelFileWriter& out, const std::string& deviceName)
{
    // The device name goes only into the flash fields; the rest of the file comes from the panel's
    // data.
    const panelfile::FlashVersionFields flash = MkpFlashFields(deviceName);
    const MkpUmdFileData family = FamilyData();
    CMkpUmdFileWriter(FileData(), family).Write(out, flash);
}

void CMkpUmdEditor::ResetBeforeRead()
{
    // ClearDeletedDevice counts matches in this list, so names kept from an earlier read would
    // report deletions for rows this panel's file does not have.
    unknownDeviceRows_.clear();
}

bool CMkpUmdEditor::IsMkpSection(std::string_view header) const
{
    // The reader class that parses the sections also decides which headers are the family's.
    return CMkpUmdFileReader::IsFamilySection(header);
}

void CMkpUmdEditor::ReadMkpSection(std::string_view header, CPanelFileReader& in)
{
    PanelData data = FileData();
    MkpUmdFileData family = FamilyData();
    CMkpUmdFileReader(data, family).ReadSection(header, in);
    // A section read can change any cell, so both rows are repainted whole.
    RepaintFace();
}
