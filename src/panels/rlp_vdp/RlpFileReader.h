#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "panels/framework/PanelData.h"
#include "panels/rlp_vdp/RlpPanel.h"

class CPanelFileReader;
class CSrcDestDeviceDef;

// What a reading of an RLP panel file noted beyond the panel: the device names its rows gave,
// trimmed, per side. The device rows are derived from the keys when the file is written, so the
// stored file still names a device the keys no longer hold until it is written again: a deletion
// of such a device changes the file.
class CRlpNamedInFile {
public:
    bool Names(int side, std::string_view name) const;
    void Clear() { *this = {}; }

private:
    friend class CRlpFileReader;
    void Note(int side, std::string_view name);
    // The names of a side, each between line feeds.
    std::array<std::string, 3> names_;
    // The text of the reading the names were noted from, and the position after its last header
    // read (compared only, never read through).
    std::string_view text_;
    size_t position_ = 0;
};

// Reads an RLP panel's configuration file into its data: the common sections into the panel's
// fields, level map and exclude lists, the panel-button and direct-destination rows onto the keys
// their button numbers name (the default destination onto its list), the keypad rows' groups onto
// the keys of their units; the device rows are only noted (names). Rows naming devices the
// catalogues do not hold are passed over; a damaged row is passed over, a damaged number ends its
// section. Nothing is shown: the panel's owner shows what it read.
//
// The panel's data, its default-destination list and the names must remain live while the reader
// is in use. No copying.
class CRlpFileReader {
public:
    // views: the catalogue's views shared with other panels (RlpPanel::views), or none.
    CRlpFileReader(const RlpModelRow& model, PanelData& panel, CButtonList& defaultDestination,
                   CRlpNamedInFile& named, RlpCatalogueViews* views = nullptr);
    CRlpFileReader(const CRlpFileReader&) = delete;
    CRlpFileReader& operator=(const CRlpFileReader&) = delete;

    // The sections the model reads or knows to pass over.
    static bool IsKnownSection(const RlpModelRow& model, std::string_view header);
    // Reads one known section; its header has been read. The names noted are those of the text
    // read last: another text, or the same text read from its start again, notes them afresh.
    void ReadSection(std::string_view header, CPanelFileReader& in);
    // A whole file's text, section by section (panelfile::ReadPanelSections).
    void Read(std::string_view text);

private:
    // The first key of each button number and of each lower button number, as a look-up by
    // number finds them: made once for the rows of a section (placing a device changes no
    // number). (button number, key) sorted by number, keys of one number in key order.
    struct KeysByNumber {
        std::vector<std::pair<int, int>> upper;
        std::vector<std::pair<int, int>> lower;
    };
    KeysByNumber MapKeysByNumber() const;
    void NoteDeviceRowNames(CPanelFileReader& in, int side);
    void ReadButtonRows(CPanelFileReader& in, int side);
    void PlaceButtonRow(int side, int number, const CSrcDestDeviceDef& device, const KeysByNumber& keys);
    void ReadKeypadRows(CPanelFileReader& in, int side);

    PanelData& data_;
    CButtonList& defaultDestination_;
    CRlpNamedInFile& named_;
    RlpPanel panel_;
};
