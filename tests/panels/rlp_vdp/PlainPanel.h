#pragma once

#include <string>

#include "controller/ControllerCatalogue.h"
#include "model/ModelNames.h"
#include "panels/framework/ButtonList.h"
#include "panels/framework/PanelData.h"

namespace velk::test {

// What a panel held as plain data by a test has whatever its family, as an editor starts it: the
// model's row of the model table, a catalogue, a key list, the common fields (file format
// "00.05", revision "1", node id "0") and a level map with every entry its own index. No editor
// and no store.
struct PlainPanelCommon {
    explicit PlainPanelCommon(const std::string& modelName) : row(*CModelNames::Find(modelName))
    {
        fields.header.fileFormat = "00.05";
        fields.header.fileRevision = "1";
        fields.header.nodeId = "0";
        for (int level = 0; level < panelfile::kLevels; ++level)
            levelMap[static_cast<size_t>(level)] = level;
    }

    PanelData Data(CAuxGridTable* sourceExclude, CAuxGridTable* destinationExclude)
    {
        return {row.panelFile, keys, fields, levelMap, sourceExclude, destinationExclude, controller};
    }
    // The flash-version fields the file's writer takes, as an editor gives them: the panel's own,
    // the system named by device and model where the model's file says so, and the day of
    // writing of the golden files.
    panelfile::FlashVersionFields Flash(const std::string& deviceName) const
    {
        panelfile::FlashVersionFields flash = fields.header;
        if (row.panelFile.namedFlash)
            flash.systemName = deviceName + "." + std::string(row.model);
        flash.fileDate = "12/14/2026";
        return flash;
    }

    const CModelNames::Row& row;
    CControllerCatalogue controller;
    CButtonList keys;
    PanelFields fields;
    panelfile::LevelMap levelMap{};
};

}  // namespace velk::test
