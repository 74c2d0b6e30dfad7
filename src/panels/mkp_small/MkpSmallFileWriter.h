#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "panels/framework/PanelData.h"
#include "panels/mkp_small/MkpSmallPanel.h"

class CPanelFileWriter;

// Writes the configuration file of a small MKP panel from its data: the common sections, the
// misc section's marker line, the source and primary-output rows (the devices of the groups the
// device keys select, then the keys' own devices; the default destination first), one
// key-function row a key naming its devices by their rows, and the keypad groups of the device
// keys. The rows it writes are left in the family data's row lists, which the key-function rows
// point into.
//
// The panel's data, the family data and the two catalogues (kept by the panel's owner between
// files) must remain live while the writer is in use. No copying.
class CMkpSmallFileWriter {
public:
    CMkpSmallFileWriter(const PanelData& panel, MkpSmallFileData& family, CMkpRenderCatalogue& sources,
                        CMkpRenderCatalogue& destinations);
    CMkpSmallFileWriter(const CMkpSmallFileWriter&) = delete;
    CMkpSmallFileWriter& operator=(const CMkpSmallFileWriter&) = delete;

    // The whole file, title block to end marker, with the flash-version fields given.
    void Write(CPanelFileWriter& out, const panelfile::FlashVersionFields& flash);

private:
    enum Side { kSources = 1, kDestinations = 2 };

    // Whether the device keys show a device's group, asked device by device in slot order: the
    // labels looked at, and the answers for the groups of the 8-character table.
    struct ShownGroups {
        std::vector<std::string> labels;
        std::unordered_map<int, bool> byGroup;
        // The devices of a group mostly stand together: the last table group's answer.
        int lastGroup = -1;
        bool lastShown = false;
    };

    void WriteFamilySection(int section, CPanelFileWriter& out);
    void WriteMiscSectionWithMarker(CPanelFileWriter& out);
    void WriteSourceSection(CPanelFileWriter& out);
    void WritePrimaryOutputSection(CPanelFileWriter& out);
    // The rows of the groups the side's device keys select, whole, in slot order, skip left out;
    // the count written.
    int WriteShownGroupRows(CPanelFileWriter& out, Side side, const CSrcDestDeviceDef* skip, CMkpRowList& rows) const;
    // The devices on keys that have no row yet, each once.
    static void WriteKeyDeviceRows(CPanelFileWriter& out, const std::vector<const CSrcDestDeviceDef*>& devices,
                                   CMkpRowList& rows);
    void WriteKeyFunctionSection(CPanelFileWriter& out) const;
    void WriteKeypadSection(CPanelFileWriter& out, Side side) const;
    const CMkpRenderCatalogue& Rendered(Side side) const { return side == kSources ? sources_ : destinations_; }
    // Whether the device's group name is one of the labels; the answer for a device of a group of
    // the 8-character table is kept by group.
    bool IsGroupShown(const CMkpRenderCatalogue::Used& used, ShownGroups& shown) const;
    // The index, counted from 0, of the device's name in the rows; -1 for no device, a device the
    // catalogue does not hold or a name not in the rows.
    int RowPosition(Side side, int deviceIndex) const;
    // The devices of the side's keys, each half of a pair key in turn, as the file writes their
    // rows; halves without a device are left out.
    std::vector<const CSrcDestDeviceDef*> KeyDevices(Side side) const;

    const PanelData& data_;
    MkpSmallFileData& family_;
    CMkpRenderCatalogue& sources_;
    CMkpRenderCatalogue& destinations_;
};
