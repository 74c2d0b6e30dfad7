#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "model/ModelNames.h"
#include "panels/framework/PanelSectionOrder.h"
#include "panels/framework/PanelSections.h"

class CAuxGridTable;
class CButtonList;
class CControllerCatalogue;
class CSrcDestDeviceList;

// The fields of a panel that the common sections of its file carry, whatever its family: the
// header texts of the flash-version section, the custom-status flags, the keypad's orientation
// and style, the pass code and the template's name. Plain data.
struct PanelFields {
    panelfile::FlashVersionFields header;
    int sourceCustomStatus = 0;
    int destCustomStatus = 0;
    std::string keypadOrientation = "TELE";
    std::string keypadStyle = "HEXSTYLE";
    int passCodeEnabled = 0;
    std::string passCode;
    std::string templateName;
};

// A panel as the file writers and readers of every family take it: the model's panel-file
// columns, the key list, the common sections' fields, the level map, the two exclude lists (null
// for a panel that has none) and the controller's catalogue, by which the file names devices
// and groups. They point into the panel's owner (an editor, or a test's own objects)
// and must remain live while a writer or reader uses them; a writer only reads them.
struct PanelData {
    const CModelNames::PanelFile& file;
    CButtonList& keys;
    PanelFields& fields;
    panelfile::LevelMap& levelMap;
    CAuxGridTable* sourceExclude;
    CAuxGridTable* destinationExclude;
    const CControllerCatalogue& controller;
};

namespace panelfile {

// --- writing ---

// A section of a family's own in a section order (kFamilySection on).
using FamilySectionWriter = std::function<void(int section, CPanelFileWriter& out)>;

// One of the common sections from the panel's data. The primary-output and direct-destination
// sections name the destination given (none when it is empty).
void WriteCommonSection(CPanelFileWriter& out, PanelSection section, const PanelData& panel,
                        const std::string& destinationName);
// The common sections and the family's own, in the order given.
void WriteSections(CPanelFileWriter& out, const PanelData& panel, PanelSectionOrder order,
                   const FamilySectionWriter& familySection, const std::string& destinationName);
// A whole panel file: the title block, the flash-version section with the fields given (the
// writer of the file knows its node id, system name and date), the sections, and the end marker
// of the model's variant.
void WritePanelFile(CPanelFileWriter& out, const PanelData& panel, const FlashVersionFields& flash,
                    const std::function<void(CPanelFileWriter& out)>& sections);
void WritePanelFile(CPanelFileWriter& out, const PanelData& panel, const FlashVersionFields& flash,
                    PanelSectionOrder order, const FamilySectionWriter& familySection,
                    const std::string& destinationName);
// The custom-status rows of the catalogue's source (destination) table, when the panel's
// custom-status flag of that side is 1; nothing otherwise.
void WriteSourceCustomStatusRows(CPanelFileWriter& out, const PanelData& panel);
void WriteDestCustomStatusRows(CPanelFileWriter& out, const PanelData& panel);

// --- reading ---

// The names an exclude row may give for the devices of one side of the catalogue (kind 0
// sources, 1 destinations): a device's 8-character name, trimmed, or its group form. Empty and
// "NOTHING" are never known. A name a device has as it is is found by the catalogue's own
// look-up; the others in a table of every device's names, made in one walk over the catalogue
// at the first such name, so that the rows of a read cost one walk, not one each. The catalogue
// must not change while it is used.
class CExcludeNames {
public:
    CExcludeNames(const CControllerCatalogue& controller, int kind);
    bool Knows(const std::string& name) const;

private:
    const CControllerCatalogue& controller_;
    const CSrcDestDeviceList& devices_;
    mutable std::optional<std::unordered_set<std::string>> names_;
};
// The names of the groups that the used devices of a catalogue (those with an index) belong
// to, as the 8-character group table of the controller names them (a device without a group:
// its name without its number), trimmed: the groups a keypad row may name.
std::unordered_set<std::string> UsedGroupNames(const CSrcDestDeviceList& devices, const CControllerCatalogue& controller);
// One name: CExcludeNames(controller, kind).Knows(name).
bool IsKnownExcludeName(const CControllerCatalogue& controller, int kind, const std::string& name);
// Reads a section that every family reads alike into the panel's data: the flash-version,
// misc and logical-to-physical sections and the two exclude lists (names the catalogues do not
// know are cleared). False, and nothing read, for another header.
bool ReadCommonSection(std::string_view header, CPanelFileReader& in, PanelData& panel);
// The sections of a panel file's text in turn (the text ends at its first byte 0xFF): headers
// other than the known ones are passed over; the known ones are read once
// "[CONFIG_DEFINITION_DATA_START]" has opened the definitions, a known one before it ends the
// reading (the file gives no definitions), and so does "[END_CONFIG_FILE]".
void ReadPanelSections(std::string_view text, const std::function<bool(std::string_view header)>& isKnown,
                       const std::function<void(std::string_view header, CPanelFileReader& in)>& read);

}  // namespace panelfile
