#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "panels/framework/PanelData.h"
#include "panels/mkp_keypad/MkpKeypadPanel.h"

class CPanelFileReader;

// Reads a keypad panel's configuration file into its data: the common sections, the names of the
// source and destination rows (a name no device in use has, or "NOTHING", as eight blanks; the
// model's row keeps the first rows), the key functions with the devices their rows name, the unit
// keys' prefixes, and at the end the page lists from the rows after those the keys name. Damaged
// rows are passed over. Nothing is shown: the panel's owner shows what it read.
//
// The panel's data and the family data must remain live while the reader is in use. No copying.
class CMkpKeypadFileReader {
public:
    CMkpKeypadFileReader(PanelData& panel, MkpKeypadFileData& family);
    CMkpKeypadFileReader(const CMkpKeypadFileReader&) = delete;
    CMkpKeypadFileReader& operator=(const CMkpKeypadFileReader&) = delete;

    // The family's own sections (the device rows, the key functions, the two prefix sections).
    static bool IsFamilySection(std::string_view header);
    // The sections the panels read: the family's own, the flash-version, logical-to-physical and
    // (as the model's row says) misc sections.
    bool IsKnownSection(std::string_view header) const;
    // What a reading fills, set back before a text is read.
    void Reset();
    // Reads one known section; its header has been read.
    void ReadSection(std::string_view header, CPanelFileReader& in);
    // The page lists from the rows read, once every section is read.
    void Complete();
    // A whole file's text: Reset, the sections (panelfile::ReadPanelSections), Complete.
    void Read(std::string_view text);

private:
    // The unit keys by the unit their function's catalogue label reads as, the first key of a
    // unit, with that label.
    struct UnitKey {
        int key = -1;
        std::string label;
    };

    void ReadDeviceSection(CPanelFileReader& in, int kind);
    void ReadKeyFunctionSection(CPanelFileReader& in);
    void ReadKeypadSection(CPanelFileReader& in, int kind);
    std::unordered_map<int, UnitKey> UnitKeys() const;
    void FillPages(int kind);
    const CMkpKeypadCatalogue& Index(int kind) const { return family_.indexes.Get(data_.controller, kind); }

    PanelData& data_;
    MkpKeypadFileData& family_;
};
