#include "panels/framework/PanelData.h"

#include "controller/ControllerCatalogue.h"
#include "model/AuxGridTable.h"
#include "model/SrcDestDeviceList.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelFileFormat.h"

namespace panelfile {

void WriteCommonSection(CPanelFileWriter& out, PanelSection section, const PanelData& panel,
                        const std::string& destinationName)
{
    const PanelFields& fields = panel.fields;
    switch (section) {
    case PanelSection::LogicalToPhysical: WriteLogicalToPhysicalSection(out, panel.levelMap); break;
    case PanelSection::ButtonSource: WriteButtonSourceSection(out, panel.keys, panel.controller.Sources); break;
    case PanelSection::PrimaryOutput:
        WritePrimaryOutputSection(out, destinationName, panel.controller.Destinations);
        break;
    case PanelSection::PanelButtons: WritePanelButtonSection(out, panel.keys, panel.controller.Sources); break;
    case PanelSection::DirectDestination:
        WriteDirectDestinationSection(out, destinationName, panel.controller.Destinations);
        break;
    case PanelSection::Password: WritePasswordSection(out, fields.passCode, fields.passCodeEnabled); break;
    case PanelSection::KeypadOrientation: WriteKeypadOrientationSection(out, fields.keypadOrientation); break;
    case PanelSection::Misc: WriteMiscSection(out, fields.sourceCustomStatus, fields.destCustomStatus); break;
    case PanelSection::SourceExclude:
        if (panel.sourceExclude != nullptr)
            WriteExcludeSection(out, kSourceExclude, *panel.sourceExclude);
        break;
    case PanelSection::OutputExclude:
        if (panel.destinationExclude != nullptr)
            WriteExcludeSection(out, kOutputExclude, *panel.destinationExclude);
        break;
    case PanelSection::Template: WriteTemplateSection(out, fields.templateName); break;
    }
}

void WriteSections(CPanelFileWriter& out, const PanelData& panel, PanelSectionOrder order,
                   const FamilySectionWriter& familySection, const std::string& destinationName)
{
    for (const int section : order) {
        if (section >= kFamilySection) {
            if (familySection)
                familySection(section, out);
        } else {
            WriteCommonSection(out, static_cast<PanelSection>(section), panel, destinationName);
        }
    }
}

void WritePanelFile(CPanelFileWriter& out, const PanelData& panel, const FlashVersionFields& flash,
                    const std::function<void(CPanelFileWriter& out)>& sections)
{
    WriteConfigHeader(out, kBanner);
    WriteFlashVersionSection(out, flash);
    sections(out);
    WriteEndMarker(out, kEndConfig, !panel.file.tightEndMarker);
}

void WritePanelFile(CPanelFileWriter& out, const PanelData& panel, const FlashVersionFields& flash,
                    PanelSectionOrder order, const FamilySectionWriter& familySection,
                    const std::string& destinationName)
{
    WritePanelFile(out, panel, flash, [&](CPanelFileWriter& body) {
        WriteSections(body, panel, order, familySection, destinationName);
    });
}

void WriteSourceCustomStatusRows(CPanelFileWriter& out, const PanelData& panel)
{
    if (panel.fields.sourceCustomStatus == 1)
        WriteSourceStatusRows(out, panel.controller.SrcCustomStatus);
}

void WriteDestCustomStatusRows(CPanelFileWriter& out, const PanelData& panel)
{
    if (panel.fields.destCustomStatus == 1)
        WriteDestStatusRows(out, panel.controller.DstCustomStatus);
}

bool IsKnownExcludeName(const CControllerCatalogue& controller, int kind, const std::string& name)
{
    if (name.empty() || name == kNothing)
        return false;
    const CSrcDestDeviceList& devices = kind == 0 ? controller.Sources : controller.Destinations;
    for (int index = devices.GetNextDeviceIndex(-1); index != -1; index = devices.GetNextDeviceIndex(index)) {
        const CSrcDestDeviceDef* device = devices.GetDevice(index);
        std::string name8 = TrimBlanks(device->name8);
        // The lists hold the names as dropped from the panes (8-character names); older files
        // may hold the group form.
        if (name8 == name)
            return true;
        controller.GetGroupPrefix(device->group, name8, 0);
        if (name8 == name)
            return true;
    }
    return false;
}

bool ReadCommonSection(std::string_view header, CPanelFileReader& in, PanelData& panel)
{
    PanelFields& fields = panel.fields;
    if (header == kFlashVersion) {
        ReadFlashVersionSection(in, fields.header);
    } else if (header == kMisc) {
        ReadMiscSection(in, fields.sourceCustomStatus, fields.destCustomStatus);
    } else if (header == kLogicalToPhysical) {
        ReadLogicalToPhysicalSection(in, panel.levelMap);
    } else if (header == kSourceExclude || header == kOutputExclude) {
        const int kind = header == kSourceExclude ? 0 : 1;
        if (CAuxGridTable* list = kind == 0 ? panel.sourceExclude : panel.destinationExclude)
            ReadExcludeSection(in, *list, [&panel, kind](const std::string& name) {
                return IsKnownExcludeName(panel.controller, kind, name);
            });
    } else {
        return false;
    }
    return true;
}

void ReadPanelSections(std::string_view text, const std::function<bool(std::string_view header)>& isKnown,
                       const std::function<void(std::string_view header, CPanelFileReader& in)>& read)
{
    CPanelFileReader in(text);
    bool started = false;
    std::string header;
    while (in.ReadSection(header) == 1) {
        if (header == kEndConfig)
            break;
        if (header == kConfigStart) {
            started = true;
            continue;
        }
        if (!isKnown(header))
            continue;
        if (!started)
            break;  // definitions before the start mark: the file gives none
        read(header, in);
    }
}

}  // namespace panelfile
