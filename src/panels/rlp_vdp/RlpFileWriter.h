#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "panels/framework/PanelData.h"
#include "panels/rlp_vdp/RlpPanel.h"

class CPanelFileWriter;

// Writes the configuration file of an RLP panel from its data: the common sections of the panel
// and the family's own (device rows, panel buttons and direct destinations, keypad groups), in
// the model's section order, as the model's row of the family table says. The device rows are
// derived from the keys and the catalogues at every writing; nothing of the panel changes.
//
// The panel's data and its default-destination list must remain live while the writer is in use.
// No copying: one writer writes one file at a time, looking at each catalogue once for it.
class CRlpFileWriter {
public:
    // directSourceIndexes: RlpPanel::DirectSourceIndexes of the panel when its owner has them
    // already; otherwise the writer finds them when it needs them. views: the catalogue's views
    // shared with other panels (RlpPanel::views), or none.
    CRlpFileWriter(const RlpModelRow& model, const PanelData& panel, const CButtonList& defaultDestination,
                   std::optional<std::vector<int>> directSourceIndexes = std::nullopt,
                   RlpCatalogueViews* views = nullptr);
    CRlpFileWriter(const CRlpFileWriter&) = delete;
    CRlpFileWriter& operator=(const CRlpFileWriter&) = delete;

    // The whole file, title block to end marker, with the flash-version fields given (the
    // panel's owner knows its node id, system name and date).
    void Write(CPanelFileWriter& out, const panelfile::FlashVersionFields& flash);

private:
    void WriteFamilySection(int section, CPanelFileWriter& out);
    void WriteDeviceRowSection(CPanelFileWriter& out, int side);
    void WriteButtonSection(CPanelFileWriter& out, int side) const;
    void WriteKeypadSection(CPanelFileWriter& out, int side);
    void WriteSourceStatusRows(CPanelFileWriter& out);
    // The view of a side's catalogue, made once for all the sections of a file.
    const RlpCatalogueView& CatalogueOf(int side);
    std::vector<const CSrcDestDeviceDef*> DeviceRows(int side, const RlpCatalogueView& catalogue) const;
    // RlpDeviceRows::HeldByKeys: the devices the direct keys of the side hold.
    std::vector<const CSrcDestDeviceDef*> HeldDeviceRows(int side) const;

    const PanelData& data_;
    RlpPanel panel_;
    std::array<std::shared_ptr<const RlpCatalogueView>, 3> catalogues_;
    std::optional<std::vector<int>> directSources_;
};
